/*
 * Chooses which source files to print and lays them out, on a paged device or into a PDF.
 * ImprimeEnPdf wraps a PDF writer around Imprime, which reads and decodes each file, hands it to
 * one MiseEnPage shared by the whole run, and gathers pages, skipped files and cancellation in a
 * BilanImpression. A file that cannot be read or decoded is skipped without ending the run.
 */
#include "impression.h"

#include "miseenpage.h"
#include "textesource.h"

#include "systeme/fichiers.h"
#include "systeme/lecteurs.h"

#include <QPageLayout>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

namespace brivelle {

// The list file comes first, when it exists; the names drawn from the entries follow in their
// order, each once, without a check that they exist.
QStringList FichiersAImprimer(TypeSource type, const QString& repertoireCopie,
                              const QStringList& entreesControle) {
    QStringList noms;
    const QString liste = description(type).fichierListe;
    if (infoFichier(joint(repertoireCopie, liste)))
        noms.append(liste);
    static const QRegularExpression numero(QStringLiteral("^N° \\d+ : "));
    QSet<QString> vus;
    for (const QString& entree : entreesControle) {
        const QRegularExpressionMatch prefixe = numero.match(entree);
        // The pattern is anchored at the start, so the captured length is also where the name
        // begins: `N° 12 : jeu.pas` loses 8 characters and gives `jeu.pas`.
        const QString nom = prefixe.hasMatch() ? entree.sliced(prefixe.capturedLength()) : entree;
        if (!vus.contains(nom) && nom != liste) {
            vus.insert(nom);
            noms.append(nom);
        }
    }
    return noms;
}

QString NomPdfParDefaut(TypeSource type, const QDateTime& instant) {
    return QStringLiteral("impression_%1_%2.pdf")
        .arg(description(type).etiquette.toLower(), instant.toString(QStringLiteral("yyyy-MM-dd_HHmm")));
}

BilanImpression Imprime(QPagedPaintDevice& support, const QString& repertoire, const QStringList& noms,
                        const OptionsImpression& options, SuiviImpression* suivi) {
    BilanImpression bilan;
    MiseEnPage miseEnPage(support, options);
    if (!miseEnPage.commence()) {
        bilan.echec = true;
        return bilan;
    }
    for (int i = 0; i < noms.size() && !bilan.annule; ++i) {
        const QString chemin = joint(repertoire, noms[i]);
        const Valeur<QByteArray> octets = litFichier(chemin);
        const Valeur<InfoFichier> info = infoFichier(chemin);
        if (!octets || !info) {
            bilan.sautes.append({noms[i], !octets ? octets.raison() : info.raison()});
            continue;
        }
        std::optional<QString> texte = DecodeSource(*octets);
        if (!texte) {
            bilan.sautes.append({noms[i], QStringLiteral("fichier binaire")});
            continue;
        }
        const SourceImprimee source{noms[i], info->dateModification(), std::move(*texte)};
        const int pages = miseEnPage.imprime(source, [&] {
            return !suivi || suivi->continuer(i, int(noms.size()), miseEnPage.pagesPeintes());
        });
        // A negative count stands for a cancellation; the interrupted file is then left out of
        // both totals.
        if (pages < 0) {
            bilan.annule = true;
            break;
        }
        ++bilan.fichiers;
        bilan.pages += pages;
    }
    if (!miseEnPage.termine())
        bilan.echec = true;
    return bilan;
}

BilanImpression ImprimeEnPdf(const QString& cheminPdf, const QPageLayout& miseEnPage, int resolution,
                             const QString& titre, const QString& repertoire, const QStringList& noms,
                             const OptionsImpression& options, SuiviImpression* suivi) {
    QSaveFile fichier(cheminPdf);
    if (!fichier.open(QIODevice::WriteOnly)) {
        BilanImpression bilan;
        bilan.echec = true;
        bilan.raisonEchec = fichier.errorString();
        return bilan;
    }
    BilanImpression bilan;
    {
        // The inner block destroys the writer first, so that it no longer uses `fichier` when that
        // is committed or dropped.
        QPdfWriter pdf(&fichier);
        pdf.setPageLayout(miseEnPage);
        pdf.setResolution(resolution);
        pdf.setTitle(titre);
        pdf.setCreator(QStringLiteral("Brivelle"));
        bilan = Imprime(pdf, repertoire, noms, options, suivi);
    }
    // A run that printed no file also drops the PDF, without setting echec. Dropping a QSaveFile
    // leaves a file already at that path untouched.
    if (bilan.echec || bilan.annule || bilan.fichiers == 0) {
        fichier.cancelWriting();
        return bilan;
    }
    if (!fichier.commit()) {
        bilan.echec = true;
        bilan.raisonEchec = fichier.errorString();
    }
    return bilan;
}

} // namespace brivelle
