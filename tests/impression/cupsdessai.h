#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace brivelle {

// A cupsd of the test's own, never the machine's: its own port on 127.0.0.1 and its own folders (ServerRoot,
// RequestRoot, TempDir...), with two raw queues that write to /dev/null: "essai" prints each job at once,
// "arretee" is stopped and keeps its jobs waiting. It can be frozen (SIGSTOP) as a server that hangs.
class CupsdEssai {
public:
    CupsdEssai();
    ~CupsdEssai();
    CupsdEssai(const CupsdEssai&) = delete;
    CupsdEssai& operator=(const CupsdEssai&) = delete;

    // Whether it runs and answers; otherwise `raison` says why.
    bool pret() const { return raison_.isEmpty(); }
    const QString& raison() const { return raison_; }
    // "127.0.0.1:port", as libcups and the printed versions name a server.
    QString adresse() const;
    void gele();
    void degele();

private:
    bool demarre();
    // One try on port_; the server is known by its queue `marque`.
    bool lance(const QByteArray& marque);

    QTemporaryDir dossier_;
    QProcess cupsd_;
    int port_ = 0;
    bool gele_ = false;
    QString raison_;
};

// Makes the server libcups speaks to on this thread another one for the time of a test.
class ServeurCupsCourant {
public:
    explicit ServeurCupsCourant(const QString& adresse);
    ~ServeurCupsCourant();
    ServeurCupsCourant(const ServeurCupsCourant&) = delete;
    ServeurCupsCourant& operator=(const ServeurCupsCourant&) = delete;
};

} // namespace brivelle
