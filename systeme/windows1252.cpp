/*
 * Decodes a byte string to UTF-16 one byte at a time, taking 0x80..0x9F from a table and every
 * other byte from its own value.
 */
#include "windows1252.h"

namespace brivelle {

namespace {

// Windows-1252 code points for 0x80..0x9F; the rest of the range is Latin-1.
constexpr char16_t Cp1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

QString depuisWindows1252(QByteArrayView octets) {
    QString texte;
    texte.reserve(octets.size());
    for (const char c : octets) {
        // A plain char may be signed, which would make 0x80 negative; unsigned, it gives index 0
        // and U+20AC, while 0xE9 stays U+00E9.
        const auto octet = static_cast<unsigned char>(c);
        texte.append(QChar(octet >= 0x80 && octet < 0xA0 ? Cp1252[octet - 0x80] : char16_t(octet)));
    }
    return texte;
}

} // namespace brivelle
