/*
 * Keeps a singly linked chain of resbuf buffers, each tagged with a code whose value type
 * ResTypeOf derives from the code's range, and lets callers add, find, read, set, recode and
 * delete elements. A buffer's valtype records the kind of value it holds, falling back on its code
 * when unset, so values are freed, copied and converted by kind. The list tracks its head and last
 * buffer; chains joined by AddLink are borrowed, and m_linkPoint, m_laantSlutt and m_alleLaant
 * mark them so KuttLaant can detach them before the list's own buffers are freed or handed on.
 * Values always go into fresh buffers through AddValue, with texts duplicated, so callers keep
 * their own arguments.
 */
#include <base/CqResBuffer.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <base/DT_Double.h>
#include <base/DT_Punkt.h>
#include <base/Streng.h>
#include <base/WinQds.h>
#include <platform/msgbox.h>

namespace {

// The kind of value that a value type carries.
int16_t KindOfType(int type) {
  // RT3DPOINT folds into RTPOINT; RTT and every unlisted type carry no value (RTNONE).
  switch (type) {
    case RTREAL:
      return RTREAL;
    case RTPOINT:
    case RT3DPOINT:
      return RTPOINT;
    case RTSHORT:
      return RTSHORT;
    case RTSTR:
      return RTSTR;
    case RTENAME:
      return RTENAME;
    case RTLONG:
      return RTLONG;
    default:
      return RTNONE;
  }
}

// The kind of value a buffer holds. A buffer made the platform's way leaves
// the kind unset (0): its code then says what it holds.
int16_t KindOf(const resbuf* rb) {
  // Example: valtype 0 and restype 40 give ResTypeOf(40) = RTREAL, so the buffer is read as a
  // real.
  return rb->valtype != 0 ? rb->valtype : KindOfType(CqResBuffer::ResTypeOf(rb->restype));
}

void FreeValue(resbuf* rb) {
  // Only a text owns memory. Zeroing the union leaves a null text, so a second call frees nothing.
  if (KindOf(rb) == RTSTR && rb->resval.rstring) dr_free_mem(rb->resval.rstring);
  std::memset(&rb->resval, 0, sizeof rb->resval);
}

bool IsNumeric(int16_t k) { return k == RTREAL || k == RTSHORT || k == RTLONG; }

double NumericValue(const resbuf* rb) {
  switch (KindOf(rb)) {
    case RTREAL:
      return rb->resval.rreal;
    case RTSHORT:
      return rb->resval.rint;
    default:
      // RTLONG lands here; the only caller checks IsNumeric on both kinds first.
      return rb->resval.rlong;
  }
}

// Whole numbers from a real: truncated towards zero, held within the range
// of the target, NaN as 0.
int32_t Clamp(double v, double lo, double hi) {
  // Example: 40000.7 for a short gives 32767, and -3.9 gives -3, because the cast truncates after
  // the range check.
  if (std::isnan(v)) return 0;
  if (v < lo) v = lo;
  if (v > hi) v = hi;
  return static_cast<int32_t>(v);
}

// Makes the value held fit the value type of newCode. A code of unknown type
// keeps the value as it is; a buffer without a value takes a zero value of
// the new kind; real, short and long convert into each other. Any other
// change of kind is refused (false) and nothing changes.
bool AdaptValue(resbuf* rb, int newCode) {
  const int type = CqResBuffer::ResTypeOf(newCode);
  // An unknown code (type 0) asks for no particular kind.
  if (type == 0) return true;
  const int16_t kind = KindOfType(type);
  const int16_t held = KindOf(rb);
  if (kind == held) {
    rb->valtype = kind;
    return true;
  }
  // A buffer without a value, such as one made by Add(code) for an RTT code, simply takes the new
  // kind.
  if (held == RTNONE) {
    std::memset(&rb->resval, 0, sizeof rb->resval);
    rb->valtype = kind;
    return true;
  }
  // Example: a text under a real code is refused, since text and point values have no numeric
  // form.
  if (!IsNumeric(kind) || !IsNumeric(held)) return false;
  const double v = NumericValue(rb);
  std::memset(&rb->resval, 0, sizeof rb->resval);
  // Example: real 3.7 to a short gives 3; long 70000 to a short gives 32767.
  if (kind == RTREAL)
    rb->resval.rreal = v;
  else if (kind == RTSHORT)
    rb->resval.rint = static_cast<int16_t>(Clamp(v, -32768.0, 32767.0));
  else
    rb->resval.rlong = Clamp(v, -2147483648.0, 2147483647.0);
  rb->valtype = kind;
  return true;
}

// Copies the value of src into dst (a text is duplicated). false when the
// copy of a text cannot be had; dst then holds no value.
bool CopyValue(resbuf* dst, const resbuf& src) {
  FreeValue(dst);
  // The destination takes the source's kind, whatever its own code asks for.
  dst->valtype = KindOf(&src);
  if (dst->valtype == RTSTR) {
    // A null text is kept as null with kind RTSTR; TextOf reads it as "".
    if (src.resval.rstring) {
      dst->resval.rstring = dr_strdup(src.resval.rstring);
      if (!dst->resval.rstring) {
        dst->valtype = RTNONE;
        return false;
      }
    }
    return true;
  }
  // The union is copied whole, so points and entity names come across complete.
  dst->resval = src.resval;
  return true;
}

// A carrier only: zeroed, with no code and no successor, and never linked into a list.
resbuf Value(int16_t kind) {
  resbuf v;
  std::memset(&v, 0, sizeof v);
  v.valtype = kind;
  return v;
}

resbuf RealValue(double d) {
  resbuf v = Value(RTREAL);
  v.resval.rreal = d;
  return v;
}

resbuf PointValue(const double p[3]) {
  resbuf v = Value(RTPOINT);
  for (int i = 0; i < 3; ++i) v.resval.rpoint[i] = p[i];
  return v;
}

resbuf ShortValue(int i) {
  resbuf v = Value(RTSHORT);
  // Keeps the low 16 bits instead of clamping: 70000 is 0x11170 and becomes 0x1170, which is 4464.
  v.resval.rint = static_cast<int16_t>(static_cast<uint16_t>(static_cast<unsigned>(i) & 0xFFFFu));
  return v;
}

resbuf TextValue(const char* t) {
  resbuf v = Value(RTSTR);
  // The carrier only points at the caller's text; CopyValue reads it and never frees it.
  v.resval.rstring = const_cast<char*>(t);  // copied when stored
  return v;
}

resbuf EnameValue(const int32_t e[2]) {
  resbuf v = Value(RTENAME);
  v.resval.rlname[0] = e[0];
  v.resval.rlname[1] = e[1];
  return v;
}

resbuf LongValue(int32_t l) {
  resbuf v = Value(RTLONG);
  v.resval.rlong = l;
  return v;
}

const char* TextOf(const resbuf* rb) {
  // Callers never get NULL: any value that is not a text, or a null text, gives "".
  return (KindOf(rb) == RTSTR && rb->resval.rstring) ? rb->resval.rstring : "";
}

}  // namespace

