#include "impression/texte/pagecode.h"

#include <QStringDecoder>

#include <iconv.h>

namespace brivelle {

namespace {

const char* nomIconv(PageCode page) {
    switch (page) {
    case PageCode::Dos850:
        return "CP850";
    case PageCode::Dos437:
        return "CP437";
    case PageCode::Utf8:
    case PageCode::Windows1252:
        break;
    }
    return "WINDOWS-1252";
}

// Each byte through iconv. A byte the code page leaves undefined (0x81 in Windows-1252) keeps its own value,
// a C1 control, which the page then shows as such instead of dropping it.
std::array<char16_t, 256> tableDe(PageCode page) {
    std::array<char16_t, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[i] = char16_t(i);
    const iconv_t conversion = ::iconv_open("UTF-16LE", nomIconv(page));
    // Without a converter each byte keeps its own value, so the text reads as Latin-1.
    if (conversion == iconv_t(-1))
        return table;
    for (int i = 0; i < 256; ++i) {
        char octet = char(i);
        char sortie[8] = {};
        char* entree = &octet;
        char* ecrit = sortie;
        size_t resteEntree = 1;
        size_t resteSortie = sizeof sortie;
        ::iconv(conversion, nullptr, nullptr, nullptr, nullptr);
        // Only a result of one UTF-16 unit is taken, low byte first: 0x80 in Windows-1252 comes
        // out as AC 20, so 0x20AC, the euro sign.
        if (::iconv(conversion, &entree, &resteEntree, &ecrit, &resteSortie) != size_t(-1) &&
            sizeof sortie - resteSortie == 2)
            table[i] = char16_t(uchar(sortie[0]) | uchar(sortie[1]) << 8);
    }
    ::iconv_close(conversion);
    return table;
}

QString parTable(QByteArrayView octets, const std::array<char16_t, 256>& table) {
    QString texte(octets.size(), Qt::Uninitialized);
    char16_t* sortie = reinterpret_cast<char16_t*>(texte.data());
    for (const char octet : octets)
        *sortie++ = table[uchar(octet)];
    return texte;
}

bool ascii(QByteArrayView octets) {
    for (const char octet : octets)
        if (uchar(octet) >= 0x80)
            return false;
    return true;
}

} // namespace

QString valeurPageCode(PageCode page) {
    switch (page) {
    case PageCode::Utf8:
        return QStringLiteral("UTF-8");
    case PageCode::Windows1252:
        return QStringLiteral("1252");
    case PageCode::Dos850:
        return QStringLiteral("850");
    case PageCode::Dos437:
        return QStringLiteral("437");
    }
    return QString();
}

// Case and surrounding blanks do not count, so " utf-8 " finds Utf8; an unknown value gives
// nullopt.
std::optional<PageCode> pageCodeDepuis(const QString& valeur) {
    for (const PageCode page : ToutesLesPagesCode)
        if (valeur.trimmed().compare(valeurPageCode(page), Qt::CaseInsensitive) == 0)
            return page;
    return std::nullopt;
}

QString nomPageCode(PageCode page) {
    switch (page) {
    case PageCode::Utf8:
        return QStringLiteral("UTF-8 (sinon Windows-1252)");
    case PageCode::Windows1252:
        return QStringLiteral("Windows-1252 (Europe de l'Ouest)");
    case PageCode::Dos850:
        return QStringLiteral("850 (DOS, Europe de l'Ouest)");
    case PageCode::Dos437:
        return QStringLiteral("437 (DOS, États-Unis)");
    }
    return QString();
}

Decodeur::Decodeur(PageCode page) : page_(page), table_(tableDe(page)) {}

// A tree of sources often mixes files of two eras, and even lines of both in one file: a line is read in the
// code page of its era, UTF-8 when its bytes are valid UTF-8, the single-byte page otherwise. A line of
// single-byte text is seldom valid UTF-8 by chance: a lead byte must be followed by exactly its continuation
// bytes. Windows-1252 asked for explicitly is read as such.
QString Decodeur::decode(QByteArrayView octets) const {
    if (page_ == PageCode::Windows1252)
        return parTable(octets, table_);
    if (ascii(octets))
        return page_ == PageCode::Utf8 ? QString::fromLatin1(octets) : parTable(octets, table_);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texte = utf8(octets);
    if (utf8.hasError())
        return parTable(octets, table_);
    return texte;
}

// The pieces of a line valid UTF-8 are valid UTF-8 each (they never split a character); a piece of any other
// line reads in the single-byte page even if it happens to be valid UTF-8 on its own.
QString Decodeur::decode(QByteArrayView octets, bool ligneUtf8) const {
    return ligneUtf8 ? decode(octets) : parTable(octets, table_);
}

bool Decodeur::estUtf8(QByteArrayView octets) {
    if (ascii(octets))
        return true;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString texte = utf8(octets);
    return !utf8.hasError();
}

} // namespace brivelle
