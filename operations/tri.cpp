#include "operations/tri.h"

#include "systeme/nomsnatifs.h"

#include <QByteArray>

#include <algorithm>
#include <vector>

namespace brivelle {

void TriRapide(QStringList& noms) {
    // UTF-8 bytes compare in code point order, so each comparison is one memcmp on keys made once.
    struct Cle {
        QByteArray majuscule;
        QByteArray octets;
        qsizetype indice;
    };
    std::vector<Cle> cles;
    cles.reserve(std::size_t(noms.size()));
    for (qsizetype i = 0; i < noms.size(); ++i)
        cles.push_back({versNatif(noms.at(i).toUpper()), versNatif(noms.at(i)), i});
    std::sort(cles.begin(), cles.end(), [](const Cle& a, const Cle& b) {
        if (const int ordre = a.majuscule.compare(b.majuscule); ordre != 0)
            return ordre < 0;
        return a.octets < b.octets;
    });
    QStringList triee;
    triee.reserve(noms.size());
    for (const Cle& cle : cles)
        triee.append(noms.at(cle.indice));
    noms = std::move(triee);
}

} // namespace brivelle