// ---------------------------------------------------------------------------
// Plain exports.

extern "C" resbuf* WINQDS00_newrb(int code) {
  // Allocated with dr_get_mem so that WINQDS00_relrb can release it with dr_free_mem.
  resbuf* rb = static_cast<resbuf*>(dr_get_mem(sizeof(resbuf)));
  if (!rb) {
    platform::MessageBox("WINQDS00_newrb failed. OUT OF MEMORY ?", "WINQDS00_newrb",
                         platform::MB_OK);
    return nullptr;
  }
  // Zeroing leaves rbnext null and the value empty; valtype comes from the code, so code 10 makes
  // an RTPOINT buffer.
  std::memset(rb, 0, sizeof *rb);
  rb->restype = static_cast<int16_t>(code);
  rb->valtype = KindOfType(CqResBuffer::ResTypeOf(code));
  return rb;
}

extern "C" int WINQDS00_relrb(resbuf* rb) {
  // Frees every buffer from rb to the end of its chain, each value by its kind; NULL frees nothing
  // and still returns 1.
  while (rb) {
    resbuf* next = rb->rbnext;
    FreeValue(rb);
    dr_free_mem(rb);
    rb = next;
  }
  return 1;
}

// ---------------------------------------------------------------------------

CqResBuffer::CqResBuffer(resbuf* chain, int autoSlett)
    : m_head(chain),
      m_last(chain),
      m_linkPoint(nullptr),
      m_autoSlett(autoSlett),
      m_laantSlutt(nullptr),
      m_alleLaant(false) {
  while (m_last && m_last->rbnext) m_last = m_last->rbnext;
}

