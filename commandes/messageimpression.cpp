/*
 * Turns the outcome of a print into one French message with its icon, and words the question asked
 * before a long job. Small helpers each build a fragment (counts, savings, binder instructions,
 * skipped files, reason) and return an empty string when there is nothing to tell, so the
 * fragments can be joined without tests. MessageFinImpression then picks the first outcome that
 * applies and adds the fragments that suit it. Nothing is kept between calls; the texts depend on
 * the arguments, and for a PDF also on how its path maps to a drive.
 */
#include "commandes/messageimpression.h"

#include "systeme/lecteurs.h"

#include <QFile>

namespace brivelle {

namespace {

// French keeps the singular for zero as for one: 0 gives « 0 fichier », 2 gives « 2 fichiers ».
QString nombre(int n, const QString& singulier, const QString& pluriel) {
    return QString::number(n) + QLatin1Char(' ') + (n > 1 ? pluriel : singulier);
}

// The job was its filing instructions alone: the words agree with them.
bool instructionsSeules(const BilanImpression& bilan) {
    return bilan.pages == 0 && bilan.feuillesConsignes > 0;
}

QString fichiersEtPages(const BilanImpression& bilan) {
    // Leaves only taken out: the job is its filing instructions.
    if (instructionsSeules(bilan))
        return QStringLiteral("Instructions de classement");
    return nombre(bilan.fichiers, QStringLiteral("fichier"), QStringLiteral("fichiers")) +
           QStringLiteral(" et ") + nombre(bilan.pages, QStringLiteral("page"), QStringLiteral("pages"));
}

// A paragraph after the message: its title, then a line a file, « nom : texte ».
template <typename Element>
QString paragraphe(const QString& titre, const QList<Element>& elements, QString Element::*texte) {
    // No elements, no title: callers append the result without testing the list.
    if (elements.isEmpty())
        return QString();
    QString paragraphe = QStringLiteral("\n\n") + titre;
    // `texte` is a pointer to member, so one template serves skipped files (`raison`) and binder
    // instructions (`texte`); an element type needs only a `nom` besides.
    for (const Element& element : elements)
        paragraphe += QLatin1Char('\n') + element.nom + QStringLiteral(" : ") + element.*texte;
    return paragraphe;
}

QString listeSautes(const BilanImpression& bilan) {
    return paragraphe(QStringLiteral("Fichiers non imprimés :"), bilan.sautes, &FichierSaute::raison);
}

// What printing only the changed pages saved.
QString economie(const BilanImpression& bilan) {
    if (bilan.feuillesEconomisees <= 0)
        return QString();
    // The leading space lets it follow a finished sentence: 3 sheets saved give « Pages modifiées
    // seulement : 3 feuilles économisées. »
    return QStringLiteral(" Pages modifiées seulement : ") +
           nombre(bilan.feuillesEconomisees, QStringLiteral("feuille économisée"),
                  QStringLiteral("feuilles économisées")) +
           QLatin1Char('.');
}

// What to do with the binder, file by file, after a print of the changed pages: the words of the
// filing-instructions sheet.
QString consignes(const BilanImpression& bilan) {
    QString ou;
    // The place of the instructions is told only when pages follow them; when they are the whole
    // job there is nothing to tell apart. With 2 instruction sheets and 5 pages, the text names «
    // les 2 premières feuilles ».
    if (bilan.feuillesConsignes > 0 && bilan.pages > 0)
        ou = bilan.feuillesConsignes > 1
                 ? QStringLiteral(" Les instructions de classement sont sur les %1 premières feuilles.")
                       .arg(bilan.feuillesConsignes)
                 : QStringLiteral(" Les instructions de classement sont sur la première feuille.");
    return ou + paragraphe(QStringLiteral("Dans le classeur :"), bilan.consignes, &ConsigneFichier::texte);
}

QString raison(const BilanImpression& bilan) {
    // The line break comes with the reason, so a failure without one leaves no empty last line.
    return bilan.raisonEchec.isEmpty() ? QString() : QLatin1Char('\n') + bilan.raisonEchec;
}

// The PDF as the program names paths, with its drive; as the system names it when no drive holds it.
QString cheminAffiche(const QString& cheminPdf) {
    return cheminDepuisNatif(QFile::encodeName(cheminPdf)).value_or(cheminPdf);
}

} // namespace

// `feuilles` is shown as given, not multiplied by `copies`: 2000 and 100 read « 2000 feuilles (100
// exemplaires) », so the caller passes the total.
QString QuestionLongTravail(qint64 feuilles, int copies, const QString& imprimante) {
    const QString combien = copies > 1 ? QStringLiteral(" (%1\u00A0exemplaires)").arg(copies) : QString();
    // One `arg` call with three strings fills the places in a single pass: a queue name that holds
    // « %1 » is left as it is.
    return QStringLiteral("Ce travail fait sortir %1\u00A0feuilles%2 de l'imprimante «\u00A0%3\u00A0».\n"
                          "Les imprimer\u00A0?")
        .arg(QString::number(feuilles), combien, imprimante);
}

// The order of the tests is the rule here: failures come first, then the cancelled and empty
// prints, and what is left has printed or been sent. A new outcome must go before any broader one
// that would also match it.
MessageImpression MessageFinImpression(const BilanImpression& bilan, bool versPdf, const QString& cheminPdf,
                                       const QString& imprimante, int travail, const QString& versions) {
    // Used only by the two closing messages; the empty prints add just the skipped files, and
    // failures just their reason.
    const QString suite = economie(bilan) + consignes(bilan) + listeSautes(bilan) +
                          (versions.isEmpty() ? QString() : QStringLiteral("\n\n") + versions);
    if (bilan.echec && versPdf) {
        return {Icone::Critique, QStringLiteral("Le fichier PDF « ") + cheminAffiche(cheminPdf) +
                                     QStringLiteral(" » n'a pas pu être écrit.") + raison(bilan)};
    }
    // Tested before the plain printer failure, so a job that is both lost and failed is told as
    // lost, with its number, and not as refused by the printer.
    if (bilan.travailPerdu) {
        return {Icone::Critique, fichiersEtPages(bilan) + QStringLiteral(" envoyés à l'imprimante « ") +
                                     imprimante + QStringLiteral(" » (travail n° ") +
                                     QString::number(travail) +
                                     QStringLiteral("), mais rien n'a été imprimé.") + raison(bilan)};
    }
    if (bilan.echec) {
        return {Icone::Critique, QStringLiteral("L'imprimante « ") + imprimante +
                                     QStringLiteral(" » n'a pas accepté l'impression.") + raison(bilan)};
    }
    if (bilan.annule)
        return {Icone::Information, QStringLiteral("Impression annulée : rien n'a été imprimé.")};
    if (bilan.rienAImprimer) {
        return {Icone::Information, RienAImprimer + listeSautes(bilan)};
    }
    // Sheets are tested, not pages: a job of filing instructions alone has no pages, yet it is a
    // print to report.
    if (bilan.feuilles == 0) {
        return {Icone::Information,
                QStringLiteral("Rien n'a été imprimé : aucun fichier n'a pu être lu.") + listeSautes(bilan)};
    }
    if (versPdf)
        return {Icone::Information,
                fichiersEtPages(bilan) +
                    (instructionsSeules(bilan) ? QStringLiteral(" imprimées dans «\u00A0")
                                               : QStringLiteral(" imprimés dans «\u00A0")) +
                    cheminAffiche(cheminPdf) + QStringLiteral("\u00A0».") + suite};
    // Added for a printer only, and set before `suite` so that it directly follows the sentence
    // with the job number.
    const QString attente =
        bilan.enAttente
            ? QStringLiteral("\nL'imprimante n'a pas encore fini : ce qui est imprimé sera retenu quand "
                             "elle aura fini, à la prochaine impression.")
            : QString();
    return {Icone::Information,
            fichiersEtPages(bilan) +
                (instructionsSeules(bilan) ? QStringLiteral(" envoyées à l'imprimante « ")
                                           : QStringLiteral(" envoyés à l'imprimante « ")) +
                imprimante + QStringLiteral(" » (travail n° ") + QString::number(travail) +
                QStringLiteral(").") + attente + suite};
}

} // namespace brivelle
