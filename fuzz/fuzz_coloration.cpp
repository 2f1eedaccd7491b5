#include "impression/coloration/coloration.h"
#include "verifie.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace brivelle;

// Whatever the lines and whatever state comes in (even one no line leaves), each line's runs stay inside it,
// in order, merged and never plain, and the state a line leaves names a closing text that fits.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
    if (taille < 2 + sizeof(EtatColoration::fin))
        return 0;
    const Coloration coloration(TypeSource(donnees[0] % 4));
    EtatColoration etat;
    etat.mode = donnees[1];
    etat.profondeur = donnees[2];
    etat.longueurFin = donnees[3];
    std::memcpy(etat.fin.data(), donnees + 2, sizeof etat.fin);
    const std::size_t debut = 2 + sizeof etat.fin;
    const QString texte =
        QString::fromUtf8(reinterpret_cast<const char*>(donnees + debut), qsizetype(taille - debut));
    QList<Segment> segments;
    for (const QStringView ligne : QStringView(texte).split(u'\n')) {
        coloration.colore(ligne, etat, segments);
        int fin = 0;
        for (qsizetype k = 0; k < segments.size(); ++k) {
            const Segment& segment = segments[k];
            VERIFIE(segment.debut >= fin);
            VERIFIE(segment.longueur > 0);
            VERIFIE(segment.style != Style::Normal);
            VERIFIE(k == 0 || segment.debut > fin || segment.style != segments[k - 1].style);
            fin = segment.debut + segment.longueur;
        }
        VERIFIE(fin <= ligne.size());
        VERIFIE(etat.longueurFin <= etat.fin.size());
    }
    return 0;
}
