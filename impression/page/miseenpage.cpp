#include "impression/page/miseenpage.h"

#include "impression/memoire/marques.h"

#include "settings/texte.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace brivelle {

namespace {

const QString Suite = QStringLiteral("\u21AA"); // ↪, the mark of a wrapped line's continuation

enum Face { Normale = 0, Grasse = 1, Italique = 2, GrasseItalique = 3, Soulignee = 4 };

// Paper in black and white must still tell an assembler line's four kinds of word apart, by the face alone:
// mnemonics bold like every language's keywords; directives bold italic, the face of C's preprocessor lines,
// which do the same work in assembly (C's are also grey, and no language has both); labels underlined, the
// mark of a place to jump to, and with them Basic's line numbers, the targets of its GOTO; registers plain,
// as operands read. None is italic alone, the face of comments, and only strings are grey.
Face faceDe(Style style) {
    switch (style) {
    case Style::MotCle:
        return Grasse;
    case Style::Commentaire:
        return Italique;
    case Style::Preprocesseur:
    case Style::Directive:
        return GrasseItalique;
    case Style::Etiquette:
        return Soulignee;
    case Style::Normal:
    case Style::Chaine:
    case Style::Registre:
    case Style::Nombre:
        break;
    }
    return Normale;
}

// Dark enough to read on paper; in black and white, strings and numbers are a dark grey, set apart from code.
QColor couleurDe(Style style, bool couleur) {
    // Without colour, grey goes to Chaine and Preprocesseur alone; the other styles stay black and
    // differ, if at all, by the face that faceDe gives them.
    if (!couleur)
        return style == Style::Chaine || style == Style::Preprocesseur ? QColor(0x55, 0x55, 0x55) : Qt::black;
    switch (style) {
    case Style::MotCle:
        return QColor(0x00, 0x20, 0x90);
    case Style::Commentaire:
        return QColor(0x30, 0x70, 0x30);
    case Style::Chaine:
        return QColor(0xA0, 0x20, 0x20);
    case Style::Preprocesseur:
    case Style::Directive:
        return QColor(0x80, 0x30, 0x90);
    case Style::Registre:
        return QColor(0x00, 0x60, 0x70);
    case Style::Etiquette:
        return QColor(0x90, 0x50, 0x00);
    case Style::Nombre:
        return QColor(0x70, 0x40, 0x20);
    case Style::Normal:
        break;
    }
    return Qt::black;
}

} // namespace

Gouttiere GouttierePour(qint64 lignes, bool numeros, bool marques) {
    Gouttiere gouttiere =
        numeros ? Gouttiere{nombreDeChiffres(std::max<qint64>(lignes, 1)) + 1, true} : Gouttiere{2, false};
    if (marques) {
        ++gouttiere.largeur;
        gouttiere.marques = true;
    }
    return gouttiere;
}

PeintreFeuille::PeintreFeuille(QPainter& peintre, int resolution, const Gabarit& gabarit, bool couleur)
    : peintre_(peintre), facteur_(resolution / 72.0), gabarit_(gabarit), couleur_(couleur) {
    for (int face = 0; face < NombreFaces; ++face) {
        polices_[face] = gabarit.police();
        polices_[face].setBold(face & Grasse);
        polices_[face].setItalic(face & Italique);
        polices_[face].setUnderline(face & Soulignee);
    }
    policeEntete_ = polices_[Grasse];
}

