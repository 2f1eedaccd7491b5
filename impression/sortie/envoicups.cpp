#include "impression/sortie/envoicups.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cups/cups.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace brivelle {

namespace {

// unique_ptr does not call its deleter on null, so httpClose gets only connections that were
// really made.
struct FermeConnexion {
    void operator()(http_t* http) const { httpClose(http); }
};
using Connexion = std::unique_ptr<http_t, FermeConnexion>;

struct LibereDestination {
    // cupsGetNamedDest returns an array of one destination; cupsFreeDests frees its strings and
    // options along with it.
    void operator()(cups_dest_t* destination) const { cupsFreeDests(1, destination); }
};

struct LibereReponse {
    void operator()(ipp_t* reponse) const { ippDelete(reponse); }
};

// A cupsd that takes no connection within this delay is taken as stopped: a job is sent only to one that
// answers at once, a question about a job waits less.
constexpr int DelaiConnexionEnvoiMs = 30000;
constexpr int DelaiConnexionMs = 5000;
// Nor one that does not finish a step of the sending within this delay (finding the queue, making the job,
// taking a piece of the document, closing it); a cancellation is given the delay of a question.
constexpr int DelaiEtapeEnvoiMs = 30000;
// How often libcups looks at the limit while cupsd says nothing.
constexpr double PasAttenteS = 0.1;

// When a request on a connection gives up, cupsd having said nothing until then: at `limite`, or as soon as
// `arreter` says so.
struct Patience {
    QDeadlineTimer limite;
    std::function<bool()> arreter;

