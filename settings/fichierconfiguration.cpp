/*
 * Moves the settings between the shared configuration record and the profile file, and supplies a
 * default for each value the file does not give. LitConfiguration chooses the path, fills the
 * record and reports whether the file was read, absent or unreadable; ChargeConfiguration turns
 * that report into a message and creates the file only when it was absent. SauveConfiguration
 * writes the record back under the same key names, to the path that LitConfiguration stored, so
 * loading has to come first. RefusDeReglage tells beforehand whether a value would survive that
 * round trip.
 */
#include "settings/fichierconfiguration.h"

#include "settings/emplacementconfiguration.h"
#include "settings/texte.h"
#include "systeme/fichiers.h"
#include "systeme/lecteurs.h"
#include "systeme/profil.h"

namespace brivelle {

namespace {

const QString RepertoireParDefaut = QStringLiteral("c:\\");
// Joins the extension lists on saving and cuts them on loading, so both directions must use the
// same character.
const QChar Separateur = QLatin1Char(',');

// The label of the type takes the place of %1: "Extensions %1 de liste" with PAS gives "Extensions
// PAS de liste". The templates hold accented letters, hence the decoding from UTF-8.
QString cle(const char* modele, TypeSource type) {
    return QString::fromUtf8(modele).arg(description(type).etiquette);
}

// One key for the default type, then four groups with one key per type: 1 + 4 × 4 = 17. A key left
// out of this list would always read as its default, since LecteurConfiguration looks up nothing
// else.
QStringList toutesLesCles() {
    QStringList cles{cleTypeSources()};
    for (const auto cleDeType :
         {cleRepertoireSource, cleRepertoireDestination, cleExtensionsListe, cleExtensionsCopie}) {
        for (const TypeSource type : TousLesTypes)
            cles.append(cleDeType(type));
    }
    return cles;
}

// The file is read once, and the 17 keys are looked up in one pass over it: a brivelle.ini swollen with
// other keys still opens at once. A file that cannot be read gives every default.
class LecteurConfiguration {
public:
    // `cles_` is built before the body runs and is not changed afterwards, because the values are
    // matched to the keys by position. When the file cannot be read, `valeurs_` stays empty.
    explicit LecteurConfiguration(const QString& chemin) : cles_(toutesLesCles()) {
        if (const Valeur<QByteArray> lu = litFichier(chemin))
            valeurs_ = litClesProfilTexte(*lu, SectionConfiguration, cles_);
    }
    QString lit(const QString& nomCle, const QString& defaut) const {
        const qsizetype rang = cles_.indexOf(nomCle);
        // The first test catches a key that is not in the list, the second an unread file, whose
        // list of values is empty.
        if (rang < 0 || rang >= valeurs_.size())
            return defaut;
        // Only a missing value gives the default; a value that is present but empty is returned
        // empty.
        return valeurs_.at(rang).value_or(defaut);
    }

private:
    QStringList cles_;
    QList<std::optional<QString>> valeurs_;
};

} // namespace

// The key names are part of the file format: if one is changed here, the value stored under the
// old name is no longer found and the default takes its place.
QString cleTypeSources() {
    return QStringLiteral("Type sources");
}
QString cleRepertoireSource(TypeSource type) {
    return cle("Répertoire sources %1", type);
}
QString cleRepertoireDestination(TypeSource type) {
    return cle("Répertoire destination %1", type);
}
QString cleExtensionsListe(TypeSource type) {
    return cle("Extensions %1 de liste", type);
}
QString cleExtensionsCopie(TypeSource type) {
    return cle("Extensions %1 de copie", type);
}

// Used when the file has no list for the type, and written out at the first save. This list is
// separate from the copy list: for C it also takes "bmp" and "dll", which a copy leaves out by
// default.
ListeExtensions extensionsListeParDefaut(TypeSource type) {
    switch (type) {
    case TypeSource::C:
        return {"c",   "cpp", "h",   "hpp", "inc", "def", "mak", "rc",  "rtf", "hpj",
                "cur", "bmp", "res", "ico", "dlg", "dll", "fon", "rsp", "asm"};
    case TypeSource::PAS:
        return {"pas", "inc", "tpu"};
    case TypeSource::ASM:
        return {"asm", "def", "inc", "asi", "mac"};
    case TypeSource::BAS:
        return {"bas", "vbp", "frm", "cls", "res", "bmp", "ico", "ocx", "dll"};
    }
    return {};
}

ListeExtensions extensionsCopieParDefaut(TypeSource type) {
    switch (type) {
    case TypeSource::C:
        return {"c", "cpp", "h", "hpp", "inc", "def", "mak", "rc", "rtf", "hpj", "asm"};
    case TypeSource::PAS:
        return {"pas", "inc", "def"};
    case TypeSource::ASM:
        return {"asm", "mak", "inc", "def", "rsp"};
    case TypeSource::BAS:
        return {"bas", "vbp", "frm", "cls"};
    }
    return {};
}

// True only when the file can be opened for reading, so an entry that is there but unreadable
// gives false. LitConfiguration relies on this to tell that case from an absent file.
bool FichierExiste(const QString& chemin) {
    return fichierLisible(chemin);
}

ChargementConfiguration LitConfiguration() {
    Configuration& config = configuration();
    // The path is set before anything is read and stays in the record, where SauveConfiguration
    // finds it.
    config.cheminConfiguration = choisitCheminConfiguration();
    const LecteurConfiguration fichier(config.cheminConfiguration);
    const auto lit = [&fichier](const QString& nomCle, const QString& defaut) {
        return fichier.lit(nomCle, defaut);
    };

    // Only the first three characters of the stored value count: "Pascal" selects PAS, "cpp" nothing.
    const QString typeLu = NettoieTexte(lit(cleTypeSources(), QStringLiteral("C")).left(3)).toUpper();
    // A label that matches no type changes nothing: both fields keep what the record already held,
    // TypeSource::C in a fresh one.
    for (const TypeSource type : TousLesTypes) {
        if (typeLu == description(type).etiquette) {
            config.typeParDefaut = type;
            config.typeCourant = type;
        }
    }
    for (const TypeSource type : TousLesTypes)
        config.repertoireSource[type] = lit(cleRepertoireSource(type), RepertoireParDefaut);
    for (const TypeSource type : TousLesTypes)
        config.repertoireDestination[type] = lit(cleRepertoireDestination(type), RepertoireParDefaut);
    for (const TypeSource type : TousLesTypes) {
        // The default list is joined into text and cut again, so it goes through the same steps as
        // a stored one: {"pas", "inc", "tpu"} becomes "pas,inc,tpu" and then three items.
        config.extensionsListe[type] = Decoupe(
            lit(cleExtensionsListe(type), Assemble(extensionsListeParDefaut(type), Separateur)), Separateur);
    }
    for (const TypeSource type : TousLesTypes) {
        config.extensionsCopie[type] = Decoupe(
            lit(cleExtensionsCopie(type), Assemble(extensionsCopieParDefaut(type), Separateur)), Separateur);
    }

    // A file that is there but cannot be read is left as it is: no first run writes over it.
    if (entreeExiste(config.cheminConfiguration) && !FichierExiste(config.cheminConfiguration))
        return {ChargementConfiguration::Fichier::Illisible, litFichier(config.cheminConfiguration).raison()};
    // The unreadable case has to be ruled out before this test, which is true for it as well;
    // reported as absent, the file would be written over by ChargeConfiguration.
    if (!FichierExiste(config.cheminConfiguration))
        return {ChargementConfiguration::Fichier::Absent, {}};
    return {};
}

QString MessageConfigurationIllisible(const QString& chemin, const QString& raison) {
    return QStringLiteral("Le fichier d'initialisation %1 ne peut pas être lu ; Brivelle démarre avec les "
                          "valeurs par défaut et ne le remplacera pas.\n%2")
        .arg(chemin, raison);
}

void ChargeConfiguration(Rapporteur& rapporteur) {
    const ChargementConfiguration charge = LitConfiguration();
    switch (charge.fichier) {
    case ChargementConfiguration::Fichier::Lu:
        break;
    case ChargementConfiguration::Fichier::Illisible:
        rapporteur.message(Icone::Exclamation,
                           MessageConfigurationIllisible(configuration().cheminConfiguration, charge.raison));
        break;
    case ChargementConfiguration::Fichier::Absent:
        rapporteur.message(
            Icone::Exclamation,
            QStringLiteral("Le fichier d'initialisation n'existe pas. Vous devez le configurer") + QChar(13) +
                QStringLiteral("Utilisez la commande Config pour cela."));
        // The record already holds the defaults that LitConfiguration put there, so this first
        // save writes a complete file for the user to adjust.
        SauveConfiguration();
        break;
    }
}

Resultat SauveConfiguration() {
    const Configuration& config = configuration();
    ClesProfil cles;
    // The default type is saved, not the current one, so a type chosen only for the session does
    // not come back at the next start. The label is padded to four characters, "C" becoming "C"
    // and three spaces; the reader looks at the first three.
    cles.append(
        {cleTypeSources(), description(config.typeParDefaut).etiquette.leftJustified(4, QLatin1Char(' '))});
    for (const TypeSource type : TousLesTypes)
        cles.append({cleRepertoireSource(type), config.repertoireSource[type]});
    for (const TypeSource type : TousLesTypes)
        cles.append({cleRepertoireDestination(type), config.repertoireDestination[type]});
    for (const TypeSource type : TousLesTypes)
        cles.append({cleExtensionsListe(type), Assemble(config.extensionsListe[type], Separateur)});
    for (const TypeSource type : TousLesTypes)
        cles.append({cleExtensionsCopie(type), Assemble(config.extensionsCopie[type], Separateur)});
    return ecritClesProfil(config.cheminConfiguration, SectionConfiguration, cles);
}

// The settings file keeps a value as one line of UTF-8 text: one it could not give back as it was typed is
// refused, rather than stored as another directory or as another key. The words of the refusal, or nothing.
std::optional<QString> RefusDeReglage(const QString& valeur, bool estRepertoire) {
    const std::optional<ValeurImpossible> defaut = valeurImpossible(valeur);
    // The file reads a value without the blanks around it: a directory whose name ends with one would come
    // back as another.
    const bool blancFinal =
        estRepertoire && (valeur.endsWith(QLatin1Char(' ')) || valeur.endsWith(QLatin1Char('\t')));
    if (!defaut && !blancFinal)
        return std::nullopt;
    // An impossible value takes precedence over the final blank: a directory name with both a line
    // break and a trailing space is refused for the line break.
    const QString pourquoi =
        !defaut ? QStringLiteral("son nom finit par une espace ou une tabulation")
        : *defaut == ValeurImpossible::SautDeLigne
            ? (estRepertoire ? QStringLiteral("son nom contient un saut de ligne")
                             : QStringLiteral("elles contiennent un saut de ligne"))
        : *defaut == ValeurImpossible::PasDuTexte
            ? (estRepertoire ? QStringLiteral("son nom contient des octets qui ne sont pas du texte UTF-8")
                             : QStringLiteral("elles contiennent des octets qui ne sont pas du texte UTF-8"))
            : QStringLiteral("un de ses noms contient une barre oblique inverse");
    // Both texts go in through a single arg call, so a "%2" inside the name itself is shown as it
    // is and not replaced by the reason.
    return (estRepertoire ? QStringLiteral("Le répertoire %1 ne peut pas être enregistré tel quel dans "
                                           "les réglages (%2) ; les réglages n'ont pas changé.")
                          : QStringLiteral("Les extensions « %1 » ne peuvent pas être enregistrées "
                                           "telles quelles dans les réglages (%2) ; les réglages "
                                           "n'ont pas changé."))
        .arg(sansControles(valeur), pourquoi);
}

} // namespace brivelle
