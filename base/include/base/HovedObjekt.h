#pragma once
// The main object base: object counters, error codes, numbered texts from
// the host API and writing itself out. Payload type of every list.
#include <cstdint>

#include <base/CqBaseClass.h>
#include <base/basetypes_export.h>

class IO_Enhet;

class BASETYPES_API HovedObjekt : public CqBaseClass {
 public:
  HovedObjekt();
  // A copy is a new object for the counters.
  HovedObjekt(const HovedObjekt& other);
  HovedObjekt& operator=(const HovedObjekt& other) = default;
  ~HovedObjekt() override;

  virtual int KlasseType() const;          // slot 10: 0
  virtual const char* KlasseNavn() const;  // slot 11: "HovedObjekt"
  // The process-wide debug word (DebugFuncMode).
  virtual int32_t DebugMode(int32_t value = -1);  // slot 12
  // The host's text for the number; the default text when the host's text
  // does not fit the default as a printf format (FormatConversionsMatch).
  virtual const char* GetTekstNr(int32_t number, const char* defaultText);  // slot 13
  virtual int SkrivUtObj();                                                 // slot 14: 1
  // One line from the host API into buffer (512 characters).
  virtual int LesCharStreng(char* buffer);  // slot 15

  // API with the same argument, as an IO_Enhet; NULL when the host API is
  // not an IO_Enhet.
  IO_Enhet* IOEnhet(IO_Enhet* api = nullptr);
  // ErrCode through its slot: 0 for every code but -9999, which reads.
  int ErrorKode(int code = -9999);
  // Formats and shows an error box captioned "Message"; always 0.
  int Error1(const char* format, ...) __attribute__((format(printf, 2, 3)));
  int Error2(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void VisObjektTellere();
  // 1 when the counters are equal; otherwise shows them, stores -1, 0.
  int VisMsgHvisObjektTellereUlike(const char* userText);
  static void NullstillObjektTellere();
  // The two process-wide counters (for checks and tests).
  static int32_t ObjekterOpprettet();
  static int32_t ObjekterSlettet();
};
