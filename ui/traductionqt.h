#pragma once

class QCoreApplication;

namespace brivelle {

// Qt's own texts (standard buttons, context menus) in French, like the rest of Brivelle.
void installeTraductionQt(QCoreApplication& application);

} // namespace brivelle
