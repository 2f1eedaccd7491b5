#include "settings/tri.h"

#include "systeme/nomsnatifs.h"

#include <QByteArray>

#include <algorithm>
#include <vector>

namespace brivelle {

namespace {

// The upper-cased name in UTF-8. Most names are ASCII, where upper-casing is a-z to A-Z whatever the
// locale, so they skip the general conversion.
QByteArray cleMajuscule(const QString& nom) {
    QByteArray cle(nom.size(), Qt::Uninitialized);
    char* sortie = cle.data();
    for (const QChar c : nom) {
        const char16_t u = c.unicode();
        if (u >= 0x80)
            return versNatif(nom.toUpper());
        *sortie++ = char(u >= 'a' && u <= 'z' ? u - ('a' - 'A') : u);
    }
    return cle;
}

} // namespace

void TriRapide(QStringList& noms) {
    // UTF-8 bytes compare in code point order, so each comparison is one memcmp on keys made once.
    struct Cle {
        QByteArray majuscule;
        qsizetype indice;
    };
    std::vector<Cle> cles;
    cles.reserve(std::size_t(noms.size()));
    for (qsizetype i = 0; i < noms.size(); ++i)
        cles.push_back({cleMajuscule(noms.at(i)), i});
    // Names equal once upper-cased are rare: their bytes are made only when two of them meet.
    std::sort(cles.begin(), cles.end(), [&noms](const Cle& a, const Cle& b) {
        if (const int ordre = a.majuscule.compare(b.majuscule); ordre != 0)
            return ordre < 0;
        return versNatif(noms.at(a.indice)) < versNatif(noms.at(b.indice));
    });
    QStringList triee;
    triee.reserve(noms.size());
    for (const Cle& cle : cles)
        triee.append(noms.at(cle.indice));
    noms = std::move(triee);
}

} // namespace brivelle