// SlettListen cuts borrowed chains off first, so only the list's own buffers are freed; with
// neither flag set, the chain stays with whoever owns it.
CqResBuffer::~CqResBuffer() {
  // A list that borrowed its whole chain still frees what it appended.
  if (m_autoSlett || m_alleLaant) SlettListen();
}

int CqResBuffer::AutoSlett(int value) {
  // Any other value, such as -1, only reads the setting.
  if (value == 0 || value == 1) m_autoSlett = value;
  return m_autoSlett;
}

// Compares addresses from the head onward, borrowed buffers included.
bool CqResBuffer::IListen(const resbuf* rb) const {
  for (const resbuf* p = m_head; p; p = p->rbnext)
    if (p == rb) return true;
  return false;
}

int CqResBuffer::AddResBuffer(resbuf* chain) {
  if (!chain) return 0;
  // A chain already in the list would close a loop. Only the last buffer of
  // the list has no successor, so a single buffer is checked at once.
  if (chain->rbnext ? IListen(chain) : chain == m_last) return 0;
  if (!m_head)
    m_head = chain;
  else
    m_last->rbnext = chain;
  // The walk to the chain's end keeps m_last right when a chain of several buffers is added.
  m_last = chain;
  while (m_last->rbnext) m_last = m_last->rbnext;
  return 1;
}

int CqResBuffer::AddLink(resbuf* chain) {
  // Linking a chain that is already in the list would close a loop.
  if (!chain || IListen(chain)) return ErrCode(-1);
  // Into an empty list the whole chain is borrowed: autoSlett goes off, and m_alleLaant still
  // makes the destructor call SlettListen so that appended buffers are freed.
  if (!m_head) {
    m_head = chain;
    m_autoSlett = 0;
    m_alleLaant = true;
  } else {
    // m_linkPoint keeps the last own buffer before the first link; everything after it up to
    // m_laantSlutt counts as borrowed.
    if (!m_linkPoint) m_linkPoint = m_last;
    m_last->rbnext = chain;
  }
  m_last = chain;
  while (m_last->rbnext) m_last = m_last->rbnext;
  // Buffers appended after this go behind m_laantSlutt and count as the list's own.
  m_laantSlutt = m_last;
  return 1;
}

int CqResBuffer::AddLink(CqResBuffer* other) {
  if (!other) return ErrCode(-1);
  // The other list keeps its chain; this one only borrows it.
  return AddLink(other->m_head);
}

int CqResBuffer::Add(resbuf* chain) { return AddResBuffer(chain); }

int CqResBuffer::Add(CqResBuffer* other, int deleteOther) {
  if (!other || other == this) return 0;
  // Chains the other list borrowed are cut off first, so only buffers it owns move here.
  other->KuttLaant();
  resbuf* chain = other->m_head;
  // Emptied so that the other list's destructor frees none of the moved buffers.
  other->m_head = other->m_last = nullptr;
  if (chain) AddResBuffer(chain);
  // deleteOther is only for lists made with new.
  if (deleteOther) delete other;
  return 1;
}

int CqResBuffer::AddCopyOf(resbuf* chain) {
  if (!chain) return ErrCode(-1);
  // The buffers are listed first: the chain may be this list's own, which
  // grows while it is copied.
  std::vector<const resbuf*> src;
  for (const resbuf* p = chain; p; p = p->rbnext) src.push_back(p);
  for (const resbuf* p : src) {
    const int type = GetResType(p);
    // RTT and unknown codes stop the copy with code -2; buffers copied before stay in the list.
    if (type == 0 || type == RTT) return ErrCode(-2);
    if (!AddValue(p->restype, *p)) return 0;
  }
  return 1;
}

int CqResBuffer::AddCopyOf(CqResBuffer* other) {
  if (!other) return ErrCode(-1);
  return AddCopyOf(other->m_head);
}

int CqResBuffer::AddValue(int code, const resbuf& v) {
  // The new buffer takes the code; its value is copied by the carrier's kind.
  resbuf* rb = WINQDS00_newrb(code);
  if (!rb) return 0;
  if (!CopyValue(rb, v)) {
    // A failed text copy frees the fresh buffer, and the list is unchanged.
    WINQDS00_relrb(rb);
    return 0;
  }
  return AddResBuffer(rb);
}

