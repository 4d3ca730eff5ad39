#pragma once
// Chains of typed values as the CAD platform's result buffers carry them:
// values of the system's own types appended under a group code, found, read
// and overwritten by code and occurrence, group codes converted to value
// types, elements inserted and deleted, the chain measured and formatted.
//
// The CAD platform is not linked here, so the record is our own. Unlike the
// platform's record, each one also knows the kind of value it holds
// (`valtype`), set whenever the value is set: freeing and reading go by the
// value held, never by the group code, so a code change can neither free a
// number's bits as a pointer nor leak a text.
#include <cstdint>

#include <base/HovedObjekt.h>
#include <base/basetypes_export.h>

// Value-type codes.
enum : int16_t {
  RTNONE = 5000,  // no value (also the held kind of -3 and 5021)
  RTREAL = 5001,
  RTPOINT = 5002,
  RTSHORT = 5003,
  RTSTR = 5005,
  RTENAME = 5006,
  RT3DPOINT = 5009,
  RTLONG = 5010,
  RTT = 5021,
  RTDXF0 = -3  // start of extended data; carries no value
};

union resval_u {
  double rreal;
  double rpoint[3];
  int16_t rint;
  char* rstring;  // from dr_get_mem/dr_strdup; owned by the record
  int32_t rlname[2];
  int32_t rlong;
};

struct resbuf {
  resbuf* rbnext;
  int16_t restype;  // value-type code or DXF group code
  int16_t valtype;  // kind held: RTNONE, RTREAL, RTPOINT, RTSHORT, RTSTR, RTENAME, RTLONG
  resval_u resval;
};

class DT_Double;
class DT_Int;
class DT_Longint;
class DT_Punkt;
class Streng;

class BASETYPES_API CqResBuffer : public HovedObjekt {
 public:
  explicit CqResBuffer(resbuf* chain = nullptr, int autoSlett = 1);
  CqResBuffer(const CqResBuffer&) = delete;
  CqResBuffer& operator=(const CqResBuffer&) = delete;
  ~CqResBuffer() override;

  // Writes the text of every buffer through Printf; 0.
  virtual int EditInDialog(const char* title);  // slot 16

 protected:
  // Appends the chain, which the list takes as its own; 0 for NULL.
  virtual int AddResBuffer(resbuf* chain);  // slot 17

 public:
  // -1 reads; 0 or 1 sets; returns the flag.
  int AutoSlett(int value = -1);
  // Links a foreign chain behind the list without owning it.
  int AddLink(resbuf* chain);
  int AddLink(CqResBuffer* other);
  int Add(resbuf* chain);
  // Moves the other list's chain in; deletes the other object when asked.
  int Add(CqResBuffer* other, int deleteOther);
  int AddCopyOf(resbuf* chain);
  int AddCopyOf(CqResBuffer* other);

  // One buffer under code with the value.
  int Add(int code);
  int Add(int code, double value);
  int Add(int code, const DT_Double* value);
  int Add(int code, const double point[3]);
  int Add(int code, const DT_Punkt* point);
  int Add(int code, int value);  // short: the low 16 bits
  int Add(int code, const DT_Int* value);
  int Add(int code, const char* text);
  int Add(int code, const Streng* text);
  int Add(int code, const int32_t ename[2]);
  int Add(int code, const DT_Longint* value);

  // 0: the last buffer, n the n-th from 1; NULL past the end.
  resbuf* Get(unsigned short n);
  // The n-th buffer (from 1) with the code, from start or the head.
  resbuf* GetKode(int code, int n = 1, resbuf* start = nullptr);
  int Exist(int code, CqResBuffer* out = nullptr);
  int Exist(int code, const Streng* text, int mode, CqResBuffer* out = nullptr);
  unsigned short Lengde();
  // The value type of the buffer's code; 0 (with a message) when unknown.
  int GetResType(const resbuf* rb);
  // The value type of a code without any message; 0 when unknown.
  static int ResTypeOf(int code);
  int SizeInBytes(resbuf* start, int32_t* size, int align, int all);

  // Reading by code: 0 for a missing object, no such buffer, or a buffer
  // that holds another kind of value (code -5).
  int Get(int code, DT_Double* value, int n = 1);
  int Get(int code, DT_Punkt* value, int n = 1);
  int Get(int code, DT_Int* value, int n = 1);
  int Get(int code, Streng* value, int n = 1);
  int Get(int code, int32_t ename[2], int n = 1);
  int Get(int code, DT_Longint* value, int n = 1);

  // Writing by code: the n-th buffer's value is replaced (the old one freed
  // by its kind); none and add set: appended.
  int Set(int code, double value, int n = 1, int add = 0);
  int Set(int code, const DT_Double* value, int n = 1, int add = 0);
  int Set(int code, const DT_Punkt* value, int n = 1, int add = 0);
  int Set(int code, int value, int n = 1, int add = 0);
  int Set(int code, const DT_Int* value, int n = 1, int add = 0);
  int Set(int code, const char* text, int n = 1, int add = 0);
  int Set(int code, const Streng* text, int n = 1, int add = 0);
  int Set(int code, const int32_t ename[2], int n = 1, int add = 0);
  int Set(int code, const DT_Longint* value, int n = 1, int add = 0);

  // A new code whose value type differs from the value held converts the
  // value between real, short and long, and is refused (code -5) for any
  // other pair; a code of unknown type keeps the value as it is.
  int ChangeCode(int oldCode, int newCode, resbuf* rb = nullptr);
  int ChangeAllCodes(int oldCode, int newCode, resbuf* start = nullptr);
  int ChangeDXFtoRTCodes();
  int ChangeType(int code, int newCode, int n = 1, int reset = 0);
  int InsertElement(int type, HovedObjekt* object, int code, int position);
  int Delete(int code, int n = 1);
  int DeleteElement(int position);
  int SlettListen(resbuf* from = nullptr);

  int GetRbAsString(const resbuf* rb, Streng* out, int flag = 0);
  int GetRbAsString(int n, Streng* out, int flag = 0);

  resbuf* Forste() const { return m_head; }
  resbuf* Siste() const { return m_last; }

 private:
  // Takes the borrowed buffers out of the chain (restoring the foreign
  // chains' ends), leaving only the list's own buffers.
  void KuttLaant();
  bool IListen(const resbuf* rb) const;
  void Unlink(resbuf* rb, resbuf* before);
  // Sets the n-th buffer with code to the value held by v (a text is
  // copied); none and add set: appends a new one. 0 when neither.
  int SetValue(int code, int n, int add, const resbuf& v);
  int AddValue(int code, const resbuf& v);

  resbuf* m_head;
  resbuf* m_last;
  resbuf* m_linkPoint;
  int m_autoSlett;
  // The end of the foreign chain linked last; own buffers appended after it
  // are cut off it again before anything is freed.
  resbuf* m_laantSlutt;
  // The whole chain is borrowed (AddLink on an empty list): SlettListen
  // forgets it and frees nothing.
  bool m_alleLaant;
};

extern "C" {
// One buffer with the code, no next link and a zero value of the code's kind.
BASETYPES_API resbuf* WINQDS00_newrb(int code);
// Frees the chain from rb on; a text is freed when the record holds one.
BASETYPES_API int WINQDS00_relrb(resbuf* rb);
}
