/*
 * Makes directories of sample source files with repeatable sizes and contents, and does the plain
 * system-call work that goes with them. The generators go through creeRepertoire and ecritFichier,
 * take their bytes from one shared random buffer and date each file around datePlancher. The other
 * functions list, reread, redate, empty, compare or stream into one file the directories they are
 * given. A file or directory that cannot be opened or created ends the process with code 2 through
 * echoue, so callers get no error value to test.
 */
#include "arbres.h"

#include <QDir>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <stdexcept>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brivelle::mesure {

namespace {

const char* const Extensions[] = {"c",  "h",   "cpp", "asm", "hpp", "inc", "mak", "def",
                                  "rc", "txt", "o",   "pas", "bas", "bmp", "res"};

// errno is read here, so the call comes straight after the failure, before anything else can
// change it.
[[noreturn]] void echoue(const char* quoi, const QByteArray& chemin) {
    std::fprintf(stderr, "bench : %s %s : %s\n", quoi, chemin.constData(), std::strerror(errno));
    std::exit(2);
}

void creeRepertoire(const QByteArray& repertoire) {
    if (!QDir().mkpath(QString::fromUtf8(repertoire)))
        echoue("création de", repertoire);
}

void ecritFichier(const QByteArray& chemin, const char* contenu, qint64 taille, qint64 date) {
    const int fd = ::open(chemin.constData(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        echoue("création de", chemin);
    while (taille > 0) {
        const ssize_t n = ::write(fd, contenu, size_t(std::min<qint64>(taille, 1 << 20)));
        if (n <= 0)
            echoue("écriture de", chemin);
        taille -= n;
    }
    // The date is set after the last write, since a write would move the modification time to now.
    const timespec dates[2] = {{date, 0}, {date, 0}};
    if (::futimens(fd, dates) != 0 || ::close(fd) != 0)
        echoue("date de", chemin);
}

const QByteArray& contenuAleatoire() {
    // Built on the first call and kept; the fixed seed gives the same bytes in every run, and 8
    // MiB is the largest size genereGrosFichiers draws.
    static const QByteArray contenu = [] {
        QByteArray octets(8 << 20, Qt::Uninitialized);
        std::mt19937 generateur(7);
        for (char& c : octets)
            c = char(' ' + generateur() % 95);
        return octets;
    }();
    return contenu;
}

} // namespace

QDateTime datePlancher() {
    return QDateTime(QDate(2020, 1, 1), QTime(12, 0));
}

void genereArbreSources(const QByteArray& repertoire, int nombre, std::uint32_t graine) {
    creeRepertoire(repertoire);
    // The sequence of mt19937 is fixed by the standard and reduced with %, so a seed gives the
    // same sizes and gaps everywhere, as long as each file makes its two draws in the same order.
    std::mt19937 generateur(graine);
    const qint64 plancher = datePlancher().toSecsSinceEpoch();
    for (int i = 0; i < nombre; ++i) {
        // For i = 37 the name is f37.v2.def, as 37 % 15 is 7, then F37.V2.DEF because 37 % 4 is 1.
        // The number keeps the names distinct even where case is ignored.
        QByteArray nom = "f" + QByteArray::number(i);
        if (i % 13 == 0)
            nom += "_un_nom_bien_plus_long_que_trente_caracteres";
        if (i % 41 == 0) {
            // no dot at all
        } else if (i % 37 == 0) {
            nom += ".v2." + QByteArray(Extensions[i % 15]);
        } else {
            nom += '.' + QByteArray(Extensions[i % 15]);
        }
        if (i % 4 == 1)
            nom = nom.toUpper();
        const qint64 taille = qint64(generateur() % (16 * 1024 + 1));
        // At least a minute away from the floor, so no file falls on the floor date itself: even
        // numbers before it, odd ones after.
        const qint64 ecart = 60 + qint64(generateur() % (3 * 365 * 86400));
        const qint64 date = i % 2 == 0 ? plancher - ecart : plancher + ecart;
        ecritFichier(repertoire + '/' + nom, contenuAleatoire().constData(), taille, date);
    }
}

void genereGrosFichiers(const QByteArray& repertoire, int nombre, std::uint32_t graine) {
    creeRepertoire(repertoire);
    std::mt19937 generateur(graine);
    const qint64 plancher = datePlancher().toSecsSinceEpoch();
    for (int i = 0; i < nombre; ++i) {
        // The + 1 lets the remainder reach 7 MiB itself, so 8 MiB is included.
        const qint64 taille = (1 << 20) + qint64(generateur() % (7 * (1 << 20) + 1));
        ecritFichier(repertoire + "/gros" + QByteArray::number(i) + ".c", contenuAleatoire().constData(),
                     taille, plancher + 3600 + i);
    }
}

qint64 parcoursPlancher(const QByteArray& repertoire) {
    DIR* dir = ::opendir(repertoire.constData());
    if (!dir)
        echoue("lecture de", repertoire);
    qint64 total = 0;
    while (const dirent* entree = ::readdir(dir)) {
        struct stat s;
        // The total takes in the sizes of `.` and `..` as well, and an entry whose stat fails adds
        // nothing.
        if (::fstatat(::dirfd(dir), entree->d_name, &s, 0) == 0)
            total += s.st_size;
    }
    ::closedir(dir);
    return total;
}

void vieillit(const QByteArray& repertoire, const QList<QByteArray>& noms, const QDateTime& date) {
    const timespec dates[2] = {{date.toSecsSinceEpoch(), 0}, {date.toSecsSinceEpoch(), 0}};
    for (const QByteArray& nom : noms) {
        if (::utimensat(AT_FDCWD, (repertoire + '/' + nom).constData(), dates, 0) != 0)
            echoue("date de", repertoire + '/' + nom);
    }
}

void videRepertoire(const QByteArray& repertoire) {
    QDir dossier(QString::fromUtf8(repertoire));
    if (dossier.exists() && !dossier.removeRecursively())
        echoue("suppression de", repertoire);
    creeRepertoire(repertoire);
}

namespace {

// Also leaves the fstat data in `etat`, from which verifieCopies takes the modification time.
QByteArray contenu(const QByteArray& chemin, struct stat& etat) {
    const int fd = ::open(chemin.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fstat(fd, &etat) != 0)
        echoue("lecture de", chemin);
    QByteArray octets(qsizetype(etat.st_size), Qt::Uninitialized);
    qsizetype lu = 0;
    while (lu < octets.size()) {
        const ssize_t n = ::read(fd, octets.data() + lu, size_t(octets.size() - lu));
        // A read of 0 means the file is now shorter than fstat said; going on would loop for ever.
        if (n <= 0)
            echoue("lecture de", chemin);
        lu += n;
    }
    ::close(fd);
    return octets;
}

} // namespace

qint64 ecritEnUnFlux(const QByteArray& repertoire, const QList<QByteArray>& noms, const QByteArray& chemin) {
    const int fd = ::open(chemin.constData(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        echoue("création de", chemin);
    qint64 octets = 0;
    for (const QByteArray& nom : noms) {
        const QByteArray source = repertoire + '/' + nom;
        const int entree = ::open(source.constData(), O_RDONLY | O_CLOEXEC);
        struct stat etat;
        if (entree < 0 || ::fstat(entree, &etat) != 0)
            echoue("lecture de", source);
        // sendfile, unlike copy_file_range, never makes the bytes a clone of the source's.
        for (off_t lu = 0; lu < etat.st_size;) {
            // sendfile moves `lu` on by the bytes it sent, so a partial send just goes round
            // again.
            if (::sendfile(fd, entree, &lu, size_t(etat.st_size - lu)) <= 0)
                echoue("écriture de", chemin);
        }
        octets += etat.st_size;
        ::close(entree);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0)
        echoue("écriture de", chemin);
    return octets;
}

void relit(const QByteArray& repertoire, const QList<QByteArray>& noms) {
    static char tampon[1 << 20];
    for (const QByteArray& nom : noms) {
        const int fd = ::open((repertoire + '/' + nom).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            echoue("lecture de", repertoire + '/' + nom);
        while (::read(fd, tampon, sizeof tampon) > 0) {
        }
        ::close(fd);
    }
}

void verifieCopies(const QByteArray& source, const QByteArray& cible, const QList<QByteArray>& noms) {
    // A set, so a name given twice is checked once and counts once against the entries of the
    // copy.
    QSet<QByteArray> attendus(noms.begin(), noms.end());
    for (const QByteArray& nom : std::as_const(attendus)) {
        struct stat s;
        struct stat c;
        const QByteArray original = contenu(source + '/' + nom, s);
        if (contenu(cible + '/' + nom, c) != original || s.st_mtim.tv_sec != c.st_mtim.tv_sec) {
            std::fprintf(stderr, "bench : la copie de %s diffère de sa source\n", nom.constData());
            std::exit(2);
        }
    }
    DIR* dir = ::opendir(cible.constData());
    if (!dir)
        echoue("lecture de", cible);
    int nombre = 0;
    while (const dirent* entree = ::readdir(dir)) {
        const QByteArray nom(entree->d_name);
        if (nom == "." || nom == "..")
            continue;
        // Subdirectories and hidden entries count too, so whatever is left behind is caught.
        ++nombre;
        if (!attendus.contains(nom)) {
            std::fprintf(stderr, "bench : fichier en trop dans la copie : %s\n", nom.constData());
            std::exit(2);
        }
    }
    ::closedir(dir);
    if (nombre != attendus.size()) {
        std::fprintf(stderr, "bench : %d fichiers copiés au lieu de %lld\n", nombre,
                     qlonglong(attendus.size()));
        std::exit(2);
    }
}

int nombreDeFichiers(const QByteArray& repertoire) {
    DIR* dir = ::opendir(repertoire.constData());
    if (!dir)
        echoue("lecture de", repertoire);
    int nombre = 0;
    // Names that begin with a dot are left out, which takes care of `.` and `..`; subdirectories
    // are counted.
    while (const dirent* entree = ::readdir(dir))
        nombre += entree->d_name[0] != '.';
    ::closedir(dir);
    return nombre;
}

} // namespace brivelle::mesure
