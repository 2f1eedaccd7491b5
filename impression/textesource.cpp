/*
 * Rewrites a line character by character, taking the length already written as the current column,
 * which holds because each character written fills one place.
 */
#include "textesource.h"

namespace brivelle {

namespace {

constexpr int LargeurTabulation = 8;

} // namespace

QString LigneVisible(QStringView ligne) {
    QString visible;
    visible.reserve(ligne.size() + 8);
    for (const QChar c : ligne) {
        const char16_t code = c.unicode();
        if (code == u'\t') {
            // At column 3 this adds 5 blanks; at column 8, a full 8.
            visible.append(QString(LargeurTabulation - visible.size() % LargeurTabulation, QLatin1Char(' ')));
        } else if (code < 0x20 || code == 0x7F) {
            visible.append(QLatin1Char('^'));
            visible.append(QChar(code == 0x7F ? u'?' : char16_t(code + 0x40)));
        } else {
            visible.append(c);
        }
    }
    return visible;
}

} // namespace brivelle
