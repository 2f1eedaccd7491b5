/*
 * Asks the configured CUPS server a single question about one queue and turns the outcome into
 * either nothing or a French sentence for the user. One deadline, set before connecting, is shared
 * by the connection, the search for the default printer and the request, so their delays do not
 * add up. The status of the reply decides the result, and its attributes are never read.
 */
#include "impression/sortie/imprimanteconnue.h"

#include <QByteArray>
#include <QDeadlineTimer>

#include <cups/cups.h>

#include <algorithm>
#include <memory>

namespace brivelle {

namespace {

struct FermeConnexion {
    void operator()(http_t* http) const { httpClose(http); }
};

struct LibereReponse {
    void operator()(ipp_t* reponse) const { ippDelete(reponse); }
};

// libcups asks at each tenth of a second of silence whether to wait on: not beyond the limit.
int attendEncore(http_t*, void* limite) {
    return static_cast<const QDeadlineTimer*>(limite)->hasExpired() ? 0 : 1;
}

QString designation(const QString& file) {
    return file.isEmpty() ? QStringLiteral("l'imprimante par défaut")
                          : QStringLiteral("l'imprimante « %1 »").arg(file);
}

QString serviceMuet(const QString& file) {
    return QStringLiteral("Le service d'impression (CUPS) ne répond pas : %1 n'a pas pu être vérifiée et "
                          "rien n'a été imprimé.")
        .arg(designation(file));
}

} // namespace

std::optional<QString> RefusImprimante(const QString& file) {
    // Declared before the connection, which keeps a pointer to it and so must be destroyed first.
    // If connecting takes 2 s of the 5, about 3 s remain for the rest.
    const QDeadlineTimer limite(DelaiVerificationImprimanteMs);
    const std::unique_ptr<http_t, FermeConnexion> http(httpConnect2(cupsServer(), ippPort(), nullptr,
                                                                    AF_UNSPEC, cupsEncryption(), 1,
                                                                    DelaiVerificationImprimanteMs, nullptr));
    if (!http)
        return serviceMuet(file);
    // The cast only fits the callback's void pointer: attendEncore reads the deadline and never
    // changes it.
    httpSetTimeout(http.get(), 0.1, attendEncore, const_cast<QDeadlineTimer*>(&limite));

    // One question on this connection alone: libcups's own look-ups (cupsGetNamedDest) go on asking on
    // connections of their own, each with its minute of patience, when the first gets no answer.
    QByteArray nom = file.section(QLatin1Char('/'), 0, 0).toUtf8();
    if (nom.isEmpty()) {
        const char* parDefaut = cupsGetDefault2(http.get());
        // A null name can also come from a lookup cut short, so the deadline is checked before
        // concluding that no default is chosen.
        if (limite.hasExpired())
            return serviceMuet(file);
        if (!parDefaut)
            return QStringLiteral("Aucune imprimante par défaut n'est choisie dans CUPS : rien n'a été "
                                  "imprimé. Nommez une imprimante (« lpstat -e » les donne).");
        nom = parDefaut;
    }
    ipp_t* requete = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    // The coding escapes characters a URI cannot hold: a space in the name becomes %20.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", nom.constData());
    ippAddString(requete, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(requete, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(requete, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-name");
    // cupsDoRequest frees the request itself, so only the reply needs an owner.
    const std::unique_ptr<ipp_t, LibereReponse> reponse(cupsDoRequest(http.get(), requete, "/"));
    if (!reponse || limite.hasExpired())
        return serviceMuet(file);
    const ipp_status_t statut = ippGetStatusCode(reponse.get());
    if (statut < IPP_STATUS_ERROR_BAD_REQUEST)
        return std::nullopt;
    // Just these two statuses say that the queue does not exist; another error, such as a refused
    // authorization, proves nothing about the name and gives the same message as silence.
    if (statut != IPP_STATUS_ERROR_NOT_FOUND && statut != IPP_STATUS_ERROR_GONE)
        return serviceMuet(file);
    if (file.isEmpty())
        return QStringLiteral("L'imprimante par défaut « %1 » est inconnue du service d'impression (CUPS) : "
                              "rien n'a été imprimé. « lpstat -e » donne les noms des imprimantes.")
            .arg(QString::fromUtf8(nom));
    return QStringLiteral("L'imprimante « %1 » est inconnue du service d'impression (CUPS) : rien n'a été "
                          "imprimé. « lpstat -e » donne les noms des imprimantes.")
        .arg(file);
}

} // namespace brivelle
