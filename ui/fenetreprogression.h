#pragma once

#include <QProgressDialog>

namespace brivelle {

// A progress window of the program: its title, modal as asked, shown once `delaiMs` have passed, and never
// closed or reset by reaching its end (the caller says when the work is over).
void prepareFenetreProgression(QProgressDialog& fenetre, const QString& nomObjet, Qt::WindowModality modalite,
                               int delaiMs);

} // namespace brivelle
