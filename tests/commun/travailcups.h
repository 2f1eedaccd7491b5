/*
 * Asks the CUPS server for the attributes of one job over IPP and copies them into a plain
 * structure. The server is the one libcups currently points to, so a test that redirects libcups
 * must do so before the call and keep it so until the return. A failed connection or an absent
 * attribute raises no error: the field concerned simply keeps its default.
 */
#pragma once

#include <QString>

#include <cups/cups.h>

#include <optional>

namespace brivelle {

// What cupsd keeps of a job, read straight through libcups. Header only: only the tests that print through a
// queue include it, and they link libcups.
struct TravailCups {
    // Stays 0 when nothing was read; IPP job states start at 3, so 0 is never a real one.
    int etat = 0;
    int copies = 0;
    QString cotes;                // sides
    QString nom;                  // job-name
    std::optional<bool> assemble; // collate, where the job says it
    QString documents;            // multiple-document-handling
    QString ordre;                // outputorder
    int orientation = 0;          // orientation-requested, 0 where the job does not say
    int parFeuille = 0;           // number-up
    QString retenu;               // job-hold-until
    int priorite = 0;             // job-priority
};

inline TravailCups LitTravailCups(int numero, int attenteMs = 30000) {
    TravailCups travail;
    http_t* http =
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, attenteMs, nullptr);
    if (!http)
        return travail;
    ipp_t* requete = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/jobs/%d",
                     numero);
    ippAddString(requete, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(requete, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    // cupsDoRequest frees `requete` whatever the outcome, so it must not be deleted here.
    if (ipp_t* reponse = cupsDoRequest(http, requete, "/jobs/")) {
        // IPP_TAG_ZERO accepts any value type, which job-hold-until needs: it may come as a
        // keyword or as a name.
        const auto texte = [reponse](const char* nom) {
            ipp_attribute_t* a = ippFindAttribute(reponse, nom, IPP_TAG_ZERO);
            return a ? QString::fromUtf8(ippGetString(a, 0, nullptr)) : QString();
        };
        if (ipp_attribute_t* a = ippFindAttribute(reponse, "job-state", IPP_TAG_ENUM))
            travail.etat = ippGetInteger(a, 0);
        if (ipp_attribute_t* a = ippFindAttribute(reponse, "copies", IPP_TAG_INTEGER))
            travail.copies = ippGetInteger(a, 0);
        // An absent attribute leaves the optional empty, which a test can tell from an explicit
        // false.
        if (ipp_attribute_t* a = ippFindAttribute(reponse, "collate", IPP_TAG_BOOLEAN))
            travail.assemble = ippGetBoolean(a, 0);
        if (ipp_attribute_t* a = ippFindAttribute(reponse, "orientation-requested", IPP_TAG_ENUM))
            travail.orientation = ippGetInteger(a, 0);
        if (ipp_attribute_t* a = ippFindAttribute(reponse, "number-up", IPP_TAG_INTEGER))
            travail.parFeuille = ippGetInteger(a, 0);
        if (ipp_attribute_t* a = ippFindAttribute(reponse, "job-priority", IPP_TAG_INTEGER))
            travail.priorite = ippGetInteger(a, 0);
        travail.retenu = texte("job-hold-until");
        travail.cotes = texte("sides");
        travail.nom = texte("job-name");
        travail.documents = texte("multiple-document-handling");
        travail.ordre = texte("outputorder");
        // The strings found belong to the response, so it is freed only after `texte` has copied
        // them.
        ippDelete(reponse);
    }
    httpClose(http);
    return travail;
}

} // namespace brivelle