void PeintreFeuille::peintEntete(const QRectF& zone, const EnteteFichier& entete) {
    const QRectF ligne(px(zone.left()), px(zone.top()), px(zone.width()), px(gabarit_.hauteurLigne));
    // A label replaces the number but not the total, so "7a" in a file of 12 pages reads "Page 7a
    // / 12".
    const QString numero = entete.etiquette.isEmpty() ? QString::number(entete.page) : entete.etiquette;
    const QString page = entete.pages > 0 ? QStringLiteral("Page %1 / %2").arg(numero).arg(entete.pages)
                                          : QStringLiteral("Page %1 / …").arg(numero);
    const QString droite =
        entete.modification.toString(QStringLiteral("dd/MM/yyyy hh:mm")) + QStringLiteral("    ") + page;
    peintre_.setPen(Qt::black);
    peintre_.setFont(polices_[Normale]);
    const QFontMetricsF normale(polices_[Normale], peintre_.device());
    const QFontMetricsF grasse(policeEntete_, peintre_.device());
    peintre_.drawText(ligne, Qt::AlignRight | Qt::AlignVCenter, droite);

    // The name first, whole if it can be; its directory after it, shortened from the left.
    qreal place = ligne.width() - normale.horizontalAdvance(droite) - px(3 * gabarit_.largeurCaractere);
    // On a narrow page the text on the right can use up the whole line and make place negative;
    // the name is then elided to a width of 0.
    const QString nom =
        grasse.elidedText(sansControles(entete.nom), Qt::ElideMiddle, std::max<qreal>(place, 0));
    peintre_.setFont(policeEntete_);
    peintre_.drawText(ligne, Qt::AlignLeft | Qt::AlignVCenter, nom);
    // Takes off the name as it was drawn, perhaps elided, and a gap of two characters. The
    // directory is left out unless more than six characters of room remain.
    place -= grasse.horizontalAdvance(nom) + px(2 * gabarit_.largeurCaractere);
    if (!entete.repertoire.isEmpty() && place > px(6 * gabarit_.largeurCaractere)) {
        const QString repertoire = normale.elidedText(sansControles(entete.repertoire), Qt::ElideLeft, place);
        peintre_.setFont(polices_[Normale]);
        peintre_.drawText(ligne.adjusted(ligne.width() - ligne.width() + grasse.horizontalAdvance(nom) +
                                             px(2 * gabarit_.largeurCaractere),
                                         0, 0, 0),
                          Qt::AlignLeft | Qt::AlignVCenter, repertoire);
    }
    // The rule lies 1.25 line heights down, within the two line heights reserved for the header,
    // so it clears the first row. Its width is at least one dot, to stay visible at low
    // resolutions.
    const qreal y = px(zone.top() + gabarit_.hauteurLigne * 1.25);
    peintre_.setPen(QPen(Qt::black, std::max<qreal>(1, px(gabarit_.hauteurLigne) / 16)));
    peintre_.drawLine(QPointF(px(zone.left()), y), QPointF(px(zone.right()), y));
}

void PeintreFeuille::peintRangee(qreal x, qreal y, const Rangee& rangee) {
    const qreal largeur = px(gabarit_.largeurCaractere);
    // The cells are measured at a printer's resolution. On a screen's image the font engine rounds the size
    // in pixels and the advances with it, differently at each zoom: a run of text would drift off its cells,
    // over the next run in another face or away from it. There each character goes to its own cell; a PDF
    // keeps whole runs, which its advances place exactly and which keep it small.
    const bool parCellule = peintre_.paintEngine() && peintre_.paintEngine()->type() == QPaintEngine::Raster;
    int colonne = 0;
    const auto peint = [&](int jusqua, Style style) {
        if (jusqua <= colonne)
            return;
        peintre_.setFont(polices_[faceDe(style)]);
        peintre_.setPen(couleurDe(style, couleur_));
        if (!parCellule) {
            peintre_.drawText(QPointF(x + colonne * largeur, y), rangee.texte.mid(colonne, jusqua - colonne));
            colonne = jusqua;
            return;
        }
        for (; colonne < jusqua; ++colonne) {
            const int unites = rangee.texte.at(colonne).isHighSurrogate() && colonne + 1 < jusqua ? 2 : 1;
            peintre_.drawText(QPointF(x + colonne * largeur, y), rangee.texte.mid(colonne, unites));
            colonne += unites - 1;
        }
    };
    for (const Segment& segment : rangee.segments) {
        peint(segment.debut, Style::Normal);
        peint(segment.debut + segment.longueur, segment.style);
    }
    peint(int(rangee.texte.size()), Style::Normal);
}

// The bars in the gutter's first column, each the height of a row or of several rows in a row, drawn
// together: in a PDF each change of brush between pieces of text costs more than the bar itself.
void PeintreFeuille::peintBarres(qreal x, const QList<QPair<qreal, qreal>>& hauteurs) {
    if (hauteurs.isEmpty())
        return;
    const qreal largeur = px(gabarit_.largeurCaractere);
    QList<QRectF> barres;
    // The heights are already in device dots. Across, a bar covers 0.15 to 0.55 of the first
    // column, which leaves white on both sides.
    for (const auto& [haut, bas] : hauteurs)
        barres.append(QRectF(x + 0.15 * largeur, haut, 0.4 * largeur, bas - haut));
    peintre_.setPen(Qt::NoPen);
    peintre_.setBrush(Qt::black);
    peintre_.drawRects(barres.constData(), int(barres.size()));
    // Clears the brush so that later shapes are not filled. The pen stays at NoPen, with which
    // QPainter draws no text, so whatever paints next must set its own.
    peintre_.setBrush(Qt::NoBrush);
}

