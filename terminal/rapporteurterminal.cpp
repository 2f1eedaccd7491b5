#include "terminal/rapporteurterminal.h"

#include "operations/bilan.h"
#include "settings/texte.h"
#include "systeme/nomsnatifs.h"
#include "systeme/temporaires.h"

#include <cerrno>
#include <unistd.h>

namespace brivelle {

RapporteurTerminal::RapporteurTerminal(int sortie, int erreurs, LigneProgression& progression)
    : sortie_(sortie), erreurs_(erreurs), sortieTerminal_(::isatty(sortie) == 1), progression_(progression) {}

void RapporteurTerminal::message(Icone icone, const QString& titre, const QString& texte) {
    if (icone == Icone::Critique)
        signale(Issue::Echec);
    if (silencieux && icone != Icone::Critique)
        return;

    // A box's title is part of what it says when it is not the program's own.
    QString ligne = titre == TitreProgramme ? texte : titre + QStringLiteral(" : ") + texte;
    // The first-run message breaks its line with a lone carriage return, which a terminal would write over.
    ligne.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Stopped by the user: the line shows how far the run went, and the message goes below it.
    if (arretDemande())
        progression_.termine();
    else
        progression_.efface();
    // A name in the message keeps its line: only the message's own line breaks reach the terminal.
    const QStringList lignes = ligne.split(QLatin1Char('\n'));
    QStringList affichables;
    for (const QString& morceau : lignes)
        affichables.append(sansControles(morceau));
    ecritTout(erreurs_, versNatif(affichables.join(QLatin1Char('\n'))) + '\n');
}

void RapporteurTerminal::etape(const QString& texte) {
    if (!silencieux)
        progression_.etape(sansControles(texte));
}

void RapporteurTerminal::selectionCopie(qsizetype fichiers) {
    if (apresSelection)
        apresSelection(fichiers);
}

void RapporteurTerminal::fichierCopie(qsizetype rang, const QString& nom, qint64 octets) {
    ecritSortie(EntreeControle(rang, sansControles(nom)));
    if (apresFichier)
        apresFichier(octets);
}

void RapporteurTerminal::ecritSortie(const QString& ligne) {
    // Both may go to the same terminal; a pipe on the standard output leaves the line where it is.
    if (sortieTerminal_)
        progression_.efface();
    const int erreur = ecritTout(sortie_, versNatif(ligne) + '\n');
    // A reader that went away ("| head") is not a failure of the command; a full disk is.
    if (erreur != 0 && erreur != EPIPE && erreurSortie_ == 0)
        erreurSortie_ = erreur;
}

void RapporteurTerminal::signale(Issue issue) {
    if (int(issue) > int(issue_))
        issue_ = issue;
}

void RapporteurTerminal::signale(Aboutissement fin) {
    switch (fin) {
    case Aboutissement::Fait:
        signale(Issue::Fait);
        return;
    case Aboutissement::RienAFaire:
        signale(Issue::RienAFaire);
        return;
    case Aboutissement::Echec:
        break;
    }
    signale(Issue::Echec);
}

} // namespace brivelle