int CqResBuffer::Add(int code) {
  // The buffer holds a zero value of the kind its code asks for.
  resbuf* rb = WINQDS00_newrb(code);
  if (!rb) return 0;
  return AddResBuffer(rb);
}
int CqResBuffer::Add(int code, double value) { return AddValue(code, RealValue(value)); }
int CqResBuffer::Add(int code, const DT_Double* value) {
  return value ? AddValue(code, RealValue(value->Get())) : 0;
}
int CqResBuffer::Add(int code, const double point[3]) {
  return point ? AddValue(code, PointValue(point)) : 0;
}
int CqResBuffer::Add(int code, const DT_Punkt* point) {
  return point ? AddValue(code, PointValue(point->Get())) : 0;
}
// Stored as a short: ShortValue keeps only the low 16 bits.
int CqResBuffer::Add(int code, int value) { return AddValue(code, ShortValue(value)); }
int CqResBuffer::Add(int code, const DT_Int* value) {
  return value ? AddValue(code, ShortValue(value->Get())) : 0;
}
int CqResBuffer::Add(int code, const char* text) {
  return text ? AddValue(code, TextValue(text)) : 0;
}
int CqResBuffer::Add(int code, const Streng* text) {
  return text ? AddValue(code, TextValue(text->c_str())) : 0;
}
int CqResBuffer::Add(int code, const int32_t ename[2]) {
  return ename ? AddValue(code, EnameValue(ename)) : 0;
}
int CqResBuffer::Add(int code, const DT_Longint* value) {
  return value ? AddValue(code, LongValue(value->Get())) : 0;
}

resbuf* CqResBuffer::Get(unsigned short n) {
  // Positions count from 1, with 0 giving the last buffer; n = 3 steps twice from the head, and a
  // position past the end gives NULL.
  if (n == 0) return m_last;
  resbuf* p = m_head;
  for (unsigned i = 1; p && i < n; ++i) p = p->rbnext;
  return p;
}

resbuf* CqResBuffer::GetKode(int code, int n, resbuf* start) {
  if (n < 1) return nullptr;
  int count = 0;
  // The search starts at start itself when given, so the start buffer counts too.
  for (resbuf* p = start ? start : m_head; p; p = p->rbnext)
    if (p->restype == code && ++count == n) return p;
  return nullptr;
}

int CqResBuffer::Exist(int code, CqResBuffer* out) {
  resbuf* rb = GetKode(code, 1);
  if (!rb) return 0;
  // AddLink joins the found buffer and every buffer after it, so out borrows this list's tail from
  // there.
  if (out && out != this) out->AddLink(rb);
  return 1;
}

int CqResBuffer::Exist(int code, const Streng* text, int mode, CqResBuffer* out) {
  if (!text) return ErrCode(-1);
  Streng key(text);
  int count = 0;
  for (resbuf* rb = GetKode(code, 1); rb;
       rb = rb->rbnext ? GetKode(code, 1, rb->rbnext) : nullptr) {
    ++count;
    // count covers every element with the code: a first one that is not a text stores -2, while
    // later ones are skipped.
    if (KindOf(rb) != RTSTR) {
      if (count == 1) return ErrCode(-2);
      continue;
    }
    const char* s = TextOf(rb);
    bool match;
    // Mode 1 compares over the key's length, mode 2 looks for the element's text within the key,
    // and any other mode compares the whole texts.
    if (mode == 1)
      match = key.Lik(s, key.Lengde(), 0) != 0;
    else if (mode == 2)
      match = key.HvorEr(s, 1) >= 0;
    else
      match = key.Lik(s, -1) != 0;
    if (match) {
      if (mode != 1 && out && out != this) out->AddLink(rb);
      // Returns the match's 1-based place among the elements with this code; mode 1 never links
      // into out.
      return count;
    }
  }
  return 0;
}

unsigned short CqResBuffer::Lengde() {
  unsigned n = 0;
  // Borrowed buffers count too, and the count stops at 65535.
  for (resbuf* p = m_head; p && n < 0xFFFFu; p = p->rbnext) ++n;
  return static_cast<unsigned short>(n);
}