// Where lines were removed: a wedge in the bar's column and a thin rule across the gutter, between two rows.
void PeintreFeuille::peintRetrait(qreal x, qreal y, qreal xCode) {
    const qreal largeur = px(gabarit_.largeurCaractere);
    const qreal demi = px(gabarit_.hauteurLigne) * 0.3;
    // The wedge points right and is centred on y, the boundary between two rows, reaching 0.3 of a
    // line height into each of them.
    const QPointF pointe[3] = {QPointF(x, y - demi), QPointF(x + 0.8 * largeur, y), QPointF(x, y + demi)};
    peintre_.setPen(Qt::NoPen);
    peintre_.setBrush(Qt::black);
    peintre_.drawPolygon(pointe, 3);
    peintre_.setBrush(Qt::NoBrush);
    peintre_.setPen(QPen(Qt::black, std::max<qreal>(1, px(gabarit_.hauteurLigne) / 20), Qt::DashLine));
    // The rule starts at the tip of the wedge and stops 0.3 of a character before the code, so as
    // not to touch it.
    peintre_.drawLine(QPointF(x + 0.8 * largeur, y), QPointF(xCode - 0.3 * largeur, y));
}

void PeintreFeuille::peintPage(int cote, const EnteteFichier& entete, const QList<Rangee>& rangees,
                               const Gouttiere& gouttiere, const MarquesPage& marques) {
    const QRectF zone = gabarit_.zone(cote, reliureADroite_);
    peintEntete(zone, entete);
    const qreal x = px(zone.left());
    const qreal xNumeros = gouttiere.marques ? px(zone.left() + gabarit_.largeurCaractere) : x;
    const qreal xCode = px(zone.left() + gouttiere.largeur * gabarit_.largeurCaractere);
    qreal y = px(zone.top() + gabarit_.hauteurEntete + gabarit_.ascendante);
    qreal xNote = xNumeros;
    const qreal finNote = px(zone.right());
    if (!entete.consigne.isEmpty()) {
        // Where the leaf goes, at the body's size, never cut: the summary takes what is left of the row.
        QFont police = polices_[GrasseItalique];
        const QFontMetricsF mesures(police, peintre_.device());
        peintre_.setFont(police);
        peintre_.setPen(Qt::black);
        peintre_.drawText(QPointF(xNote, y), entete.consigne);
        xNote += mesures.horizontalAdvance(entete.consigne + QStringLiteral("   "));
    }
    const QString resume = entete.resume.texte();
    if (!resume.isEmpty() && finNote > xNote) {
        // A long summary is set smaller, down to 5 points, and cut only beyond that.
        QFont police = polices_[Italique];
        const qreal largeur = finNote - xNote;
        QFontMetricsF mesures(police, peintre_.device());
        const qreal besoin = mesures.horizontalAdvance(resume);
        if (besoin > largeur) {
            // A little under the exact fit: advances do not scale exactly with the size.
            police.setPointSizeF(std::max<qreal>(5, police.pointSizeF() * largeur / besoin * 0.97));
            mesures = QFontMetricsF(police, peintre_.device());
        }
        peintre_.setFont(police);
        peintre_.setPen(Qt::black);
        peintre_.drawText(QPointF(xNote, y), mesures.elidedText(resume, Qt::ElideRight, largeur));
    }
    if (!resume.isEmpty() || !entete.consigne.isEmpty() || entete.noteReservee)
        y += px(gabarit_.hauteurLigne);
    const MarquesChangement* changements = gouttiere.marques ? marques.marques : nullptr;
    const qreal versHaut = px(gabarit_.ascendante + (gabarit_.hauteurLigne - gabarit_.ascendante) / 2);
    QList<QPair<qreal, qreal>> barres; // top and bottom of each run of changed rows
    for (const Rangee& rangee : rangees) {
        if (changements) {
            if (!rangee.suite && changements->retraitApres(rangee.ligne - 1) > 0)
                peintRetrait(x, y - versHaut, xCode);
            if (changements->ligneChangee(rangee.ligne)) {
                const qreal haut = y - versHaut;
                if (!barres.isEmpty() && qFuzzyCompare(barres.last().second, haut))
                    barres.last().second = haut + px(gabarit_.hauteurLigne);
                else
                    barres.append({haut, haut + px(gabarit_.hauteurLigne)});
            }
        }
        QString marge;
        if (rangee.suite)
            marge = QString(gouttiere.largeur - 2 - gouttiere.marques, QLatin1Char(' ')) + Suite;
        else if (gouttiere.numeros && rangee.numero % std::max(1, gouttiere.pas) == 0)
            marge = QString::number(rangee.numero).rightJustified(gouttiere.largeur - 1 - gouttiere.marques);
        if (!marge.isEmpty()) {
            peintre_.setFont(polices_[Normale]);
            peintre_.setPen(Qt::black);
            peintre_.drawText(QPointF(xNumeros, y), marge);
        }
        peintRangee(xCode, y, rangee);
        y += px(gabarit_.hauteurLigne);
    }
    if (changements && marques.finDeFichier && changements->retraitApres(marques.lignesFichier) > 0)
        peintRetrait(x, y - versHaut, xCode);
    peintBarres(x, barres);
}

