/*
 * Turns a path typed on the command line into an absolute one, in drive form or native form.
 * formeLecteur picks the route, and a native argument is first made absolute against the working
 * directory. No failure is reported here: it comes back as the unresolved text or an empty value,
 * for the caller to handle.
 */
#include "terminal/chemins.h"

#include "settings/configuration.h"
#include "systeme/lecteurs.h"
#include "systeme/nomsnatifs.h"

#include <QChar>

#include <cerrno>
#include <unistd.h>

namespace brivelle {

namespace {

// The letter must be ASCII, so a byte of a multibyte character does not pass for a drive. "a:b" is
// read as drive form, "./a:b" as native.
bool formeLecteur(const QByteArray& argument) {
    return argument.size() >= 2 && argument.at(1) == ':' && QChar::isLetter(char16_t(argument.at(0))) &&
           uchar(argument.at(0)) < 0x80;
}

// The typed bytes as a drive-form path: a byte that is not UTF-8 is kept the way names keep it, and each
// backslash stays the separator it is in that form.
QString texteFormeLecteur(const QByteArray& argument) {
    QString texte = depuisNatif(argument);
    texte.replace(QChar(char16_t(0xDC00 + '\\')), QLatin1Char('\\'));
    return texte;
}

QByteArray repertoireDeTravail() {
    QByteArray tampon(4096, '\0');
    while (::getcwd(tampon.data(), size_t(tampon.size())) == nullptr) {
        // Only ERANGE means the buffer is too small; retrying on another error, such as a removed
        // working directory, could loop forever.
        if (errno != ERANGE)
            return QByteArrayLiteral("/");
        tampon.resize(tampon.size() * 2);
    }
    // Built from the C string, so the unused end of the buffer is dropped.
    return QByteArray(tampon.constData());
}

QByteArray absoluNatif(const QByteArray& argument) {
    if (argument.startsWith('/'))
        return argument;
    QByteArray repertoire = repertoireDeTravail();
    if (!repertoire.endsWith('/'))
        repertoire += '/';
    return repertoire + argument;
}

} // namespace

QString cheminDeLaLigne(const QByteArray& argument) {
    QString chemin;
    if (formeLecteur(argument)) {
        chemin = texteFormeLecteur(argument);
    } else {
        const std::optional<QString> depuisSysteme = cheminDepuisNatif(absoluNatif(argument));
        if (!depuisSysteme)
            return texteFormeLecteur(argument);
        chemin = *depuisSysteme;
    }
    return cheminAbsolu(chemin).value_or(chemin);
}

QByteArray cheminNatifDeLaLigne(const QByteArray& argument) {
    if (!formeLecteur(argument))
        return absoluNatif(argument);
    return cheminNatif(texteFormeLecteur(argument)).value_or(QByteArray());
}

// Only the first path counts; a setting that cannot be made absolute is returned as stored.
QString repertoireDe(const QList<QByteArray>& chemins, TypeSource type) {
    if (!chemins.isEmpty())
        return cheminDeLaLigne(chemins.first());
    const QString reglage = configuration().repertoireSource[type];
    return cheminAbsolu(reglage).value_or(reglage);
}

} // namespace brivelle