// Examples: 40 gives RTREAL, 62 RTSHORT, 1010 RTPOINT, -1 and -2 RTENAME; a code in no range and
// no RT code gives 0.
int CqResBuffer::ResTypeOf(int c) {
  if (c >= 0 && c <= 9) return RTSTR;
  if (c >= 10 && c <= 17) return RTPOINT;
  if (c >= 38 && c <= 59) return RTREAL;
  if (c >= 60 && c <= 79) return RTSHORT;
  if (c >= 90 && c <= 99) return RTLONG;
  if (c >= 100 && c <= 102) return RTSTR;
  if (c >= 110 && c <= 132) return RTREAL;
  if (c >= 140 && c <= 149) return RTREAL;
  if (c >= 170 && c <= 179) return RTSHORT;
  if (c >= 210 && c <= 219) return RTPOINT;
  if (c >= 280 && c <= 289) return RTSHORT;
  if (c >= 300 && c <= 309) return RTSTR;
  if (c >= 320 && c <= 369) return RTLONG;
  if (c == 370) return RTSHORT;
  if (c == 410) return RTLONG;
  if (c >= 1000 && c <= 1003) return RTSTR;
  if (c == 1004) return RTLONG;
  if (c == 1005) return RTSTR;
  if ((c >= 1010 && c <= 1013) || (c >= 1021 && c <= 1023) || (c >= 1031 && c <= 1033))
    return RTPOINT;
  if (c >= 1040 && c <= 1042) return RTREAL;
  if (c == 1070) return RTSHORT;
  if (c == 1071) return RTLONG;
  if (c == -2 || c == -1) return RTENAME;
  // -3 comes back as itself; GetRbAsString shows such a buffer as its code.
  if (c == -3) return -3;
  switch (c) {
    case RTREAL:
      return RTREAL;
    case RTPOINT:
    case RT3DPOINT:
      return RTPOINT;
    case RTSHORT:
      return RTSHORT;
    case RTSTR:
      return RTSTR;
    case RTLONG:
      return RTLONG;
    case RTT:
      return RTT;
    default:
      return 0;
  }
}

int CqResBuffer::GetResType(const resbuf* rb) {
  if (!rb) return 0;
  const int t = ResTypeOf(rb->restype);
  // Unknown codes are reported through the host API as well as returned as 0.
  if (t == 0) Printf("\nCqResBuffer::GetResType - Unknown RESTYPE %d", rb->restype);
  return t;
}

// Bytes per element: a text's length plus 1, a real 8, a short 4, a point 24, each rounded up to
// align: "abc" with align 8 takes 8. Other kinds store -4, unknown codes -3.
int CqResBuffer::SizeInBytes(resbuf* start, int32_t* size, int align, int all) {
  resbuf* s = start ? start : m_head;
  if (!s) return ErrCode(-1);
  if (!size) return ErrCode(-2);
  int64_t total = 0;
  int count = 0;
  // With all unset, only the first element is measured.
  for (resbuf* p = s; p; p = all ? p->rbnext : nullptr) {
    const int type = GetResType(p);
    int64_t n;
    switch (type) {
      case 0:
        return ErrCode(-3);
      case RTSTR:
        n = static_cast<int64_t>(std::strlen(TextOf(p))) + 1;
        break;
      case RTREAL:
        n = 8;
        break;
      case RTSHORT:
        n = 4;
        break;
      case RTPOINT:
        n = 24;
        break;
      default:
        return ErrCode(-4);
    }
    if (align > 1) n = (n + align - 1) / align * align;
    total += n;
    ++count;
  }
  *size = total > INT32_MAX ? INT32_MAX : static_cast<int32_t>(total);
  return count;
}

namespace {

// The typed reads: the n-th element with code, when there is somewhere to put
// it, handed to take when it holds a value of type. 1; 0 when there is no
// such element; an element of another type stores code -5.
template <class Out, class Take>
int GetAs(CqResBuffer& buffer, int code, int n, Out* out, int type, Take take) {
  // No search without somewhere to put the result.
  resbuf* rb = out ? buffer.GetKode(code, n) : nullptr;
  if (!rb) return 0;
  // Stores -5, and ErrCode returns 0.
  if (KindOf(rb) != type) return buffer.ErrCode(-5);
  take(*rb);
  return 1;
}

}  // namespace