// The heading of a sheet of Brivelle's own (the contents, the filing instructions): its title, its page of
// how many, and a rule under them.
void PeintreFeuille::peintTitre(const QRectF& zone, const QString& titre, int page, int pages) {
    const QRectF ligne(px(zone.left()), px(zone.top()), px(zone.width()), px(gabarit_.hauteurLigne));
    peintre_.setPen(Qt::black);
    peintre_.setFont(policeEntete_);
    peintre_.drawText(ligne, Qt::AlignLeft | Qt::AlignVCenter, titre);
    peintre_.setFont(polices_[Normale]);
    peintre_.drawText(ligne, Qt::AlignRight | Qt::AlignVCenter,
                      QStringLiteral("Page ") + QString::number(page) + QStringLiteral(" / ") +
                          QString::number(pages));
    const qreal regle = px(zone.top() + gabarit_.hauteurLigne * 1.25);
    peintre_.setPen(QPen(Qt::black, std::max<qreal>(1, px(gabarit_.hauteurLigne) / 16)));
    peintre_.drawLine(QPointF(px(zone.left()), regle), QPointF(px(zone.right()), regle));
}

void PeintreFeuille::peintTable(int cote, int page, int pages, const QList<LigneTable>& lignes) {
    const QRectF zone = gabarit_.zone(cote, reliureADroite_);
    const qreal largeur = px(gabarit_.largeurCaractere);
    peintTitre(zone, QStringLiteral("Table des matières"), page, pages);

    // Columns in characters from the right: sheet, pages, date, changes; the name takes what is left.
    const int colonnes = gabarit_.colonnes();
    const int changements = 14;
    const int date = 18;
    const int nombrePages = 7;
    const int feuille = 9;
    const int nom = std::max(8, colonnes - changements - date - nombrePages - feuille);
    const qreal x = px(zone.left());
    const auto cellule = [&](qreal y, int debut, int taille, const QString& texte, bool aDroite) {
        const QRectF boite(x + debut * largeur, y - px(gabarit_.ascendante), (taille - 1) * largeur,
                           px(gabarit_.hauteurLigne));
        const QFontMetricsF mesures(peintre_.font(), peintre_.device());
        peintre_.drawText(boite, (aDroite ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                          mesures.elidedText(texte, Qt::ElideMiddle, boite.width()));
    };
    qreal y = px(zone.top() + gabarit_.hauteurEntete + gabarit_.ascendante);
    peintre_.setPen(Qt::black);
    peintre_.setFont(policeEntete_);
    cellule(y, 0, nom, QStringLiteral("Fichier"), false);
    cellule(y, nom, feuille, QStringLiteral("Feuille"), true);
    cellule(y, nom + feuille, nombrePages, QStringLiteral("Pages"), true);
    cellule(y, nom + feuille + nombrePages, date, QStringLiteral("Modifié le"), true);
    cellule(y, nom + feuille + nombrePages + date, changements, QStringLiteral("Changements"), true);
    peintre_.setFont(polices_[Normale]);
    for (const LigneTable& entree : lignes) {
        y += px(gabarit_.hauteurLigne);
        const QString inconnu = QStringLiteral("…");
        cellule(y, 0, nom,
                sansControles(entree.nom) + (entree.etiquettes.isEmpty()
                                                 ? QString()
                                                 : QStringLiteral("  (p. %1)").arg(entree.etiquettes)),
                false);
        // A file counted that prints no page this time (unchanged) has no sheet in this print.
        const QString premiere = entree.feuille > 0 ? QString::number(entree.feuille)
                                 : entree.planifie  ? QStringLiteral("—")
                                                    : inconnu;
        cellule(y, nom, feuille, premiere, true);
        cellule(y, nom + feuille, nombrePages,
                entree.feuille > 0 || entree.planifie ? QString::number(entree.pages) : inconnu, true);
        cellule(y, nom + feuille + nombrePages, date,
                entree.modification.isValid()
                    ? entree.modification.toString(QStringLiteral("dd/MM/yyyy hh:mm"))
                    : inconnu,
                true);
        cellule(y, nom + feuille + nombrePages + date, changements, entree.changements, true);
    }
}

void PeintreFeuille::peintConsignes(int cote, int page, int pages, const QList<LigneConsigne>& lignes) {
    const QRectF zone = gabarit_.zone(cote, reliureADroite_);
    peintTitre(zone, QStringLiteral("Instructions de classement"), page, pages);
    // The body's own font and grid: the rows were cut to its columns, and nothing is made smaller.
    peintre_.setPen(Qt::black);
    qreal y = px(zone.top() + gabarit_.hauteurEntete + gabarit_.ascendante);
    for (const LigneConsigne& rangee : lignes) {
        peintre_.setFont(rangee.titre ? polices_[Grasse] : polices_[Normale]);
        peintre_.drawText(QPointF(px(zone.left()), y), sansControles(rangee.texte));
        y += px(gabarit_.hauteurLigne);
    }
}

// The footer belongs to the sheet, not to a page: it spans bande(), so two pages side by side
// share one. The rule lies 0.5 line heights down and the text runs from 0.75 to 1.75, which uses
// up hauteurPied exactly.
void PeintreFeuille::peintPied(const PiedFeuille& pied) {
    const qreal haut = gabarit_.feuille.height() - gabarit_.hauteurPied;
    const qreal y = px(haut + gabarit_.hauteurLigne * 0.5);
    peintre_.setPen(QPen(Qt::black, std::max<qreal>(1, px(gabarit_.hauteurLigne) / 16)));
    const QRectF bande = gabarit_.bande(reliureADroite_);
    peintre_.drawLine(QPointF(px(bande.left()), y), QPointF(px(bande.right()), y));
    const QRectF ligne(px(bande.left()), px(haut + gabarit_.hauteurLigne * 0.75), px(bande.width()),
                       px(gabarit_.hauteurLigne));
    peintre_.setFont(polices_[Normale]);
    peintre_.drawText(ligne, Qt::AlignLeft | Qt::AlignVCenter,
                      QStringLiteral("Imprimé le ") +
                          pied.impression.toString(QStringLiteral("dd/MM/yyyy hh:mm")));
    const QString feuille = pied.feuilles > 0
                                ? QStringLiteral("Feuille %1 / %2").arg(pied.feuille).arg(pied.feuilles)
                                : QStringLiteral("Feuille %1 / …").arg(pied.feuille);
    peintre_.drawText(ligne, Qt::AlignRight | Qt::AlignVCenter, feuille);
    if (pied.consigne.isEmpty())
        return;
    // Between the date and the sheet, in italic: where the leaf goes, a few words.
    const QFontMetricsF mesures(polices_[Italique], peintre_.device());
    const QFontMetricsF normale(polices_[Normale], peintre_.device());
    // Measured on a pattern as long as a real date. Digits are equally wide in a fixed-pitch font,
    // so the room kept is the same for every date.
    const qreal gauche = normale.horizontalAdvance(QStringLiteral("Imprimé le 00/00/0000 00:00")) +
                         px(2 * gabarit_.largeurCaractere);
    const qreal droite = normale.horizontalAdvance(feuille) + px(2 * gabarit_.largeurCaractere);
    const QRectF milieu = ligne.adjusted(gauche, 0, -droite, 0);
    peintre_.setFont(polices_[Italique]);
    // On a narrow sheet the date and the sheet number can leave a negative width between them, so
    // the width for eliding is held at 0 or more.
    peintre_.drawText(milieu, Qt::AlignHCenter | Qt::AlignVCenter,
                      mesures.elidedText(pied.consigne, Qt::ElideRight, std::max<qreal>(milieu.width(), 0)));
}

} // namespace brivelle
