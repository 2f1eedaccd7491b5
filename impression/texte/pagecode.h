#pragma once

#include <QByteArrayView>
#include <QString>

#include <array>
#include <optional>

namespace brivelle {

// The code page a kind's sources are read in. Utf8 reads each line as UTF-8 when it is valid UTF-8 and as
// Windows-1252 otherwise, so that a file of the Windows years still prints right; the DOS pages, the other
// way round, read a line that is valid UTF-8 and not plain ASCII as UTF-8, so that a file edited since
// prints right too. Windows-1252 reads every line in Windows-1252.
enum class PageCode { Utf8, Windows1252, Dos850, Dos437 };

inline constexpr std::array<PageCode, 4> ToutesLesPagesCode = {PageCode::Utf8, PageCode::Windows1252,
                                                               PageCode::Dos850, PageCode::Dos437};

// "UTF-8", "1252", "850", "437": the value kept in brivelle.ini.
QString valeurPageCode(PageCode page);
std::optional<PageCode> pageCodeDepuis(const QString& valeur);
// As the preview offers it: "850 (DOS, Europe de l'Ouest)".
QString nomPageCode(PageCode page);

// Turns the bytes of one line into text. The single-byte code pages are read through iconv, once, into a
// table of their 256 characters.
class Decodeur {
public:
    explicit Decodeur(PageCode page);
    QString decode(QByteArrayView octets) const;
    // A piece of a line too long to be read at once: `ligneUtf8` says whether the whole line is valid UTF-8,
    // so that all its pieces are read one way.
    QString decode(QByteArrayView octets, bool ligneUtf8) const;
    // Valid UTF-8 (plain ASCII is).
    static bool estUtf8(QByteArrayView octets);

private:
    PageCode page_;
    std::array<char16_t, 256> table_{}; // for Utf8, Windows-1252: the lines that are not UTF-8
};

} // namespace brivelle
