#include "settings/datemaj.h"

#include "settings/instantplancher.h"
#include "systeme/fichierlu.h"
#include "systeme/fichiers.h"
#include "systeme/horloge.h"

#include <QtEndian>

namespace brivelle {

namespace {

// One '#', 19 characters of date and time, another '#', then CR LF: 1 + 19 + 1 + 2 = 23.
constexpr qint64 TailleActuelle = 23;
// Six fields of two bytes each.
constexpr qint64 TailleAncienne = 12;

// Digits only: a sign or a space is refused. There is no overflow check, which holds because the
// fields passed here have four digits at most.
std::optional<int> nombre(QByteArrayView chiffres) {
    int valeur = 0;
    for (const char c : chiffres) {
        if (c < '0' || c > '9')
            return std::nullopt;
        valeur = valeur * 10 + (c - '0');
    }
    return valeur;
}

// The copy window shows the floor as dd/mm/yy and reads it back with years 1980 to 2079: a date outside
// them (year -5 of a damaged record, or 1975, which would come back as 2075) is as unreadable as month 13.
constexpr int PremiereAnnee = 1980;
constexpr int DerniereAnnee = 2079;

std::optional<QDateTime> dateValide(int annee, int mois, int jour, int heure, int minute, int seconde) {
    if (annee < PremiereAnnee || annee > DerniereAnnee)
        return std::nullopt;
    const QDate date(annee, mois, jour);
    const QTime temps(heure, minute, seconde);
    if (!date.isValid() || !temps.isValid())
        return std::nullopt;
    return InstantPlancher(date, temps);
}

} // namespace

// Its year is the first that dateValide accepts, so this date can itself be written and read back.
QDateTime DateOrigine() {
    return QDateTime(QDate(1980, 1, 1), QTime(0, 0, 0));
}

QByteArray formeDateMAJ(const QDateTime& date) {
    // The length must stay equal to TailleActuelle, or LitDateMAJ would refuse the file at the
    // next reading.
    return '#' + date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1() + "#\r\n";
}

std::optional<QDateTime> litFormeActuelle(const QByteArray& octets) {
    // #yyyy-mm-dd hh:mm:ss#
    if (octets.size() < 21 || octets[0] != '#' || octets[20] != '#')
        return std::nullopt;
    const QByteArrayView texte = QByteArrayView(octets).sliced(1, 19);
    if (texte[4] != '-' || texte[7] != '-' || texte[10] != ' ' || texte[13] != ':' || texte[16] != ':')
        return std::nullopt;
    const auto annee = nombre(texte.sliced(0, 4));
    const auto mois = nombre(texte.sliced(5, 2));
    const auto jour = nombre(texte.sliced(8, 2));
    const auto heure = nombre(texte.sliced(11, 2));
    const auto minute = nombre(texte.sliced(14, 2));
    const auto seconde = nombre(texte.sliced(17, 2));
    if (!annee || !mois || !jour || !heure || !minute || !seconde)
        return std::nullopt;
    return dateValide(*annee, *mois, *jour, *heure, *minute, *seconde);
}

std::optional<QDateTime> litFormeAncienne(const QByteArray& octets) {
    // The exact size keeps the six reads below inside the buffer: the last one takes bytes 10 and
    // 11.
    if (octets.size() != TailleAncienne)
        return std::nullopt;
    int valeurs[6];
    // Signed 16-bit values, low byte first, in the order year, month, day, hour, minute, second:
    // bytes C8 07 give 1992.
    for (int i = 0; i < 6; ++i)
        valeurs[i] = qFromLittleEndian<qint16>(octets.constData() + 2 * i);
    return dateValide(valeurs[0], valeurs[1], valeurs[2], valeurs[3], valeurs[4], valeurs[5]);
}

QDateTime LitDateMAJ(const QString& chemin, Rapporteur& rapporteur) {
    const auto formatInvalide = [&rapporteur] {
        rapporteur.message(
            Icone::Exclamation,
            QStringLiteral("Le format du fichier de mise à jour est invalide. Il sera détruit et ") +
                QStringLiteral("remplacé par les valeurs par défaut."));
        return DateOrigine();
    };
    // One open: its size and its bytes are those of one file, even if it is replaced meanwhile.
    const Valeur<FichierLu> fichier = FichierLu::ouvre(chemin);
    if (!fichier) {
        // A name that opens but is no regular file (a fifo, a device) has no size of either form; an absent
        // file, a directory or one that cannot be read is the floor of a directory never copied.
        return fichierLisible(chemin) ? formatInvalide() : DateOrigine();
    }
    const qint64 taille = fichier->info().taille;
    if (taille != TailleActuelle && taille != TailleAncienne)
        return formatInvalide();
    QByteArray contenu(taille, '\0');
    const Valeur<qint64> lu = fichier->lit(0, contenu.data(), taille);
    if (!lu || *lu != taille)
        return DateOrigine();
    if (taille == TailleActuelle)
        return litFormeActuelle(contenu).value_or(DateOrigine());
    const std::optional<QDateTime> ancienne = litFormeAncienne(contenu);
    if (!ancienne)
        return DateOrigine();
    rapporteur.message(Icone::Information,
                       QStringLiteral("Ancien format de date de mise à jour. Le format sera converti."));
    return *ancienne;
}

bool EcritDateMAJ(const QString& chemin) {
    return EcritDateMAJ(chemin, maintenant());
}

bool EcritDateMAJ(const QString& chemin, const QDateTime& date) {
    return ecritFichier(chemin, formeDateMAJ(date)).reussi();
}

} // namespace brivelle
