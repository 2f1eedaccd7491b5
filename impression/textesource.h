#pragma once

#include <QString>
#include <QStringView>

namespace brivelle {

// One line (form feeds already taken out) as it is printed: tabs expanded to the next multiple of 8 columns
// and every other control character shown as ^A ... ^_ (DEL as ^?), so that nothing invisible moves the text.
QString LigneVisible(QStringView ligne);

} // namespace brivelle
