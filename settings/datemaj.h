#pragma once

#include "systeme/rapporteur.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace brivelle {

// 1980-01-01 00:00:00: the floor of a directory that was never copied.
QDateTime DateOrigine();

// Never fails: anything unreadable gives DateOrigine, with at most one message.
QDateTime LitDateMAJ(const QString& chemin, Rapporteur& rapporteur);
// Records the current time in the current 23-byte form, replacing the file whole or not at all.
bool EcritDateMAJ(const QString& chemin);
// The same with a given moment: a copy run records the time at which it chose its files.
bool EcritDateMAJ(const QString& chemin, const QDateTime& date);

// The two stored forms, for the tests and the fuzzer.
QByteArray formeDateMAJ(const QDateTime& date);
std::optional<QDateTime> litFormeActuelle(const QByteArray& octets);
std::optional<QDateTime> litFormeAncienne(const QByteArray& octets);

} // namespace brivelle
