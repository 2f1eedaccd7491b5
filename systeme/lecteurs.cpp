/*
 * Translates drive-form paths to native ones and back, and remembers the current drive and the
 * current directory of each drive. All of it rests on the single state returned by etat():
 * decompose reads it to turn a path into a drive and a list of folded components, from which
 * formeLecteur writes the drive form and natifDe the native one. Changing directory only records
 * components there; the working directory of the process is never moved. A new map must therefore
 * be in place before any path is translated through it.
 */
#include "systeme/lecteurs.h"

#include "systeme/nomsnatifs.h"
#include "systeme/raisonsysteme.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace brivelle {

namespace {

struct EtatLecteurs {
    // The root "/" is stored as an empty array, so that appending "/" and a component never
    // doubles the slash.
    QMap<QChar, QByteArray> racines;      // upper-case letter to native root, without trailing slash
    QMap<QChar, QStringList> repertoires; // current directory of each drive, as components
    QChar courant = QLatin1Char('C');
    QString programme;
};

QString repertoireExecutable() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    char tampon[4096];
    // readlink writes no terminator, so the count n alone says where the path ends.
    const ssize_t n = readlink("/proc/self/exe", tampon, sizeof tampon - 1);
    if (n <= 0)
        return QStringLiteral("/");
    return QFileInfo(QString::fromLocal8Bit(tampon, n)).absolutePath();
}

EtatLecteurs& etat() {
    static EtatLecteurs e = [] {
        EtatLecteurs initial;
        // Drive C is mapped from the first use, even if neither definitCarteLecteurs nor
        // reinitialiseLecteurs was called.
        initial.racines.insert(QLatin1Char('C'), QByteArray());
        return initial;
    }();
    return e;
}

QChar majuscule(QChar lettre) {
    return lettre.toUpper();
}

bool estLettreLecteur(QChar c) {
    // isLetter also accepts accented and non-Latin letters, hence the ASCII limit.
    return c.unicode() < 128 && c.isLetter();
}

QByteArray racineNormalisee(const QString& racine) {
    QByteArray octets = versNatif(racine);
    while (octets.endsWith('/'))
        octets.chop(1);
    return octets;
}

QString formeLecteur(QChar lettre, const QStringList& composants) {
    return QString(lettre) + QStringLiteral(":\\") + composants.join(QLatin1Char('\\'));
}

struct CheminDecompose {
    QChar lecteur;
    QStringList composants;
};

// Folds a path by its text alone, without looking at the disk, so ".." removes the component
// written before it even where that one is a link. With "C:\SRC\prog" current on C, "C:..\B" has
// no leading separator: it starts from SRC and prog, loses prog, and gives SRC and B. Both kinds
// of slash separate.
std::optional<CheminDecompose> decompose(const QString& chemin) {
    // No name holds a NUL: the system would stop the path there and reach a shorter one that may exist.
    if (chemin.contains(QChar(0)))
        return std::nullopt;
    EtatLecteurs& e = etat();
    CheminDecompose resultat{e.courant, {}};
    QStringView reste(chemin);
    if (reste.size() >= 2 && reste[1] == QLatin1Char(':') && estLettreLecteur(reste[0])) {
        resultat.lecteur = majuscule(reste[0]);
        reste = reste.mid(2);
    }
    if (!e.racines.contains(resultat.lecteur))
        return std::nullopt;
    const bool absolu = reste.startsWith(QLatin1Char('\\')) || reste.startsWith(QLatin1Char('/'));
    if (!absolu)
        resultat.composants = e.repertoires.value(resultat.lecteur);
    qsizetype debut = 0;
    // i goes one past the last character so that the final piece, which no separator closes, is
    // handled too.
    for (qsizetype i = 0; i <= reste.size(); ++i) {
        if (i < reste.size() && reste[i] != QLatin1Char('\\') && reste[i] != QLatin1Char('/'))
            continue;
        const QStringView morceau = reste.mid(debut, i - debut);
        debut = i + 1;
        if (morceau.isEmpty() || morceau == QLatin1String("."))
            continue;
        if (morceau == QLatin1String("..")) {
            // At the root ".." has nothing to remove and is ignored: "C:\..\A" is "C:\A".
            if (!resultat.composants.isEmpty())
                resultat.composants.removeLast();
            continue;
        }
        resultat.composants.append(morceau.toString());
    }
    return resultat;
}

QByteArray natifDe(const CheminDecompose& chemin) {
    QByteArray natif = etat().racines.value(chemin.lecteur);
    for (const QString& composant : chemin.composants) {
        natif.append('/');
        natif.append(versNatif(composant));
    }
    // Only the root of a drive mapped to "/" leaves nothing here, and an empty path would name no
    // directory.
    if (natif.isEmpty())
        natif = "/";
    return natif;
}

} // namespace

void definitCarteLecteurs(const QMap<QChar, QString>& racines) {
    EtatLecteurs& e = etat();
    e.racines.clear();
    e.repertoires.clear();
    for (auto it = racines.begin(); it != racines.end(); ++it)
        e.racines.insert(majuscule(it.key()), racineNormalisee(it.value()));
    // The keys are sorted, so without a C the lowest letter becomes current: D for a map of D and
    // E.
    e.courant = e.racines.isEmpty() ? QLatin1Char('C') : e.racines.firstKey();
    if (e.racines.contains(QLatin1Char('C')))
        e.courant = QLatin1Char('C');
}

