/*
 * Gives a progress dialog owned by the caller its name, title, modality, delay and closing
 * behaviour; range, label and values are left to the caller.
 */
#include "fenetreprogression.h"

#include "systeme/rapporteur.h"

namespace brivelle {

void prepareFenetreProgression(QProgressDialog& fenetre, const QString& nomObjet, Qt::WindowModality modalite,
                               int delaiMs) {
    fenetre.setObjectName(nomObjet);
    fenetre.setWindowTitle(TitreProgramme);
    fenetre.setWindowModality(modalite);
    fenetre.setMinimumDuration(delaiMs);
    fenetre.setAutoClose(false);
    fenetre.setAutoReset(false);
}

} // namespace brivelle
