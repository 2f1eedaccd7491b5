/*
 * Works by plain replacement on a copy: only an ordinary space already typed is changed, so "a:b"
 * stays and nothing is added.
 */
#include "terminal/typographie.h"

namespace brivelle {

QString typographie(const QString& texte) {
    const QString insecable(QChar(0x00a0));
    QString resultat = texte;
    for (const char16_t signe : {u':', u';', u'!', u'?', u'»'})
        resultat.replace(QLatin1Char(' ') + QString(QChar(signe)), insecable + QChar(signe));
    resultat.replace(QStringLiteral("« "), QStringLiteral("«") + insecable);
    return resultat;
}

} // namespace brivelle
