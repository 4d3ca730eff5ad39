#pragma once
// The value types: DT_Double (tolerance comparisons, rounding), DT_Int,
// DT_Longint, DT_Float, DT_DoubleInt and their abstract bases.
#include <cstdint>

#include <base/DataType.h>
#include <base/basetypes_export.h>

class Streng;

// Abstract number.
class BASETYPES_API DT_Tall : public DataType {
 public:
  DT_Tall();
  ~DT_Tall() override;
  // Not for use: shows its error text, 0.
  virtual int Init(const char* text);  // slot 17
  // Not for use: shows its error text, "DT_Tall=NULL".
  virtual char* SomChar(const char* format = nullptr);  // slot 18
  // NULL: code -1 and 0; otherwise slot 17 with the string's text.
  int Init(const Streng* text);
};

// Base of the integer numbers.
class BASETYPES_API DT_Heltall : public DT_Tall {
 public:
  DT_Heltall();
  ~DT_Heltall() override;
};

class BASETYPES_API DT_Int : public DT_Heltall {
 public:
  DT_Int(int value);
  DT_Int(const DT_Int* other = nullptr);
  ~DT_Int() override;

  using DT_Tall::Init;
  int Init(const char* text) override;                   // atoi; NULL: code -1, 0
  char* SomChar(const char* format = nullptr) override;  // "%d" by default

  int Get() const { return m_value; }
  int Init(int value);
  int Init(const DT_Int* other);
  int InitRel(int value);
  int InitRel(const DT_Int* other);
  // Reads the value through the host API (an IO_Enhet).
  int Les(const char* prompt, int showCurrent = 0);

 private:
  int m_value;
};

// Win32 long: 32 bits.
class BASETYPES_API DT_Longint : public DT_Heltall {
 public:
  DT_Longint(int32_t value);
  DT_Longint(const DT_Longint* other = nullptr);
  ~DT_Longint() override;

  using DT_Tall::Init;
  int Init(const char* text) override;                   // atol; NULL: code -1, 0
  char* SomChar(const char* format = nullptr) override;  // "%ld" by default (passed as long)

  int32_t Get() const { return m_value; }
  int Init(int32_t value);
  int Init(const DT_Longint* other);
  int InitRel(int32_t value);
  int InitRel(const DT_Longint* other);
  // Not implemented: a message, 1.
  int Les(const char* prompt, int showCurrent = 0);

 private:
  int32_t m_value;
};

// Base of the decimal numbers: the number of decimals shown.
class BASETYPES_API DT_Desimaltall : public DT_Tall {
 public:
  DT_Desimaltall();
  DT_Desimaltall(const DT_Desimaltall& other) = default;
  DT_Desimaltall& operator=(const DT_Desimaltall& other) = default;
  ~DT_Desimaltall() override;
  // 0 to 255 sets; any other count only reads. Returns the decimals shown.
  int AntDesimalerSomVises(int count = -1);

 protected:
  int m_desimaler;
};

class BASETYPES_API DT_Double : public DT_Desimaltall {
 public:
  DT_Double(double value);
  DT_Double(int value);                         // so that DT_Double(0) is not ambiguous
  DT_Double(const DT_Double* other = nullptr);  // decimals shown: 2
  DT_Double(const DT_Double& other) = default;
  DT_Double& operator=(const DT_Double& other) = default;
  ~DT_Double() override;

  using DT_Tall::Init;
  int Init(const char* text) override;  // slot 17: the text's number; NULL: code -1, 0
  char* SomChar(const char* format = nullptr) override;                  // slot 18
  virtual int SnuFortegn(int mode);                                      // slot 19
  virtual int Lik(const DT_Double* other, double tolerance);             // slot 20
  virtual int Lik(double x, double tolerance);                           // slot 21
  virtual int StorreEllerLik(const DT_Double* other, double tolerance);  // slot 22
  virtual int StorreEllerLik(double x, double tolerance);                // slot 23
  virtual int MindreEllerLik(const DT_Double* other, double tolerance);  // slot 24
  virtual int MindreEllerLik(double x, double tolerance);                // slot 25
  virtual int StorreEnn(const DT_Double* other, double tolerance);       // slot 26
  virtual int StorreEnn(double x, double tolerance);                     // slot 27
  virtual int MindreEnn(const DT_Double* other, double tolerance);       // slot 28
  virtual int MindreEnn(double x, double tolerance);                     // slot 29
  // Rounds to a multiple of step: mode 1 down, 0 up, 1e-6 step units slack.
  virtual int RundAv(double step, int mode);  // slot 30

  double Get() const { return m_value; }
  double Abs() const;
  // The value as a float; values beyond the float range give the largest
  // float of their sign.
  float SomFloat() const;
  int Init(double value);
  int Init(int value) { return Init(static_cast<double>(value)); }
  int Init(const DT_Double* other);
  int InitRel(double value);
  int InitRel(const DT_Double* other);
  int InitMult(double value);
  int InitMult(const DT_Double* other);
  // Divisor exactly 0: code -1, 0. NULL object: code -2, 0.
  int InitDiv(double value);
  int InitDiv(const DT_Double* other);
  // 0 when Lik holds; otherwise 1 when the value is greater, else -1.
  int CompareWith(double x, double tolerance);
  int CompareWith(const DT_Double* other, double tolerance);
  // Whole part and fraction of the value (1e-9 closeness to a whole number);
  // set != 0 first makes x the value.
  double Quotient(double x, int set);
  double Quotient(const DT_Double* other);
  double Remainder(double x, int set);
  double Remainder(const DT_Double* other);
  // Number of significant decimals of the "%f" form.
  int Decimals();
  // Reads the value through the host API (an IO_Enhet).
  int Les(const char* prompt, int showCurrent = 0);

 private:
  double m_value;
};

class BASETYPES_API DT_Float : public DT_Desimaltall {
 public:
  DT_Float(float value);
  DT_Float(const DT_Float* other = nullptr);
  ~DT_Float() override;

  using DT_Tall::Init;
  int Init(const char* text) override;                   // the number as a float; NULL: code -1, 0
  char* SomChar(const char* format = nullptr) override;  // "%f" by default

  float Get() const { return m_value; }
  int Init(float value);
  int Init(const DT_Float* other);
  int InitRel(float value);
  int InitRel(const DT_Float* other);
  // Not implemented: a message, 0.
  int Les(const char* prompt, int showCurrent = 0);

 private:
  float m_value;
};

// A DT_Double with an integer.
class BASETYPES_API DT_DoubleInt : public DT_Double {
 public:
  DT_DoubleInt(double value, int number);
  DT_DoubleInt(const DT_Double* other = nullptr, int number = 0);
  ~DT_DoubleInt() override;
  DT_Int& Int() { return m_int; }

 private:
  DT_Int m_int;
};