int CqResBuffer::Get(int code, DT_Double* value, int n) {
  return GetAs(*this, code, n, value, RTREAL,
               [&](const resbuf& rb) { value->Init(rb.resval.rreal); });
}

int CqResBuffer::Get(int code, DT_Punkt* value, int n) {
  return GetAs(*this, code, n, value, RTPOINT,
               [&](const resbuf& rb) { value->Init(rb.resval.rpoint); });
}

int CqResBuffer::Get(int code, DT_Int* value, int n) {
  return GetAs(*this, code, n, value, RTSHORT,
               [&](const resbuf& rb) { value->Init(static_cast<int>(rb.resval.rint)); });
}

int CqResBuffer::Get(int code, Streng* value, int n) {
  return GetAs(*this, code, n, value, RTSTR, [&](const resbuf& rb) { value->Init(TextOf(&rb)); });
}

int CqResBuffer::Get(int code, int32_t ename[2], int n) {
  return GetAs(*this, code, n, ename, RTENAME, [&](const resbuf& rb) {
    ename[0] = rb.resval.rlname[0];
    ename[1] = rb.resval.rlname[1];
  });
}

int CqResBuffer::Get(int code, DT_Longint* value, int n) {
  return GetAs(*this, code, n, value, RTLONG,
               [&](const resbuf& rb) { value->Init(rb.resval.rlong); });
}

// An existing n-th element takes the value and its kind; with add set, a missing one is appended
// once at the end, whatever n was.
int CqResBuffer::SetValue(int code, int n, int add, const resbuf& v) {
  resbuf* rb = GetKode(code, n);
  if (rb) return CopyValue(rb, v) ? 1 : 0;
  if (!add) return 0;
  return AddValue(code, v);
}

int CqResBuffer::Set(int code, double value, int n, int add) {
  return SetValue(code, n, add, RealValue(value));
}
int CqResBuffer::Set(int code, const DT_Double* value, int n, int add) {
  return value ? SetValue(code, n, add, RealValue(value->Get())) : 0;
}
int CqResBuffer::Set(int code, const DT_Punkt* value, int n, int add) {
  return value ? SetValue(code, n, add, PointValue(value->Get())) : 0;
}
int CqResBuffer::Set(int code, int value, int n, int add) {
  return SetValue(code, n, add, ShortValue(value));
}
int CqResBuffer::Set(int code, const DT_Int* value, int n, int add) {
  return value ? SetValue(code, n, add, ShortValue(value->Get())) : 0;
}
int CqResBuffer::Set(int code, const char* text, int n, int add) {
  return text ? SetValue(code, n, add, TextValue(text)) : 0;
}
int CqResBuffer::Set(int code, const Streng* text, int n, int add) {
  return text ? SetValue(code, n, add, TextValue(text->c_str())) : 0;
}
int CqResBuffer::Set(int code, const int32_t ename[2], int n, int add) {
  return ename ? SetValue(code, n, add, EnameValue(ename)) : 0;
}
int CqResBuffer::Set(int code, const DT_Longint* value, int n, int add) {
  return value ? SetValue(code, n, add, LongValue(value->Get())) : 0;
}

int CqResBuffer::ChangeCode(int oldCode, int newCode, resbuf* rb) {
  if (!m_head) return ErrCode(-3);
  resbuf* b = rb ? rb : m_head;
  // -999 as oldCode accepts any code.
  if (oldCode != -999 && b->restype != oldCode) return ErrCode(-4);
  if (newCode == -1) {
    // -1 asks for the code's own value type: code 40 becomes RTREAL.
    newCode = GetResType(b);
    if (newCode == 0) return ErrCode(-2);
  }
  // The value is converted before the code changes; a refusal leaves both as they were.
  if (!AdaptValue(b, newCode)) return ErrCode(-5);
  b->restype = static_cast<int16_t>(newCode);
  return 1;
}

int CqResBuffer::ChangeAllCodes(int oldCode, int newCode, resbuf* start) {
  if (!m_head) return ErrCode(-3);
  for (resbuf* p = start ? start : m_head; p; p = p->rbnext) {
    if (oldCode != -999 && p->restype != oldCode) continue;
    // Stops at the first failure; buffers already changed stay changed.
    if (!ChangeCode(oldCode, newCode, p)) return 0;
  }
  return 1;
}