void reinitialiseLecteurs() {
    definitCarteLecteurs({{QLatin1Char('C'), QStringLiteral("/")}});
    // The map has to be set first, since cheminDepuisNatif looks the executable's directory up in
    // it.
    etat().programme = cheminDepuisNatif(versNatif(repertoireExecutable())).value_or(QStringLiteral("C:\\"));
}

QList<QChar> lecteurs() {
    return etat().racines.keys();
}

bool lecteurPret(QChar lettre) {
    const EtatLecteurs& e = etat();
    const QChar l = majuscule(lettre);
    if (!e.racines.contains(l))
        return false;
    QByteArray racine = e.racines.value(l);
    if (racine.isEmpty())
        racine = "/";
    struct stat s;
    return ::stat(racine.constData(), &s) == 0 && S_ISDIR(s.st_mode);
}

QChar lecteurCourant() {
    return etat().courant;
}

Resultat changeLecteur(QChar lettre) {
    const QChar l = majuscule(lettre);
    // The drive must be in the map and its root must be an existing directory; otherwise the
    // current drive stays as it was.
    if (!lecteurPret(l))
        return Resultat::echec(QStringLiteral("Le lecteur %1: n'est pas prêt.").arg(l.toLower()));
    etat().courant = l;
    return Resultat::succes();
}

QString repertoireCourant(QChar lettre) {
    const QChar l = majuscule(lettre);
    // A drive with no directory recorded gives an empty list, hence its root, such as "D:\".
    return formeLecteur(l, etat().repertoires.value(l));
}

QString repertoireCourant() {
    return repertoireCourant(etat().courant);
}

Resultat changeRepertoire(const QString& chemin) {
    // decompose refuses a NUL and an unknown drive alike; testing for the NUL first keeps it from
    // being reported as a missing drive.
    if (!cheminPossible(chemin)) {
        return Resultat::echec(
            QStringLiteral("Impossible d'ouvrir le répertoire %1 : %2").arg(chemin, raisonSysteme(ENOENT)));
    }
    const std::optional<CheminDecompose> cible = decompose(chemin);
    if (!cible)
        return Resultat::echec(QStringLiteral("Le lecteur de %1 n'existe pas.").arg(chemin));
    struct stat s;
    if (::stat(natifDe(*cible).constData(), &s) != 0) {
        return Resultat::echec(
            QStringLiteral("Impossible d'ouvrir le répertoire %1 : %2").arg(chemin, raisonSysteme(errno)));
    }
    if (!S_ISDIR(s.st_mode))
        return Resultat::echec(QStringLiteral("%1 n'est pas un répertoire.").arg(chemin));
    // Stored only once the directory is known to exist, so a failed change leaves the previous one
    // current. Components are kept instead of text so that decompose can extend them directly.
    etat().repertoires.insert(cible->lecteur, cible->composants);
    return Resultat::succes();
}

QString repertoireProgramme() {
    if (etat().programme.isEmpty())
        etat().programme =
            cheminDepuisNatif(versNatif(repertoireExecutable())).value_or(QStringLiteral("C:\\"));
    return etat().programme;
}

void definitRepertoireProgramme(const QString& chemin) {
    etat().programme = chemin;
}

void retourneAuRepertoireProgramme() {
    const QString programme = repertoireProgramme();
    // changeRepertoire does not switch drives, so the drive is made current by a call of its own.
    changeLecteur(lecteurDe(programme));
    changeRepertoire(programme);
}

std::optional<QString> cheminAbsolu(const QString& chemin) {
    const std::optional<CheminDecompose> d = decompose(chemin);
    if (!d)
        return std::nullopt;
    return formeLecteur(d->lecteur, d->composants);
}

std::optional<QByteArray> cheminNatif(const QString& chemin) {
    const std::optional<CheminDecompose> d = decompose(chemin);
    if (!d)
        return std::nullopt;
    return natifDe(*d);
}

std::optional<QString> cheminDepuisNatif(const QByteArray& natif) {
    const EtatLecteurs& e = etat();
    std::optional<QChar> meilleur;
    // Starts below zero so that the empty root of "/", of length 0, can still be chosen when no
    // longer root matches.
    qsizetype longueurMeilleure = -1;
    for (auto it = e.racines.begin(); it != e.racines.end(); ++it) {
        const QByteArray& racine = it.value();
        // The root must end where a component ends. With C on "/" and D on "/mnt/d", "/mnt/d/x"
        // matches both and the longer root gives "D:\x"; "/mnt/data" has an "a" after "/mnt/d", so
        // only C holds it and it becomes "C:\mnt\data".
        const bool contient =
            natif.startsWith(racine) && (natif.size() == racine.size() || natif.at(racine.size()) == '/');
        if (contient && racine.size() > longueurMeilleure) {
            meilleur = it.key();
            longueurMeilleure = racine.size();
        }
    }
    if (!meilleur)
        return std::nullopt;
    QStringList composants;
    for (const QByteArray& morceau : natif.mid(longueurMeilleure).split('/')) {
        // The slash left after the root, doubled slashes and a trailing one yield empty pieces,
        // which are no components.
        if (!morceau.isEmpty())
            composants.append(depuisNatif(morceau));
    }
    return formeLecteur(*meilleur, composants);
}

bool cheminPossible(const QString& chemin) {
    return !chemin.contains(QChar(0));
}

QString joint(const QString& repertoire, const QString& nom) {
    if (repertoire.endsWith(QLatin1Char('\\')))
        return repertoire + nom;
    return repertoire + QLatin1Char('\\') + nom;
}

QChar lecteurDe(const QString& chemin) {
    return chemin.isEmpty() ? QChar() : chemin.front();
}

} // namespace brivelle
