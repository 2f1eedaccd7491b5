#include "dates.h"
#include "lecteurstemporaires.h"
#include "pannessysteme.h"
#include "rapporteurenregistreur.h"

#include "moteur/effaceur.h"
#include "moteur/lotcopie.h"
#include "operations/copie.h"
#include "operations/liste.h"
#include "settings/configuration.h"
#include "settings/datemaj.h"
#include "settings/fichierconfiguration.h"
#include "systeme/dossier.h"
#include "systeme/horloge.h"
#include "systeme/lecteurs.h"
#include "systeme/temporaires.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <poll.h>
#include <set>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace brivelle {
namespace {

// What Brivelle has said it wrote is on the disk, names included, and a file system that cannot flush the way
// Brivelle would like still gets its copies and its date.

const QString Source = QStringLiteral("C:\\SRC");
const QString Copie = QStringLiteral("D:\\COPIE");
const QString FichierDate = QStringLiteral("C:\\SRC\\@maj_c.dat");
const QByteArray DateAvant = "#1999-01-01 00:00:00#\r\n";

struct stat etatDe(const LecteursTemporaires& lecteurs, const QString& repertoire) {
    struct stat s = {};
    EXPECT_EQ(::stat(QFile::encodeName(lecteurs.natif(repertoire)).constData(), &s), 0);
    return s;
}

void prepareSources(const LecteursTemporaires& lecteurs, int nombre) {
    for (int i = 0; i < nombre; ++i) {
        lecteurs.ecrit(joint(Source, QStringLiteral("f%1.c").arg(i)), "source " + QByteArray::number(i),
                       le(2001, 1, 1, 0, 0));
        if (i % 2 == 0)
            lecteurs.ecrit(joint(Copie, QStringLiteral("f%1.c").arg(i)), "ancienne");
    }
    lecteurs.ecrit(FichierDate, DateAvant);
    lecteurs.creeRepertoire(Copie);
}

// Every file Brivelle replaces whole (the update-date file, the listing, brivelle.ini) has its directory
// flushed before the write says it is done: a power cut after that cannot bring the old file back.
TEST(Durabilite, chaqueRemplacementEntierRendSonRepertoireDurable) {
    const struct {
        const char* cas;
        QString repertoire;
        std::function<bool(const LecteursTemporaires&)> ecrit;
        QString fichier;
    } cas[] = {
        {"date d'une copie", Source,
         [](const LecteursTemporaires&) {
             RapporteurEnregistreur rapporteur;
             EtatCopie etat{Source, Copie, {"c"}, FichierDate, le(1999, 1, 1, 0, 0)};
             CopieFichiers(etat, rapporteur);
             return rapporteur.messages.empty() && rapporteur.entrees.size() == 3;
         },
         FichierDate},
        {"date écrite seule", Source, [](const LecteursTemporaires&) { return EcritDateMAJ(FichierDate); },
         FichierDate},
        {"liste", Copie,
         [](const LecteursTemporaires&) {
             RapporteurEnregistreur rapporteur;
             configuration().extensionsListe[TypeSource::C] = {"c"};
             EcritListe(TypeSource::C, Source, Copie, rapporteur);
             return rapporteur.messages.size() == 1 && rapporteur.messages[0].icone == Icone::Information;
         },
         joint(Copie, "@lst_c.doc")},
        {"réglages", QStringLiteral("C:\\BRIVELLE"),
         [](const LecteursTemporaires&) {
             configuration().cheminConfiguration = QStringLiteral("C:\\BRIVELLE\\brivelle.ini");
             return SauveConfiguration().reussi();
         },
         QStringLiteral("C:\\BRIVELLE\\brivelle.ini")},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        LecteursTemporaires lecteurs;
        prepareSources(lecteurs, 3);
        definitHorloge([] { return le(2024, 1, 2, 3, 4, 5); });
        const struct stat repertoire = etatDe(lecteurs, c.repertoire);
        const QByteArray avant = lecteurs.lit(c.fichier);
        const PanneSysteme compte(PanneSysteme::Appel::FsyncRepertoire, 0);
        ASSERT_TRUE(c.ecrit(lecteurs));
        EXPECT_NE(lecteurs.lit(c.fichier), avant);
        EXPECT_GE(compte.fsyncsDuRepertoire(repertoire.st_dev, repertoire.st_ino), 1);
    }
}

// A file system that cannot flush a directory (EINVAL), or a system without syncfs (ENOSYS, or EPERM from a
// sandbox's filter), still gets every copy and the new date; a flush that fails for a real reason stops the
// run, leaves the date as it was and says why in French.
TEST(Durabilite, lesVidagesRefusesOuManquantsNEmpechentNiLaCopieNiLaDate) {
    using Appel = PanneSysteme::Appel;
    const struct {
        const char* cas;
        Appel appel;
        int erreur;
        int nombre;
        QString message; // empty: the run goes through
    } cas[] = {
        {"répertoires qui ne se vident pas", Appel::FsyncRepertoire, EINVAL, 40, QString()},
        {"syncfs manquant", Appel::Syncfs, ENOSYS, 40, QString()},
        {"syncfs filtré", Appel::Syncfs, EPERM, 40, QString()},
        {"erreur d'écriture au vidage", Appel::Syncfs, EIO, 1,
         QStringLiteral(
             "La copie s'est arrêtée au fichier f0.c ; les fichiers déjà copiés le restent et la date "
             "de dernière mise à jour n'a pas changé.\nImpossible d'écrire D:\\COPIE\\f0.c : erreur "
             "d'entrée-sortie")},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        LecteursTemporaires lecteurs;
        const int nombre = c.nombre;
        prepareSources(lecteurs, nombre);
        definitHorloge([] { return le(2024, 1, 2, 3, 4, 5); });
        RapporteurEnregistreur rapporteur;
        EtatCopie etat{Source, Copie, {"c"}, FichierDate, le(1999, 1, 1, 0, 0)};
        {
            const PanneSysteme panne(c.appel, c.erreur);
            CopieFichiers(etat, rapporteur);
            etat.remplaces->attends();
        }
        if (c.message.isEmpty()) {
            EXPECT_TRUE(rapporteur.messages.empty()) << rapporteur.messages.front().texte.toStdString();
            EXPECT_EQ(rapporteur.entrees.size(), nombre);
            EXPECT_EQ(lecteurs.lit(FichierDate), "#2024-01-02 03:04:05#\r\n");
            for (int i = 0; i < nombre; ++i)
                EXPECT_EQ(lecteurs.lit(joint(Copie, QStringLiteral("f%1.c").arg(i))),
                          "source " + QByteArray::number(i));
        } else {
            ASSERT_EQ(rapporteur.messages.size(), 1u);
            EXPECT_EQ(rapporteur.messages[0].icone, Icone::Critique);
            EXPECT_EQ(rapporteur.messages[0].texte, c.message);
            EXPECT_EQ(lecteurs.lit(FichierDate), DateAvant);
        }
        EXPECT_TRUE(QDir(lecteurs.natif(Copie))
                        .entryList({QStringLiteral(".~*")}, QDir::AllEntries | QDir::Hidden)
                        .isEmpty());
    }
}

// What becomes of the names of one directory and of the hidden directories made in it (a writer's own, see
// DossiersEcrivains), in the order in which the kernel tells it (inotify): an entry moved to or from a name,
// a write to the file under a name; and each flush of one of these directories, put at the place where it
// returns. A thread watches each hidden directory as soon as it is made, long before a copy is placed.
class OrdreDuRepertoire {
public:
    explicit OrdreDuRepertoire(const QString& chemin)
        : inotify_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          vidages_(PanneSysteme::Appel::FsyncRepertoire, 0) {
        const QByteArray natif = QFile::encodeName(chemin);
        struct stat s;
        EXPECT_EQ(::stat(natif.constData(), &s), 0);
        repertoire_ = {s.st_dev, s.st_ino};
        surveille(natif, repertoire_);
        vidages_.suitLesVidages([this](dev_t peripherique, ino_t inode) {
            const std::lock_guard verrou(mutex_);
            releve();
            evenements_.push_back({Vidage, {peripherique, inode}, {}});
        });
        lecteur_ = std::thread([this] {
            pollfd attente{inotify_.get(), POLLIN, 0};
            while (!fin_) {
                if (::poll(&attente, 1, 5) > 0) {
                    const std::lock_guard verrou(mutex_);
                    releve();
                }
            }
        });
    }
    ~OrdreDuRepertoire() {
        fin_ = true;
        lecteur_.join();
    }