int CqResBuffer::ChangeDXFtoRTCodes() {
  if (!m_head) return ErrCode(-1);
  for (resbuf* p = m_head; p; p = p->rbnext) {
    const int type = GetResType(p);
    // An unknown code stops the pass; earlier buffers keep their new codes.
    if (type == 0) return ErrCode(-2);
    // The value type of a code never asks for another kind of value than
    // the code itself; the value held stays.
    p->restype = static_cast<int16_t>(type);
  }
  return 1;
}

int CqResBuffer::ChangeType(int code, int newCode, int n, int reset) {
  resbuf* b = GetKode(code, n);
  if (!b) return ErrCode(-1);
  const bool toText = ResTypeOf(newCode) == RTSTR;
  // A move to a text code skips conversion: code 40 holding 2.5 changed to code 1 holds "".
  if (!toText && !AdaptValue(b, newCode)) return ErrCode(-5);
  if ((reset && KindOf(b) == RTSTR) || toText) {
    // The value becomes an empty text; whatever was held is freed by its
    // own kind first.
    resbuf empty = TextValue("");
    if (!CopyValue(b, empty)) return 0;
  }
  b->restype = static_cast<int16_t>(newCode);
  return 1;
}

int CqResBuffer::InsertElement(int type, HovedObjekt* object, int code, int position) {
  // Codes -1 and -3 are stored as the type itself, but only after the buffer has been made with
  // the given code.
  const int storeCode = (code == -1 || code == -3) ? type : code;
  resbuf* rb = WINQDS00_newrb(code);
  if (!rb) return ErrCode(-1);
  const int count = Lengde();
  if (!m_head) {
    m_head = m_last = rb;
  } else if (position < 1 || position > count) {
    m_last->rbnext = rb;
    m_last = rb;
  } else if (position == 1) {
    rb->rbnext = m_head;
    m_head = rb;
  } else {
    resbuf* before = Get(static_cast<unsigned short>(position - 1));
    rb->rbnext = before->rbnext;
    before->rbnext = rb;
    if (before == m_last) m_last = rb;
  }
  resbuf v;
  // object is read as the class that type names, without any check, so it must be of that class.
  switch (type) {
    case RTPOINT:
    case RT3DPOINT: {
      const double zero[3] = {0, 0, 0};
      v = PointValue(object ? static_cast<DT_Punkt*>(object)->Get() : zero);
      break;
    }
    case RTREAL:
      v = RealValue(object ? static_cast<DT_Double*>(object)->Get() : 0.0);
      break;
    case RTSHORT:
      v = ShortValue(object ? static_cast<DT_Int*>(object)->Get() : 0);
      break;
    case RTSTR:
      v = TextValue(object ? static_cast<Streng*>(object)->c_str() : "");
      break;
    case RTLONG:
      v = LongValue(object ? static_cast<DT_Longint*>(object)->Get() : 0);
      break;
    case -1:
    case -3:
      v = Value(RTNONE);
      break;
    default:
      // The buffer stays in the list with no value, and Error1 returns 0.
      FreeValue(rb);
      rb->valtype = RTNONE;
      return Error1("CqResBuffer: Not a valid RT-Code %d.", type);
  }
  CopyValue(rb, v);
  // The code is set last, once the value is in place.
  rb->restype = static_cast<int16_t>(storeCode);
  return 1;
}

// before must be rb's predecessor, or NULL for the head; the marks move to it so none points at a
// removed buffer.
void CqResBuffer::Unlink(resbuf* rb, resbuf* before) {
  if (before)
    before->rbnext = rb->rbnext;
  else
    m_head = rb->rbnext;
  if (rb == m_last) m_last = before;
  if (rb == m_linkPoint) m_linkPoint = before;
  if (rb == m_laantSlutt) m_laantSlutt = before;
  // Cleared so that WINQDS00_relrb frees only rb.
  rb->rbnext = nullptr;
}

int CqResBuffer::Delete(int code, int n) {
  if (n < 1) return ErrCode(-2);
  int count = 0;
  resbuf* before = nullptr;
  for (resbuf* p = m_head; p; before = p, p = p->rbnext) {
    if (p->restype == code && ++count == n) {
      Unlink(p, before);
      WINQDS00_relrb(p);
      return 1;
    }
  }
  // No n-th element with this code stores -1.
  return ErrCode(-1);
}

