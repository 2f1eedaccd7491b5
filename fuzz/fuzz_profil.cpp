#include "systeme/profil.h"
#include "verifie.h"

#include <cstddef>
#include <cstdint>

using namespace brivelle;

// Any brivelle.ini is read without harm; a key written into it reads back as written, leaves the other keys
// as they were, and writing it again changes nothing.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
    const QByteArray contenu(reinterpret_cast<const char*>(donnees), qsizetype(taille));
    const QString section = QStringLiteral("Initialisations");
    const QString cle = QStringLiteral("Répertoire sources C");
    const QString autre = QStringLiteral("Type sources");
    const QString defaut = QStringLiteral("\x01");
    const QString autreAvant = litCleProfilTexte(contenu, section, autre, defaut);

    const QString valeur = QStringLiteral("c:\\src\\é");
    const QByteArray ecrit = ecritClesProfilTexte(contenu, section, {{cle, valeur}});
    VERIFIE(litCleProfilTexte(ecrit, section, QStringLiteral("répertoire SOURCES c"), defaut) == valeur);
    VERIFIE(litCleProfilTexte(ecrit, section, autre, defaut) == autreAvant);
    VERIFIE(ecritClesProfilTexte(ecrit, section, {{cle, valeur}}) == ecrit);
    return 0;
}