    struct Bilan {
        int reecrites = 0;    // earlier copies written over
        int retirees = 0;     // earlier copies removed
        QStringList tropTot;  // the ones written over or removed before their exchange was durable
        bool deborde = false; // the kernel dropped events: nothing can be said
    };

    // An entry that a move brings under a hidden name is an earlier copy that an exchange swapped out. It may
    // be written over or removed once a flush of the copy directory has followed, and one of the hidden
    // directory it came into, if it came into one: the exchange changed both.
    Bilan bilan() {
        const std::lock_guard verrou(mutex_);
        releve();
        Bilan bilan;
        bilan.deborde = deborde_;
        std::map<std::pair<int, QByteArray>, std::set<std::pair<dev_t, ino_t>>> sortis; // flushes awaited
        std::set<std::pair<int, QByteArray>> durables;
        for (const Evenement& e : evenements_) {
            const std::pair<int, QByteArray> cle{e.surveillance, e.nom};
            if (e.masque == Vidage) {
                for (auto it = sortis.begin(); it != sortis.end();) {
                    // A flush of the whole file system makes every directory of it durable.
                    std::erase_if(it->second, [&](const std::pair<dev_t, ino_t>& r) {
                        return r == e.repertoire ||
                               (e.repertoire.second == 0 && r.first == e.repertoire.first);
                    });
                    if (it->second.empty()) {
                        durables.insert(it->first);
                        it = sortis.erase(it);
                    } else {
                        ++it;
                    }
                }
            } else if (e.masque & (IN_MOVED_TO | IN_MOVED_FROM)) {
                sortis.erase(cle);
                durables.erase(cle);
                if ((e.masque & IN_MOVED_TO) && (e.nom.startsWith('.') || e.repertoire != repertoire_))
                    sortis[cle] = {repertoire_, e.repertoire};
            } else if (e.masque & (IN_MODIFY | IN_DELETE)) {
                int& compte = (e.masque & IN_DELETE) ? bilan.retirees : bilan.reecrites;
                if (sortis.erase(cle) != 0) {
                    ++compte;
                    bilan.tropTot.append(QString::fromLatin1(e.nom));
                } else {
                    compte += int(durables.erase(cle));
                }
            }
        }
        return bilan;
    }

private:
    static constexpr quint32 Vidage = 0;
    struct Evenement {
        quint32 masque;                     // Vidage: `repertoire` was flushed
        std::pair<dev_t, ino_t> repertoire; // the one the entry is in
        QByteArray nom;
        int surveillance = -1;
    };