int CqResBuffer::DeleteElement(int position) {
  // Positions count from 1; any position without an element leaves the list alone and returns 1.
  if (position < 1 || !m_head) return 1;
  resbuf* before = nullptr;
  resbuf* p = m_head;
  for (int i = 1; p && i < position; ++i) {
    before = p;
    p = p->rbnext;
  }
  if (!p) return 1;
  Unlink(p, before);
  WINQDS00_relrb(p);
  return 1;
}

void CqResBuffer::KuttLaant() {
  resbuf* ownTail = nullptr;
  // The buffers after the borrowed end are the list's own; cutting there gives the borrowed chain
  // back its null end.
  if (m_laantSlutt) {
    ownTail = m_laantSlutt->rbnext;
    m_laantSlutt->rbnext = nullptr;
  }
  // The own tail is joined to the last own buffer, or becomes the head when the whole start was
  // borrowed.
  if (m_alleLaant)
    m_head = ownTail;
  else if (m_linkPoint)
    m_linkPoint->rbnext = ownTail;
  // m_last is found again by walking, and the marks are cleared so a later AddLink starts afresh.
  m_last = m_head;
  while (m_last && m_last->rbnext) m_last = m_last->rbnext;
  m_linkPoint = nullptr;
  m_laantSlutt = nullptr;
  m_alleLaant = false;
}

int CqResBuffer::SlettListen(resbuf* from) {
  if (!m_head) return 0;
  if (m_linkPoint && !m_last) return Error1("%s", "CqResBuffer, fatal ERROR: siste=NULL.");
  KuttLaant();
  // A from inside the list frees it and all after it; the head, NULL, or a from not found frees
  // the whole list.
  if (from && from != m_head) {
    resbuf* before = m_head;
    for (resbuf* p = m_head->rbnext; p; before = p, p = p->rbnext) {
      if (p == from) {
        before->rbnext = nullptr;
        m_last = before;
        WINQDS00_relrb(p);
        return 1;
      }
    }
  }
  WINQDS00_relrb(m_head);
  m_head = m_last = nullptr;
  return 1;
}

int CqResBuffer::GetRbAsString(const resbuf* rb, Streng* out, int) {
  if (!rb) return 0;
  if (!out) return 0;
  const int type = GetResType(rb);
  if (type == -3) {
    out->Init("%d", static_cast<int>(rb->restype));
    return 1;
  }
  // An unknown code is shown as UNKNOWN whatever value it holds.
  switch (type == 0 ? static_cast<int16_t>(RTNONE) : KindOf(rb)) {
    case RTPOINT:
      out->Init("%12.3f, %12.3f, %12.3f", rb->resval.rpoint[0], rb->resval.rpoint[1],
                rb->resval.rpoint[2]);
      break;
    case RTSHORT:
      out->Init("%d", static_cast<int>(rb->resval.rint));
      break;
    case RTSTR:
      out->Init("\"");
      out->Add(TextOf(rb));
      out->Add('"');
      break;
    case RTENAME:
      // Only the first word of the entity name is shown, in hexadecimal.
      out->Init("<Entity name: %8lx>)",
                static_cast<unsigned long>(static_cast<uint32_t>(rb->resval.rlname[0])));
      break;
    case RTLONG:
      out->Init("%ld", static_cast<long>(rb->resval.rlong));
      break;
    case RTREAL:
      out->Init("%f", rb->resval.rreal);
      break;
    default:
      out->Init("UNKNOWN type %d.", static_cast<int>(rb->restype));
      break;
  }
  return 1;
}

int CqResBuffer::GetRbAsString(int n, Streng* out, int flag) {
  if (n < 0 || n > 0xFFFF) return 0;
  // n follows Get: 0 is the last element, and positions count from 1.
  return GetRbAsString(Get(static_cast<unsigned short>(n)), out, flag);
}

// Prints each element's text form through the host API; the caption is not used, and the result is
// 0.
int CqResBuffer::EditInDialog(const char*) {
  for (resbuf* p = m_head; p; p = p->rbnext) {
    Streng s;
    GetRbAsString(p, &s);
    Printf("%s", s.c_str());
  }
  return 0;
}
