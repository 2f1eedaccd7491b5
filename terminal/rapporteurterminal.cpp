#include "terminal/rapporteurterminal.h"

#include "operations/bilan.h"
#include "systeme/nomsnatifs.h"
#include "systeme/temporaires.h"

#include <unistd.h>

namespace brivelle {

RapporteurTerminal::RapporteurTerminal(int sortie, int erreurs, LigneProgression& progression)
    : sortie_(sortie), erreurs_(erreurs), sortieTerminal_(::isatty(sortie) == 1), progression_(progression) {}

void RapporteurTerminal::message(Icone icone, const QString& titre, const QString& texte) {
    if (icone == Icone::Critique)
        signale(Issue::Echec);

    // A box's title is part of what it says when it is not the program's own.
    QString ligne = titre == TitreProgramme ? texte : titre + QStringLiteral(" : ") + texte;
    // The first-run message breaks its line with a lone carriage return, which a terminal would write over.
    ligne.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Stopped by the user: the line shows how far the run went, and the message goes below it.
    if (arretDemande())
        progression_.termine();
    else
        progression_.efface();
    ecritTout(erreurs_, versNatif(ligne) + '\n');
}

void RapporteurTerminal::selectionCopie(qsizetype fichiers) {
    if (apresSelection)
        apresSelection(fichiers);
}

void RapporteurTerminal::fichierCopie(qsizetype rang, const QString& nom, qint64 octets) {
    ecritSortie(EntreeControle(rang, nom));
    if (apresFichier)
        apresFichier(octets);
}

void RapporteurTerminal::ecritSortie(const QString& ligne) {
    // Both may go to the same terminal; a pipe on the standard output leaves the line where it is.
    if (sortieTerminal_)
        progression_.efface();
    ecritTout(sortie_, versNatif(ligne) + '\n');
}

void RapporteurTerminal::signale(Issue issue) {
    if (int(issue) > int(issue_))
        issue_ = issue;
}

} // namespace brivelle