    // Under the mutex, or before the thread starts.
    void surveille(const QByteArray& natif, std::pair<dev_t, ino_t> repertoire) {
        const int surveillance =
            ::inotify_add_watch(inotify_.get(), natif.constData(),
                                IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_DELETE | IN_CREATE);
        EXPECT_GE(surveillance, 0);
        repertoires_[surveillance] = {natif, repertoire};
    }

    // Under the mutex.
    void releve() {
        alignas(inotify_event) char tampon[1 << 16];
        for (;;) {
            const ssize_t lu = ::read(inotify_.get(), tampon, sizeof tampon);
            if (lu <= 0)
                return;
            for (ssize_t i = 0; i < lu;) {
                const auto* evenement = reinterpret_cast<const inotify_event*>(tampon + i);
                deborde_ = deborde_ || (evenement->mask & IN_Q_OVERFLOW);
                const auto ou = repertoires_.find(evenement->wd);
                if (evenement->len > 0 && ou != repertoires_.end()) {
                    const QByteArray nom(evenement->name);
                    const QByteArray chemin = ou->second.first + '/' + nom;
                    struct stat s;
                    if ((evenement->mask & IN_CREATE) && (evenement->mask & IN_ISDIR) &&
                        ou->second.second == repertoire_ && nom.startsWith(".~") &&
                        ::stat(chemin.constData(), &s) == 0)
                        surveille(chemin, {s.st_dev, s.st_ino});
                    else if (!(evenement->mask & IN_CREATE))
                        evenements_.push_back({evenement->mask, ou->second.second, nom, evenement->wd});
                }
                i += ssize_t(sizeof(inotify_event) + evenement->len);
            }
        }
    }

