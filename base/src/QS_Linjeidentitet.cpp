/*
 * A string that starts as "Udefinert" and ignores its constructor argument; both list methods
 * return 0.
 */
#include <base/QS_Linjeidentitet.h>

QS_Linjeidentitet::QS_Linjeidentitet(Streng*) : Streng("Udefinert") {}

QS_Linjeidentitet::~QS_Linjeidentitet() = default;

int QS_Linjeidentitet::SetAktivIZELP() { return 0; }

int QS_Linjeidentitet::InitFraListe() { return 0; }
