#pragma once
// QS_Linjeidentitet: the identity of a line as a text ("Udefinert").
#include <base/Streng.h>
#include <base/basetypes_export.h>

class BASETYPES_API QS_Linjeidentitet : public Streng {
 public:
  // The argument is not used: every identity starts as "Udefinert".
  QS_Linjeidentitet(Streng* tekst = nullptr);
  ~QS_Linjeidentitet() override;
  virtual int SetAktivIZELP();  // slot 20: 0
  virtual int InitFraListe();   // slot 21: 0
};