    Descripteur inotify_;
    std::pair<dev_t, ino_t> repertoire_;
    std::mutex mutex_;
    std::map<int, std::pair<QByteArray, std::pair<dev_t, ino_t>>> repertoires_; // by watch
    std::vector<Evenement> evenements_;
    bool deborde_ = false;
    PanneSysteme vidages_; // stops following the flushes before the rest goes
    std::atomic<bool> fin_ = false;
    std::thread lecteur_;
};

// An earlier copy that an exchange swapped out of its name is written over (see Recyclage) only after a flush
// that followed the exchange, of the whole file system or of both directories the exchange changed (the copy
// directory, and the writer's own hidden one where the earlier copy went): before it, a power cut could give
// the name back to the earlier copy, full of another file's bytes. Nor is one removed before: a file system
// without a journal could free it while its old name still leads to it.
TEST(Durabilite, uneAncienneCopieNEstReecriteQuUneFoisSonEchangeDurable) {
    constexpr int FichiersDeLaCopie = 96;
    // Three batches placed one after the other by a writer in its own hidden directory: the earlier copies
    // of the first are written over by the third, once the second's flush has made their exchanges durable;
    // where syncfs is missing, once their directories are flushed.
    const auto troisLots = [](bool sansSyncfs) {
        return [sansSyncfs] {
            std::optional<PanneSysteme> panne;
            if (sansSyncfs)
                panne.emplace(PanneSysteme::Appel::Syncfs, ENOSYS);
            const Valeur<Dossier> source = Dossier::ouvre(Source);
            const Valeur<Dossier> cible = Dossier::ouvre(Copie);
            Effaceur remplaces(cible->fd());
            LotDeCopie lot(*source, *cible, remplaces, {true, RecyclageVoulu::Toujours});
            lot.prevoitEcrivains(1);
            bool reussi = true;
            for (int tour = 0; tour < 3; ++tour) {
                for (int i = 3 * tour; i < 3 * tour + 3; ++i)
                    reussi =
                        reussi && lot.prepare(QStringLiteral("f%1.c").arg(i), QStringLiteral("f%1.c").arg(i));
                reussi = reussi && lot.place({});
            }
            return reussi && lot.termine();
        };
    };
    const struct {
        const char* cas;
        int nombre;
        qsizetype taille;
        std::function<bool()> copie;
    } cas[] = {
        {"trois lots, l'un après l'autre", 9, 5000, troisLots(false)},
        {"trois lots, sans syncfs", 9, 5000, troisLots(true)},
        // Several times the bytes over earlier copies that a run lets wait to be placed. The next batch is
        // made while the one before takes its names, before its earlier copies can be taken: only from the
        // third batch on is an earlier copy surely written over, whatever the threads' timing.
        {"copie entière", FichiersDeLaCopie, 1 << 20,
         [] {
             RapporteurEnregistreur rapporteur;
             EtatCopie etat{Source, Copie, {"c"}, FichierDate, le(1999, 1, 1, 0, 0)};
             etat.accelerations.recyclage = RecyclageVoulu::Toujours;
             CopieFichiers(etat, rapporteur);
             etat.remplaces->attends();
             return rapporteur.messages.empty() && rapporteur.entrees.size() == FichiersDeLaCopie;
         }},
        // None written over: each is removed while the run goes on, once its exchange is durable.
        {"copie entière, anciennes copies retirées", FichiersDeLaCopie, 1 << 16,
         [] {
             RapporteurEnregistreur rapporteur;
             EtatCopie etat{Source, Copie, {"c"}, FichierDate, le(1999, 1, 1, 0, 0)};
             etat.accelerations.recyclage = RecyclageVoulu::Jamais;
             CopieFichiers(etat, rapporteur);
             etat.remplaces->attends();
             return rapporteur.messages.empty() && rapporteur.entrees.size() == FichiersDeLaCopie;
         }},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        LecteursTemporaires lecteurs;
        const auto contenu = [&](int i) { return QByteArray(c.taille + i, char('a' + i % 26)); };
        for (int i = 0; i < c.nombre; ++i) {
            lecteurs.ecrit(joint(Source, QStringLiteral("f%1.c").arg(i)), contenu(i), le(2001, 1, 1, 0, 0));
            lecteurs.ecrit(joint(Copie, QStringLiteral("f%1.c").arg(i)), QByteArray(c.taille - i, 'z'));
        }
        lecteurs.ecrit(FichierDate, DateAvant);
        OrdreDuRepertoire ordre(lecteurs.natif(Copie));
        ASSERT_TRUE(c.copie());
        const OrdreDuRepertoire::Bilan bilan = ordre.bilan();
        EXPECT_FALSE(bilan.deborde);
        EXPECT_GT(bilan.reecrites + bilan.retirees, 0)
            << "aucune ancienne copie réécrite ni retirée : rien n'a été vu";
        EXPECT_TRUE(bilan.tropTot.isEmpty()) << "réécrites ou retirées avant le vidage : "
                                             << bilan.tropTot.join(QStringLiteral(", ")).toStdString();
        for (int i = 0; i < c.nombre; ++i)
            EXPECT_EQ(lecteurs.lit(joint(Copie, QStringLiteral("f%1.c").arg(i))), contenu(i)) << i;
    }
}

} // namespace
} // namespace brivelle
