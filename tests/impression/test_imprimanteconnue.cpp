// The printer asked about before a print is prepared: known, unknown, or a print service that says nothing.

#include "impression/sortie/imprimanteconnue.h"

#include <QElapsedTimer>
#include <QUuid>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>

namespace brivelle {
namespace {

// An environment variable set for the life of the object, put back after.
class Variable {
public:
    // The old value is read in the initialisers, before the body changes the variable. An empty
    // optional removes the variable, whereas an empty QByteArray would leave it set to nothing.
    Variable(const char* nom, const std::optional<QByteArray>& valeur)
        : nom_(nom), avant_(qgetenv(nom)), avait_(qEnvironmentVariableIsSet(nom)) {
        if (valeur)
            qputenv(nom, *valeur);
        else
            qunsetenv(nom);
    }
    ~Variable() {
        if (avait_)
            qputenv(nom_, avant_);
        else
            qunsetenv(nom_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass string
    // literals.
    const char* nom_;
    QByteArray avant_;
    // qgetenv gives an empty array both for an unset variable and for an empty one; this flag lets
    // the destructor tell them apart.
    bool avait_;
};

TEST(ImprimanteConnue, connueInconnueOuParDefaut) {
    const QString absente = QStringLiteral("brivelle-absente-") + QUuid::createUuid().toString(QUuid::Id128);
    const struct {
        QString file;
        std::optional<QByteArray> parDefaut;
        // Empty when the printer is known, otherwise the whole message expected.
        std::optional<QString> refus;
    } cas[] = {
        {QStringLiteral("brivelle-pdf"), std::nullopt, std::nullopt},
        {absente, std::nullopt,
         QStringLiteral("L'imprimante « %1 » est inconnue du service d'impression (CUPS) : rien n'a été "
                        "imprimé. « lpstat -e » donne les noms des imprimantes.")
             .arg(absente)},
        {{}, QByteArray("brivelle-pdf"), std::nullopt},
        {{},
         absente.toUtf8(),
         QStringLiteral("L'imprimante par défaut « %1 » est inconnue du service d'impression (CUPS) : rien "
                        "n'a été imprimé. « lpstat -e » donne les noms des imprimantes.")
             .arg(absente)},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.file.toStdString() + " " + c.parDefaut.value_or("").toStdString());
        const Variable lpdest("LPDEST", c.parDefaut);
        // libcups also takes a default printer from PRINTER, so it is removed to keep the
        // developer's own setting out of the cases.
        const Variable printer("PRINTER", std::nullopt);
        EXPECT_EQ(RefusImprimante(c.file), c.refus);
    }
}

// A server that takes the connection and never answers: the question ends within its delay, and says so.
TEST(ImprimanteConnue, unServiceMuetEstDitDansLeDelai) {
    const int ecoute = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(ecoute, 0);
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    // The port stays 0, so bind picks a free one and getsockname then writes it into adresse.
    adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t taille = sizeof adresse;
    ASSERT_EQ(::bind(ecoute, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse), 0);
    // accept is never called: the kernel completes the connection from the backlog, so the client
    // connects and then waits for a reply.
    ASSERT_EQ(::listen(ecoute, 4), 0);
    ASSERT_EQ(::getsockname(ecoute, reinterpret_cast<sockaddr*>(&adresse), &taille), 0);
    {
        const Variable serveur("CUPS_SERVER", "127.0.0.1:" + QByteArray::number(ntohs(adresse.sin_port)));
        // Drops the server libcups remembers for this thread, so that CUPS_SERVER is read again.
        cupsSetServer(nullptr);
        QElapsedTimer duree;
        duree.start();
        EXPECT_EQ(
            RefusImprimante(QStringLiteral("brivelle-pdf")),
            QStringLiteral("Le service d'impression (CUPS) ne répond pas : l'imprimante « brivelle-pdf » "
                           "n'a pas pu être vérifiée et rien n'a été imprimé."));
        EXPECT_LT(duree.elapsed(), 3 * DelaiVerificationImprimanteMs);
    }
    // Comes after the block, once CUPS_SERVER is restored; otherwise later tests on this thread
    // could still address the closed port.
    cupsSetServer(nullptr);
    ::close(ecoute);
}

} // namespace
} // namespace brivelle
