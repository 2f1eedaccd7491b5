/*
 * Converts file names between native bytes and QString without losing a byte that is not valid
 * UTF-8. depuisNatif decodes strictly through longueurSequence and escapes what it refuses, along
 * with backslashes; versNatif turns these escapes back into bytes and encodes the rest. The two
 * must agree on the escape range, or names read from a directory could no longer be opened.
 */
#include "systeme/nomsnatifs.h"

namespace brivelle {

namespace {

constexpr char16_t DebutEchappement = 0xDC00;
constexpr char16_t BarreInverse = DebutEchappement + '\\';

bool estSuite(unsigned char octet) {
    return (octet & 0xC0) == 0x80;
}

// Length of the valid UTF-8 sequence at position i, or 0 if the byte there does not start one.
int longueurSequence(const unsigned char* p, qsizetype reste, char32_t& point) {
    const unsigned char c = p[0];
    if (c < 0x80) {
        point = c;
        return 1;
    }
    int longueur = 0;
    // The smallest code point that needs this length. C0 AF would decode to 0x2F, below 0x80, and
    // is refused: re-encoding it would give one byte instead of two.
    char32_t minimum = 0;
    if ((c & 0xE0) == 0xC0) {
        longueur = 2;
        point = c & 0x1F;
        minimum = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        longueur = 3;
        point = c & 0x0F;
        minimum = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        longueur = 4;
        point = c & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    // Checked before the continuation bytes are read, which could otherwise lie past the end.
    if (reste < longueur)
        return 0;
    for (int k = 1; k < longueur; ++k) {
        if (!estSuite(p[k]))
            return 0;
        point = (point << 6) | (p[k] & 0x3F);
    }
    // Encoded surrogates are refused too: ED B2 80 would decode to U+DC80, the escape of the lone
    // byte 80.
    if (point < minimum || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return 0;
    return longueur;
}

} // namespace

QString depuisNatif(const QByteArray& octets) {
    const auto* p = reinterpret_cast<const unsigned char*>(octets.constData());
    const qsizetype n = octets.size();
    QString texte;
    texte.reserve(n);
    qsizetype i = 0;
    while (i < n) {
        char32_t point = 0;
        const int longueur = longueurSequence(p + i, n - i, point);
        // Only one byte is escaped, and decoding resumes at the next: E9 74 gives U+DCE9 then "t".
        if (longueur == 0 || p[i] == '\\') {
            texte.append(QChar(char16_t(DebutEchappement + p[i])));
            ++i;
            continue;
        }
        if (point >= 0x10000) {
            texte.append(QChar(QChar::highSurrogate(point)));
            texte.append(QChar(QChar::lowSurrogate(point)));
        } else {
            texte.append(QChar(char16_t(point)));
        }
        i += longueur;
    }
    return texte;
}

QByteArray versNatif(const QString& texte) {
    QByteArray octets;
    // Three bytes per unit is the most needed; a surrogate pair takes four for two units.
    octets.reserve(texte.size() * 3);
    const qsizetype n = texte.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = texte.at(i).unicode();
        if ((c >= DebutEchappement + 0x80 && c <= DebutEchappement + 0xFF) || c == BarreInverse) {
            octets.append(char(c - DebutEchappement));
            continue;
        }
        char32_t point = c;
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(texte.at(i + 1).unicode())) {
            point = QChar::surrogateToUcs4(c, texte.at(i + 1).unicode());
            // Skips the low half, which could look like an escape: U+1F480 is D83D DC80.
            ++i;
        } else if (QChar::isSurrogate(c)) {
            // A lone surrogate outside the escapes has no byte to return to; depuisNatif never
            // produces one.
            octets.append('?');
            continue;
        }
        if (point < 0x80) {
            octets.append(char(point));
        } else if (point < 0x800) {
            octets.append(char(0xC0 | (point >> 6)));
            octets.append(char(0x80 | (point & 0x3F)));
        } else if (point < 0x10000) {
            octets.append(char(0xE0 | (point >> 12)));
            octets.append(char(0x80 | ((point >> 6) & 0x3F)));
            octets.append(char(0x80 | (point & 0x3F)));
        } else {
            octets.append(char(0xF0 | (point >> 18)));
            octets.append(char(0x80 | ((point >> 12) & 0x3F)));
            octets.append(char(0x80 | ((point >> 6) & 0x3F)));
            octets.append(char(0x80 | (point & 0x3F)));
        }
    }
    return octets;
}

} // namespace brivelle