    bool finie() const { return limite.hasExpired() || (arreter && arreter()); }
};

// libcups's question while cupsd is silent: 1 to wait on, 0 to give up.
int attendEncore(http_t*, void* patience) {
    return static_cast<const Patience*>(patience)->finie() ? 0 : 1;
}

// Every request on the connection, from now on, waits no longer than `patience` (which must outlive it).
void bornePar(http_t* http, const Patience& patience) {
    httpSetTimeout(http, PasAttenteS, attendEncore, const_cast<Patience*>(&patience));
}

// Where a server is reached: a host and its port, or a local socket.
struct AdresseServeur {
    QByteArray hote;
    int port = 0;
};

AdresseServeur adresseDe(const QString& serveur) {
    if (serveur.isEmpty())
        return {cupsServer(), ippPort()};
    const QByteArray texte = serveur.toUtf8();
    const qsizetype deuxPoints = texte.lastIndexOf(':');
    if (texte.startsWith('/') || deuxPoints < 0)
        return {texte, ippPort()};
    return {texte.left(deuxPoints), texte.mid(deuxPoints + 1).toInt()};
}

// The connection to the print service `serveur` (see ServeurCups; empty: the one that the user's CUPS
// settings name, client.conf or CUPS_SERVER), one per job so that no other part of the program shares its
// state, made within `delaiMs`. Without one, `erreur` says why (an errno value, 0 when the server's name gave
// no address).
Connexion connecte(const QString& serveur = {}, int* erreur = nullptr, int delaiMs = DelaiConnexionMs) {
    const AdresseServeur adresse = adresseDe(serveur);
    // Made first and connected apart: httpConnect2 would close it on failure and lose the reason.
    Connexion http(httpConnect2(adresse.hote.constData(), adresse.port, nullptr, AF_UNSPEC, cupsEncryption(),
                                1, 0, nullptr));
    int raison = 0;
    if (http && httpReconnect2(http.get(), std::max(1, delaiMs), nullptr) != 0) {
        raison = httpError(http.get());
        http.reset();
    }
    if (erreur)
        *erreur = raison;
    return http;
}

// Whether cupsd answers at all (whatever it answers).
bool repond(http_t* http) {
    ipp_t* reponse = cupsDoRequest(http, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
    ippDelete(reponse);
    return reponse != nullptr;
}

// "name/instance" as CUPS splits it.
struct NomFile {
    QByteArray nom;
    QByteArray instance;
};

// Only the first slash splits: "bureau/brouillon" gives the name "bureau" and the instance
// "brouillon". Without a slash the instance stays empty, which trouveDestination passes on as
// null.
NomFile separeNom(const QString& file) {
    const qsizetype barre = file.indexOf(QLatin1Char('/'));
    if (barre < 0)
        return {file.toUtf8(), {}};
    return {file.left(barre).toUtf8(), file.mid(barre + 1).toUtf8()};
}

// The destination as cupsd knows it, and the name to show: an empty name is the user's default printer,
// named by its own name in every message.
struct Destination {
    std::unique_ptr<cups_dest_t, LibereDestination> cups;
    NomFile nom;
    QString affiche;
};

// Leaves `cups` null when no such destination is found or the server gives no answer; the reason
// is then in CUPS's last error, for raisonCups to read.
Destination trouveDestination(http_t* http, const QString& file) {
    Destination destination;
    destination.nom = separeNom(file);
    destination.affiche = file;
    destination.cups.reset(cupsGetNamedDest(
        http, file.isEmpty() ? nullptr : destination.nom.nom.constData(),
        destination.nom.instance.isEmpty() ? nullptr : destination.nom.instance.constData()));
    if (destination.cups && file.isEmpty()) {
        // cupsCreateJob and the calls after it need a real queue name, so the one CUPS chose as
        // default replaces the empty one.
        destination.nom = {destination.cups->name, destination.cups->instance};
        destination.affiche = QString::fromUtf8(destination.nom.nom);
        if (!destination.nom.instance.isEmpty())
            destination.affiche += QLatin1Char('/') + QString::fromUtf8(destination.nom.instance);
    }
    return destination;
}

// Words for the errno value that connecte gives, which serviceMuet puts in brackets; an empty
// result leaves the brackets out.
QString detailErrno(int erreur) {
    switch (erreur) {
    case ETIMEDOUT:
        return QStringLiteral("délai dépassé");
    case EACCES:
    case EPERM:
        return QStringLiteral("accès refusé");
    case EHOSTUNREACH:
    case ENETUNREACH:
        return QStringLiteral("serveur injoignable");
    case 0:
        return QStringLiteral("adresse du serveur introuvable");
    // No socket or nobody listening: cupsd is not running, which the main sentence already says. libcups
    // gives EHOSTDOWN when no address of the server answered, whatever each one said.
    case ENOENT:
    case ECONNREFUSED:
    case EHOSTDOWN:
        return {};
    default:
        return QStringLiteral("erreur système %1").arg(erreur);
    }
}

// How a message names the printer: by its name, or as the default one when none was given.
QString designation(const QString& file) {
    return file.isEmpty() ? QStringLiteral("l'imprimante par défaut")
                          : QStringLiteral("l'imprimante « %1 »").arg(file);
}

QString designationEnTete(const QString& file) {
    QString texte = designation(file);
    // designation never returns an empty text, so there is a first letter to change:
    // "l'imprimante" becomes "L'imprimante" at the head of a sentence.
    texte[0] = texte[0].toUpper();
    return texte;
}

QString serviceMuet(const QString& file, const QString& detail = {}) {
    // Both values go into one call of arg, which fills the places in a single pass: a "%1" inside
    // a printer's name is left as it is.
    return QStringLiteral("Le service d'impression (CUPS) ne répond pas%1 : rien n'a été envoyé à %2.")
        .arg(detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(detail), designation(file));
}

// The IPP status in French words, for the message that has no better sentence.
QString statutIpp(ipp_status_t statut) {
    switch (statut) {
    case IPP_STATUS_ERROR_BAD_REQUEST:
        return QStringLiteral("requête invalide");
    case IPP_STATUS_ERROR_FORBIDDEN:
        return QStringLiteral("accès interdit");
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
        return QStringLiteral("identification requise");
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
        return QStringLiteral("accès non autorisé");
    case IPP_STATUS_ERROR_NOT_POSSIBLE:
        return QStringLiteral("opération impossible");
    case IPP_STATUS_ERROR_TIMEOUT:
        return QStringLiteral("délai dépassé");
    case IPP_STATUS_ERROR_NOT_FOUND:
        return QStringLiteral("introuvable");
    case IPP_STATUS_ERROR_GONE:
        return QStringLiteral("n'existe plus");
    case IPP_STATUS_ERROR_REQUEST_ENTITY:
        return QStringLiteral("document trop volumineux");
    case IPP_STATUS_ERROR_REQUEST_VALUE:
        return QStringLiteral("valeur trop longue");
    case IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED:
        return QStringLiteral("format de document non pris en charge");
    case IPP_STATUS_ERROR_ATTRIBUTES_OR_VALUES:
        return QStringLiteral("réglages non pris en charge");
    case IPP_STATUS_ERROR_URI_SCHEME:
        return QStringLiteral("adresse non prise en charge");
    case IPP_STATUS_ERROR_CHARSET:
        return QStringLiteral("jeu de caractères non pris en charge");
    case IPP_STATUS_ERROR_CONFLICTING:
        return QStringLiteral("réglages incompatibles");
    case IPP_STATUS_ERROR_COMPRESSION_NOT_SUPPORTED:
        return QStringLiteral("compression non prise en charge");
    case IPP_STATUS_ERROR_COMPRESSION_ERROR:
        return QStringLiteral("document compressé illisible");
    case IPP_STATUS_ERROR_DOCUMENT_FORMAT_ERROR:
        return QStringLiteral("document illisible");
    case IPP_STATUS_ERROR_DOCUMENT_ACCESS:
        return QStringLiteral("document inaccessible");
    case IPP_STATUS_ERROR_INTERNAL:
        return QStringLiteral("erreur interne du service d'impression");
    case IPP_STATUS_ERROR_OPERATION_NOT_SUPPORTED:
        return QStringLiteral("opération non prise en charge");
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        return QStringLiteral("service indisponible");
    case IPP_STATUS_ERROR_VERSION_NOT_SUPPORTED:
        return QStringLiteral("version d'IPP non prise en charge");
    case IPP_STATUS_ERROR_DEVICE:
        return QStringLiteral("erreur de l'imprimante");
    case IPP_STATUS_ERROR_TEMPORARY:
        return QStringLiteral("erreur passagère");
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        return QStringLiteral("travaux refusés");
    case IPP_STATUS_ERROR_BUSY:
        return QStringLiteral("imprimante occupée");
    case IPP_STATUS_ERROR_JOB_CANCELED:
        return QStringLiteral("travail annulé");
    case IPP_STATUS_ERROR_MULTIPLE_JOBS_NOT_SUPPORTED:
        return QStringLiteral("documents multiples non pris en charge");
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
        return QStringLiteral("identification abandonnée");
    case IPP_STATUS_ERROR_CUPS_PKI:
        return QStringLiteral("certificat refusé");
    case IPP_STATUS_ERROR_CUPS_UPGRADE_REQUIRED:
        return QStringLiteral("connexion chiffrée exigée");
    default:
        // Four hexadecimal digits with leading zeros: 1043 shows as 0x0413.
        return QStringLiteral("erreur IPP 0x%1").arg(int(statut), 4, 16, QLatin1Char('0'));
    }
}

// CUPS's last answer on this thread, as a sentence that names the printer.
QString raisonCups(const QString& file) {
    // Read first, and before the caller cancels anything: another request on this thread would put
    // its own status in its place.
    const ipp_status_t statut = cupsLastError();
    const QString imprimante = designationEnTete(file);
    switch (statut) {
    case IPP_STATUS_ERROR_NOT_FOUND:
    case IPP_STATUS_ERROR_GONE:
        // With no name given there is nothing to quote, so the sentence asks for a choice instead.
        if (file.isEmpty())
            return QStringLiteral("L'imprimante par défaut est introuvable : choisissez une imprimante.");
        return QStringLiteral("%1 est introuvable.").arg(imprimante);
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        return QStringLiteral("%1 refuse les travaux.").arg(imprimante);
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
        return QStringLiteral("Vous n'avez pas le droit d'imprimer sur %1.").arg(designation(file));
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
        return QStringLiteral("%1 demande une identification qui n'a pas été donnée.").arg(imprimante);
    case IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED:
        return QStringLiteral("%1 n'accepte pas les documents PDF.").arg(imprimante);
    case IPP_STATUS_ERROR_ATTRIBUTES_OR_VALUES:
        return QStringLiteral("%1 n'accepte pas ces réglages (copies, recto verso, assemblage).")
            .arg(imprimante);
    case IPP_STATUS_ERROR_BUSY:
        return QStringLiteral("%1 est occupée : réessayez plus tard.").arg(imprimante);
    // libcups says so when the connection broke or could not be made.
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        return serviceMuet(file);
    default:
        break;
    }
    QString texte = QStringLiteral("%1 n'a pas accepté l'impression : %2").arg(imprimante, statutIpp(statut));
    const QString texteCups = QString::fromUtf8(cupsLastErrorString());
    // CUPS's own text is added only when it says more than the standard words for the status,
    // which statutIpp has already put in French.
    if (!texteCups.isEmpty() && texteCups != QString::fromUtf8(ippErrorString(statut)))
        texte += QStringLiteral(" (%1)").arg(texteCups);
    return texte + QLatin1Char('.');
}

// What cupsd answered about a job.
struct ReponseTravail {
    ipp_jstate_t etat = ipp_jstate_t(0);
    QString message;
    // No answer came: the server is silent or gone.
    bool muet = false;
    // The server answered that it has no such job.
    bool inconnu = false;
};

// The job's state as cupsd sees it now; a state of 0 when it cannot say (history not kept, no answer).
ReponseTravail etatDuTravail(http_t* http, int travail) {
    ipp_t* requete = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost",
                     httpAddrPort(httpGetAddress(http)), "/jobs/%d", travail);
    ippAddString(requete, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(requete, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    static const char* const voulus[] = {"job-state", "job-state-message"};
    ippAddStrings(requete, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, voulus);
    const std::unique_ptr<ipp_t, LibereReponse> reponse(cupsDoRequest(http, requete, "/jobs/"));
    ReponseTravail etat;
    etat.muet = !reponse;
    etat.inconnu = reponse && ippGetStatusCode(reponse.get()) == IPP_STATUS_ERROR_NOT_FOUND;
    if (!reponse || ippGetStatusCode(reponse.get()) >= IPP_STATUS_ERROR_BAD_REQUEST)
        return etat;
    if (ipp_attribute_t* attribut = ippFindAttribute(reponse.get(), "job-state", IPP_TAG_ENUM))
        etat.etat = ipp_jstate_t(ippGetInteger(attribut, 0));
    if (ipp_attribute_t* attribut = ippFindAttribute(reponse.get(), "job-state-message", IPP_TAG_TEXT))
        etat.message = QString::fromUtf8(ippGetString(attribut, 0, nullptr));
    return etat;
}

SuiviTravail suiviDe(const ReponseTravail& etat, const QString& file, int travail) {
    if (etat.muet)
        return {IssueTravail::EnAttente, QString(), true};
    if (etat.inconnu)
        return {IssueTravail::EnAttente, QString(), false, true};
    switch (etat.etat) {
    case IPP_JSTATE_COMPLETED:
        return {IssueTravail::Imprime, QString()};
    case IPP_JSTATE_ABORTED:
    case IPP_JSTATE_CANCELED: {
        QString raison = etat.etat == IPP_JSTATE_ABORTED
                             ? QStringLiteral("%1 a abandonné le travail n° %2")
                                   .arg(designationEnTete(file), QString::number(travail))
                             : QStringLiteral("Le travail n° %1 a été annulé sur %2")
                                   .arg(QString::number(travail), designation(file));
        if (!etat.message.isEmpty())
            raison += QStringLiteral(" (%1)").arg(etat.message);
        return {IssueTravail::Perdu, raison + QLatin1Char('.')};
    }
    default:
        break;
    }
    return {IssueTravail::EnAttente, QString()};
}

// Cancels a job whose document is still on its way, on a connection of its own: the one of the upload is
// in the middle of a request. The caller then drops the upload without its end, so the document is never
// complete and nothing prints even if the cancellation itself could not be made.
void annuleTravail(const QString& serveur, const NomFile& nom, int travail) {
    if (const Connexion http = connecte(serveur)) {
        const Patience patience{QDeadlineTimer(DelaiConnexionMs), {}};
        bornePar(http.get(), patience);
        cupsCancelJob2(http.get(), nom.nom.constData(), travail, 0);
    }
}

QString lectureImpossible(const QString& cheminPdf, const QString& file) {
    return QStringLiteral("Le fichier à imprimer « %1 » n'a pas pu être lu : rien n'a été envoyé à %2.")
        .arg(cheminPdf, designation(file));
}

// Long edge is CUPS's portrait value and short edge its landscape one. A value outside the
// enumeration prints on one side, like Non.
const char* coteCups(ReglagesEnvoi::RectoVerso rectoVerso) {
    switch (rectoVerso) {
    case ReglagesEnvoi::RectoVerso::BordLong:
        return CUPS_SIDES_TWO_SIDED_PORTRAIT;
    case ReglagesEnvoi::RectoVerso::BordCourt:
        return CUPS_SIDES_TWO_SIDED_LANDSCAPE;
    case ReglagesEnvoi::RectoVerso::Non:
        break;
    }
    return CUPS_SIDES_ONE_SIDED;
}

// Owns the option array that libcups allocates, and frees it once at the end. Copies are forbidden
// because two objects would free the same array.
class OptionsCups {
public:
    OptionsCups() = default;
    OptionsCups(const OptionsCups&) = delete;
    OptionsCups& operator=(const OptionsCups&) = delete;
    ~OptionsCups() { cupsFreeOptions(nombre_, options_); }

    void ajoute(const char* nom, const char* valeur) {
        // cupsAddOption may move the array, so it takes the pointer's address and returns the new
        // count; both must be kept together. It copies the name and value, so the caller may pass
        // temporaries, and a name already present gets the new value.
        nombre_ = cupsAddOption(nom, valeur, nombre_, &options_);
    }
    // The destination's own settings (lpoptions, instance) where Brivelle gives none, as lp does.
    void completeAvec(const cups_dest_t& destination) {
        for (int i = 0; i < destination.num_options; ++i)
            if (!cupsGetOption(destination.options[i].name, nombre_, options_))
                ajoute(destination.options[i].name, destination.options[i].value);
    }
    int nombre() const { return nombre_; }
    cups_option_t* options() const { return options_; }

private:
    int nombre_ = 0;
    cups_option_t* options_ = nullptr;
};

// The number is 0 when the user gave up before a job was created. `raison` is not filled, which
// sets a cancellation apart from a failure.
ResultatEnvoi annule(int travail) {
    ResultatEnvoi resultat;
    resultat.travail = travail;
    resultat.annule = true;
    resultat.message = QStringLiteral("Impression annulée : rien n'a été imprimé.");
    return resultat;
}

// The reason serves as the message too. The number is 0 if no job was created, else that of the
// job that failed.
ResultatEnvoi echec(int travail, const QString& raison) {
    ResultatEnvoi resultat;
    resultat.travail = travail;
    resultat.raison = raison;
    resultat.message = raison;
    return resultat;
}

} // namespace

ResultatEnvoi EnvoieACups(const QString& file, const QString& cheminPdf, const ReglagesEnvoi& reglages,
                          const std::function<bool()>& annuler) {
    const auto annulation = [&annuler] { return annuler && annuler(); };

    QFile pdf(cheminPdf);
    if (!pdf.open(QIODevice::ReadOnly))
        return echec(0, lectureImpossible(cheminPdf, file));
    if (pdf.size() == 0)
        return echec(0, QStringLiteral("Le fichier à imprimer « %1 » est vide : rien n'a été envoyé à %2.")
                            .arg(cheminPdf, designation(file)));
    if (annulation())
        return annule(0);

    // The server is named once: the job, its cancellation and the questions about it go to that one.
    const QString serveur = ServeurCups();
    int erreur = 0;
    const Connexion http = connecte(serveur, &erreur, DelaiConnexionEnvoiMs);
    if (!http)
        return echec(0, serviceMuet(file, detailErrno(erreur)));
    // Each step is given its time anew; one that runs out of it is a server that stopped answering.
    Patience patience;
    const auto etape = [&patience] { patience.limite = QDeadlineTimer(DelaiEtapeEnvoiMs); };
    const auto pourquoi = [&patience](const QString& imprimante) {
        return patience.limite.hasExpired() ? serviceMuet(imprimante, detailErrno(ETIMEDOUT))
                                            : raisonCups(imprimante);
    };
    bornePar(http.get(), patience);
    // When the server does not answer it, cupsGetNamedDest asks again on connections of its own that know no
    // limit but libcups's minute: a server that does not answer a first small question is asked nothing more.
    patience.limite = QDeadlineTimer(DelaiConnexionMs);
    if (!repond(http.get()))
        return echec(0, serviceMuet(file, detailErrno(ETIMEDOUT)));
    etape();

    const Destination destination = trouveDestination(http.get(), file);
    if (!destination.cups)
        return echec(0, pourquoi(file));
    const NomFile& nom = destination.nom;
    const QString& imprimante = destination.affiche;

    OptionsCups options;
    options.ajoute("copies", QByteArray::number(reglages.copies).constData());
    options.ajoute("sides", coteCups(reglages.rectoVerso));
    options.ajoute("collate", reglages.assembler ? "true" : "false");
    // The IPP name of the same choice, which a driverless printer reads rather than the PPD's Collate.
    options.ajoute("multiple-document-handling", reglages.assembler ? "separate-documents-collated-copies"
                                                                    : "separate-documents-uncollated-copies");
    // Only when asked: otherwise the queue's own order (lpoptions, the printer's stacking) holds.
    if (reglages.inverse)
        options.ajoute("outputorder", "reverse");
    for (const auto& [autre, valeur] : reglages.autres)
        if (!cupsGetOption(autre.constData(), options.nombre(), options.options()))
            options.ajoute(autre.constData(), valeur.constData());
    options.completeAvec(*destination.cups);

    const QByteArray titre =
        (reglages.titre.isEmpty() ? QFileInfo(cheminPdf).fileName() : reglages.titre).toUtf8();
    etape();
    const int travail = cupsCreateJob(http.get(), nom.nom.constData(), titre.constData(), options.nombre(),
                                      options.options());
    if (travail <= 0)
        return echec(0, pourquoi(imprimante));

    // Any way out before the end leaves the document incomplete and cancels the job.
    etape();
    if (cupsStartDocument(http.get(), nom.nom.constData(), travail, titre.constData(), CUPS_FORMAT_PDF, 1) !=
        HTTP_STATUS_CONTINUE) {
        cupsFinishDocument(http.get(), nom.nom.constData());
        const QString raison = pourquoi(imprimante);
        annuleTravail(serveur, nom, travail);
        return echec(travail, raison);
    }
    QByteArray morceau(TailleMorceauEnvoi, Qt::Uninitialized);
    for (;;) {
        if (annulation()) {
            annuleTravail(serveur, nom, travail);
            return annule(travail);
        }
        const qint64 lus = pdf.read(morceau.data(), morceau.size());
        if (lus < 0) {
            annuleTravail(serveur, nom, travail);
            return echec(travail, lectureImpossible(cheminPdf, imprimante));
        }
        if (lus == 0)
            break;
        etape();
        if (cupsWriteRequestData(http.get(), morceau.constData(), size_t(lus)) != HTTP_STATUS_CONTINUE) {
            // cupsd answered before the end: its answer says why.
            cupsFinishDocument(http.get(), nom.nom.constData());
            const QString raison = pourquoi(imprimante);
            annuleTravail(serveur, nom, travail);
            return echec(travail, raison);
        }
    }
    etape();
    if (cupsFinishDocument(http.get(), nom.nom.constData()) >= IPP_STATUS_ERROR_BAD_REQUEST) {
        const QString raison = pourquoi(imprimante);
        annuleTravail(serveur, nom, travail);
        return echec(travail, raison);
    }

    // Taken: only a job that cupsd already stopped for good will not print.
    etape();
    if (const SuiviTravail suivi = suiviDe(etatDuTravail(http.get(), travail), imprimante, travail);
        suivi.issue == IssueTravail::Perdu)
        return echec(travail, suivi.raison);
    ResultatEnvoi resultat;
    resultat.travail = travail;
    resultat.serveur = serveur;
    resultat.message = QStringLiteral("Travail d'impression n° %1 envoyé à %2.")
                           .arg(QString::number(travail), designation(imprimante));
    return resultat;
}

QString ServeurCups() {
    const QString hote = QString::fromUtf8(cupsServer());
    if (hote.startsWith(QLatin1Char('/')))
        return hote;
    return hote + QLatin1Char(':') + QString::number(ippPort());
}

SuiviTravail EtatTravailCups(const QString& serveur, const QString& file, int travail,
                             const QDeadlineTimer& limite, const std::function<bool()>& arreter) {
    const Patience patience{limite, arreter};
    if (patience.finie())
        return {IssueTravail::EnAttente, QString(), true};
    const qint64 delai =
        limite.isForever() ? DelaiConnexionMs : std::min<qint64>(limite.remainingTime(), DelaiConnexionMs);
    const Connexion http = connecte(serveur, nullptr, int(delai));
    if (!http)
        return {IssueTravail::EnAttente, QString(), true};
    bornePar(http.get(), patience);
    return suiviDe(etatDuTravail(http.get(), travail), file, travail);
}

SuiviTravail SuitTravailCups(const QString& serveur, const QString& file, int travail,
                             const std::function<bool()>& arreter) {
    for (;;) {
        const SuiviTravail suivi =
            EtatTravailCups(serveur, file, travail, QDeadlineTimer(DelaiConnexionMs), arreter);
        if (suivi.issue != IssueTravail::EnAttente || (arreter && arreter()))
            return suivi;
        QThread::msleep(100);
        if (arreter && arreter())
            return suivi;
    }
}

} // namespace brivelle
