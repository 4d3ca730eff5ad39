// CqCTromakRecord: one description of the fields serves to write, read,
// clear and measure them.
#include <algorithm>
#include <cstring>
#include <keyedfile/CqCTromakRecord.h>
#include <keyedfile/CqFileLayout.h>
#include <vector>

#include "RecordHeader.h"

using namespace keyedfile;

namespace {
// Size of the scratch key buffer Initialize uses while measuring. A longer key still measures
// correctly, because Field advances the position even when it sets the overrun flag.
constexpr int kMeasuredKeyBytes = 80;
// Scratch record buffer for measuring the record length when Initialize gets a record length of 0.
constexpr long kMeasuredRecordBytes = 1000000;
// Width counted for a text of width zero or less while measuring, since its real length is not
// known then.
constexpr int kUnsizedText = 256;
// Key types recorded from the first key field met while measuring; Initialize uses them when no
// key type is passed.
constexpr int kKeyInt = 1, kKeyReal = 2, kKeyChar = 3, kKeyDouble = 4;
}  // namespace

// State behind m_data. Key and record stay empty until Allocate sizes them from the file layout.
struct CqCTromakRecord::Data {
  CqTromak* file = nullptr;
  // Stays -1 until a register is attached.
  int reg = -1;
  int defaultVersion = 0;
  int keyLength = 0;
  int recordSize = 0;
  std::vector<unsigned char> key;
  std::vector<unsigned char> record;
  // Byte offset of the next field in whichever buffer the current pass uses.
  int position = 0;
  int elementCount = 0;
  // Nonzero only inside Initialize, where Text counts widths instead of moving bytes.
  int measuring = 0;
  int measuredKeyType = 0;
  int measuredText = 0;
  // Set by any field that would pass its buffer end; Write checks it before writing.
  bool overrun = false;
};

// No buffers are allocated here; the first operation that needs them calls Allocate.
CqCTromakRecord::CqCTromakRecord(CqTromak* file, int reg, int defaultVersion) : m_data(new Data) {
  m_data->defaultVersion = defaultVersion;
  m_version = defaultVersion;
  AttachTromak(file, reg);
}

CqCTromakRecord::~CqCTromakRecord() { delete m_data; }

// The self check matters because SetEq reallocates this object's buffers before copying, which
// would wipe the source.
CqCTromakRecord& CqCTromakRecord::operator=(const CqCTromakRecord& other) {
  if (this != &other) SetEq(other);
  return *this;
}

// A null file or a negative register leaves that part unchanged, so each can be changed alone.
void CqCTromakRecord::AttachTromak(CqTromak* file, int reg) {
  if (file) m_data->file = file;
  if (reg >= 0) m_data->reg = reg;
}

CqTromak* CqCTromakRecord::GetAttached(int* reg) {
  if (reg) *reg = m_data->reg;
  return m_data->file;
}

long CqCTromakRecord::GetRecordCount() {
  return m_data->file ? m_data->file->GetRecordCount(m_data->reg) : 0;
}
long CqCTromakRecord::GetCount() { return GetRecordCount(); }
// Returns 0 when no file is attached; otherwise returns the file's code as queried with -9999.
int CqCTromakRecord::ErrCode() { return m_data->file ? m_data->file->ErrCode(-9999) : 0; }
int CqCTromakRecord::GetErrCode() { return ErrCode(); }
int CqCTromakRecord::Update() { return Write(); }
int CqCTromakRecord::GetnElements() const { return m_data->elementCount; }

// Bytes reserved before the first field: one 4-byte word for each of the four low bits set in
// m_headerFlags. Flags 3 give 8 and flags 1 give 4.
int CqCTromakRecord::FieldsStart() const {
  int words = 0;
  for (int bit = 0; bit < 4; ++bit)
    if (m_headerFlags & (1 << bit)) ++words;
  return 4 * words;
}

// Sizes both buffers from the register's layout and fills them with zeros. Returns 0 when the file
// is not open, the layout cannot be read or either size is 0; keyLength and recordSize are updated
// even then.
int CqCTromakRecord::Allocate(bool emptyAfterwards) {
  Data& d = *m_data;
  if (!d.file || !d.file->IsOpen()) return 0;
  CqFileLayout layout;
  if (!d.file->GetFileLayout(&layout)) return 0;
  d.key.assign(static_cast<std::size_t>(layout.GetKeyLength(d.reg)), 0);
  d.record.assign(static_cast<std::size_t>(RecordBufferSize(layout, d.reg)), 0);
  d.keyLength = static_cast<int>(d.key.size());
  d.recordSize = static_cast<int>(d.record.size());
  if (d.key.empty() || d.record.empty()) return 0;
  // Empty also clears the members, so they hold no stale values.
  if (emptyAfterwards) Empty();
  return 1;
}

// One pass over the key fields: it sets the mode and key flag that Field and Text read, then
// OnFillKey calls Fill for each key member.
void CqCTromakRecord::FillKey(int mode) {
  Data& d = *m_data;
  m_fillMode = mode;
  m_keyFlag = 1;
  // Zeroing first leaves unused key bytes at 0, so the same members always build the same key
  // bytes.
  if (mode == kWrite) std::fill(d.key.begin(), d.key.end(), 0);
  d.position = 0;
  OnFillKey();
  // Back to kOutside, so Fill calls made outside a pass do nothing.
  m_fillMode = kOutside;
}

// Record pass: fields start after the header words, and a negative length passes the whole buffer
// size to OnFillRecord.
void CqCTromakRecord::FillRec(int mode, long length) {
  Data& d = *m_data;
  m_fillMode = mode;
  m_keyFlag = 0;
  d.position = FieldsStart();
  OnFillRecord(length < 0 ? d.recordSize : length);
  m_fillMode = kOutside;
}

// Moves one member of width bytes between the buffer in use and the member.
void CqCTromakRecord::Field(void* member, int width, int keyType) {
  Data& d = *m_data;
  // Outside a pass, or with a negative width, nothing moves and the position stays.
  if (m_fillMode == kOutside || width < 0) return;
  // While measuring, the first key field decides the key type; later key fields do not change it.
  if (d.measuring && m_keyFlag && d.measuredKeyType == 0) d.measuredKeyType = keyType;
  // An empty pass zeroes the member and advances without touching the buffer, so later positions
  // stay aligned.
  if (m_fillMode == kEmpty) {
    std::memset(member, 0, static_cast<std::size_t>(width));
    d.position += width;
    return;
  }
  std::vector<unsigned char>& buffer = m_keyFlag ? d.key : d.record;
  // Every field stays inside its buffer; one that does not fit fails the fill.
  if (d.position + width > static_cast<int>(buffer.size())) {
    d.overrun = true;
    // Advancing past the end keeps later positions consistent. Write then fails on the flag before
    // anything reaches the file, and Initialize still measures full lengths.
    d.position += width;
    return;
  }
  if (m_fillMode == kRead)
    std::memcpy(member, buffer.data() + d.position, static_cast<std::size_t>(width));
  else
    std::memcpy(buffer.data() + d.position, member, static_cast<std::size_t>(width));
  // Only record writes count elements; this count becomes the header's element count.
  if (m_fillMode == kWrite && !m_keyFlag) ++d.elementCount;
  d.position += width;
}

// Moves one text member, given as a char array or a std::string. A width above 0 is a fixed,
// blank-padded field without NUL; a width below 0 is NUL-terminated; a width of 0 takes no bytes.
void CqCTromakRecord::Text(char* array, std::string* text, int width) {
  Data& d = *m_data;
  if (m_fillMode == kOutside) return;
  // Measuring adds the width (256 when unsized) to measuredText without advancing the position;
  // Initialize adds the two.
  if (d.measuring) {
    if (m_keyFlag && d.measuredKeyType == 0) d.measuredKeyType = kKeyChar;
    d.measuredText += width > 0 ? width : kUnsizedText;
    return;
  }
  std::vector<unsigned char>& buffer = m_keyFlag ? d.key : d.record;
  const int room = static_cast<int>(buffer.size()) - d.position;
  if (m_fillMode == kEmpty) {
    if (array) array[0] = '\0';
    if (text) text->clear();
    // A zero or negative width advances nothing here, since its size is unknown.
    d.position += std::max(width, 0);
    return;
  }
  if (m_fillMode == kWrite) {
    const char* source = array ? array : text->c_str();
    const int length = static_cast<int>(std::strlen(source));
    // Bytes taken: the width when fixed, the text and its NUL when negative, none when zero. For
    // example, "ab" at width -1 takes 3 bytes.
    const int count = width > 0 ? width : width < 0 ? length + 1 : 0;
    if (count > room) {
      d.overrun = true;
      d.position += count;
      return;
    }
    // Blanks first, then up to width characters: "ab" at width 10 gives "ab" and eight spaces, and
    // a longer text is cut at 10.
    if (width > 0) {
      std::memset(buffer.data() + d.position, ' ', static_cast<std::size_t>(width));
      std::memcpy(buffer.data() + d.position, source,
                  static_cast<std::size_t>(std::min(length, width)));
    } else if (width < 0) {
      std::memcpy(buffer.data() + d.position, source, static_cast<std::size_t>(length + 1));
    }
    // The text counts as an element even at width 0.
    if (!m_keyFlag) ++d.elementCount;
    d.position += count;
    return;
  }
  // Read: width characters, or up to the NUL, never past the buffer.
  std::string value;
  int moved = 0;
  // A fixed width reads all its bytes, padding included, so "ab" written at width 10 reads back
  // with its eight blanks.
  if (width > 0) {
    if (width > room) {
      d.overrun = true;
      d.position += width;
      return;
    }
    value.assign(reinterpret_cast<const char*>(buffer.data() + d.position),
                 static_cast<std::size_t>(width));
    moved = width;
  } else if (width < 0 && room > 0) {
    const std::size_t n = BoundedText(buffer, d.position);
    value.assign(reinterpret_cast<const char*>(buffer.data() + d.position), n);
    // The NUL is stepped over only when it lies inside the buffer. At position 15 of 20 bytes
    // holding "abc" and a NUL, n is 3 and moved is 4; a text running to the end moves just its
    // bytes.
    moved =
        static_cast<int>(n) + (d.position + static_cast<int>(n) < static_cast<int>(buffer.size()));
  }
  // The array must hold the text read plus its NUL.
  if (array) {
    std::memcpy(array, value.data(), value.size());
    array[value.size()] = '\0';
  }
  if (text) *text = value;
  d.position += moved;
}

// True when reading or writing a record whose version is below the version the member was added
// in. Empty passes never skip, so FillVer members are still cleared.
bool CqCTromakRecord::Skipped(int version) {
  return m_fillMode != kEmpty && m_fillMode != kOutside && m_version < version;
}

void CqCTromakRecord::Fill(int& value) {
  // Going through int32_t makes the field 4 bytes whatever the width of int.
  int32_t v = value;
  Field(&v, 4, kKeyInt);
  value = v;
}
void CqCTromakRecord::Fill(long& value) {
  // A long is stored in 4 bytes, so values outside 32 bits are truncated on write.
  int32_t v = static_cast<int32_t>(value);
  Field(&v, 4, kKeyInt);
  value = v;
}
void CqCTromakRecord::Fill(float& value) { Field(&value, 4, kKeyReal); }
void CqCTromakRecord::Fill(double& value) { Field(&value, 8, kKeyDouble); }
// Each element goes through its own Field call, so n ints count as n elements. The float and
// double arrays below move as one field and count once.
void CqCTromakRecord::Fill(int* values, int n) {
  for (int i = 0; i < n; ++i) Fill(values[i]);
}
// A zero or negative n becomes a field of width 0.
void CqCTromakRecord::Fill(float* values, int n) { Field(values, 4 * std::max(n, 0), kKeyReal); }
void CqCTromakRecord::Fill(double* values, int n) { Field(values, 8 * std::max(n, 0), kKeyDouble); }
void CqCTromakRecord::Fill(char* text, int width) { Text(text, nullptr, width); }
void CqCTromakRecord::Fill(std::string& text, int width) { Text(nullptr, &text, width); }
void CqCTromakRecord::FillBytes(void* bytes, int count) { Field(bytes, count, kKeyChar); }

void CqCTromakRecord::FillVer(int version, int& value, int defaultValue) {
  // A skipped member takes no bytes: on write the record is shorter, and on read the default
  // replaces the member.
  if (!Skipped(version)) return Fill(value);
  if (m_fillMode == kRead) value = defaultValue;
}
void CqCTromakRecord::FillVer(int version, long& value, long defaultValue) {
  if (!Skipped(version)) return Fill(value);
  if (m_fillMode == kRead) value = defaultValue;
}
void CqCTromakRecord::FillVer(int version, float& value, float defaultValue) {
  if (!Skipped(version)) return Fill(value);
  if (m_fillMode == kRead) value = defaultValue;
}
void CqCTromakRecord::FillVer(int version, double& value, double defaultValue) {
  if (!Skipped(version)) return Fill(value);
  if (m_fillMode == kRead) value = defaultValue;
}
void CqCTromakRecord::FillVer(int version, int* values, int n, int defaultValue) {
  if (!Skipped(version)) return Fill(values, n);
  if (m_fillMode == kRead) std::fill(values, values + std::max(n, 0), defaultValue);
}
void CqCTromakRecord::FillVer(int version, float* values, int n, float defaultValue) {
  if (!Skipped(version)) return Fill(values, n);
  if (m_fillMode == kRead) std::fill(values, values + std::max(n, 0), defaultValue);
}
void CqCTromakRecord::FillVer(int version, double* values, int n, double defaultValue) {
  if (!Skipped(version)) return Fill(values, n);
  if (m_fillMode == kRead) std::fill(values, values + std::max(n, 0), defaultValue);
}
void CqCTromakRecord::FillVer(int version, char* text, int width, const char* defaultText) {
  if (!Skipped(version)) return Fill(text, width);
  if (m_fillMode == kRead) {
    const std::size_t n = std::strlen(defaultText ? defaultText : "");
    // A positive width cuts the default; the array needs room for the kept part and a NUL.
    const std::size_t keep = width > 0 ? std::min<std::size_t>(n, width) : n;
    std::memcpy(text, defaultText ? defaultText : "", keep);
    text[keep] = '\0';
  }
}
void CqCTromakRecord::FillVer(int version, std::string& text, int width, const char* defaultText) {
  if (!Skipped(version)) return Fill(text, width);
  if (m_fillMode == kRead) text = defaultText ? defaultText : "";
}
void CqCTromakRecord::FillVerBytes(int version, void* bytes, int count, char defaultCharacter) {
  if (!Skipped(version)) return FillBytes(bytes, count);
  // Unlike the other FillVer forms, a skipped byte member gets the default character in any
  // skipped pass, writes included.
  std::memset(bytes, defaultCharacter, static_cast<std::size_t>(std::max(count, 0)));
}

// Decodes a record just read: key members from the key buffer, then the header's version and
// count, then the fields from the position the header leaves. Without a header m_version is -1, so
// every FillVer member of version 0 or more reads its default, and the element count stays -1.
void CqCTromakRecord::Split(long length) {
  Data& d = *m_data;
  if (length <= 0) return;
  FillKey(kRead);
  d.position = 0;
  d.elementCount = -1;
  int position = 0;
  // ReadHeader writes m_version directly, so fields are read under the record's stored version,
  // not the default.
  ReadHeader(d.record.data(), length, m_version, d.elementCount, position);
  m_fillMode = kRead;
  m_keyFlag = 0;
  d.position = position;
  OnFillRecord(length);
  m_fillMode = kOutside;
}

// Builds the key from the members, positions on it, then reads the key buffer back into the
// members; the members change only on success.
int CqCTromakRecord::Move() {
  if (m_data->key.empty() && !Allocate(false)) return 0;
  FillKey(kWrite);
  if (!m_data->file->Move(m_data->reg, m_data->key.data())) return 0;
  FillKey(kRead);
  return 1;
}

int CqCTromakRecord::MoveFirst() {
  // The first MoveFirst or MoveLast empties the members, since here the key buffer is output
  // rather than built from them.
  if (m_data->key.empty() && !Allocate(true)) return 0;
  if (!m_data->file->MoveFirst(m_data->reg, m_data->key.data())) return 0;
  FillKey(kRead);
  return 1;
}

int CqCTromakRecord::MoveLast() {
  if (m_data->key.empty() && !Allocate(true)) return 0;
  if (!m_data->file->MoveLast(m_data->reg, m_data->key.data())) return 0;
  FillKey(kRead);
  return 1;
}

int CqCTromakRecord::MoveNext() {
  // MoveNext and MovePrev start from the key buffer as the last call left it, not from the
  // members.
  if (m_data->key.empty() && !Allocate(false)) return 0;
  if (!m_data->file->MoveNext(m_data->reg, m_data->key.data())) return 0;
  FillKey(kRead);
  return 1;
}

int CqCTromakRecord::MovePrev() {
  if (m_data->key.empty() && !Allocate(false)) return 0;
  if (!m_data->file->MovePrev(m_data->reg, m_data->key.data())) return 0;
  FillKey(kRead);
  return 1;
}

// Builds the key from the members. Returns -1 when the file reports an error after the read, 0
// when nothing was read, and otherwise the length after the members are filled.
long CqCTromakRecord::Get() {
  Data& d = *m_data;
  if (d.key.empty() && !Allocate(false)) return 0;
  FillKey(kWrite);
  const long length = GetBounded(*d.file, d.reg, d.key.data(), d.record, ReadKind::ByKey);
  if (d.file->ErrCode(-9999) != 0) return -1;
  Split(length);
  return length;
}

long CqCTromakRecord::GetFirst() {
  Data& d = *m_data;
  if (d.key.empty() && !Allocate(true)) return 0;
  // Unlike Get, these return 0 without checking the error code when no record is read.
  const long length = GetBounded(*d.file, d.reg, d.key.data(), d.record, ReadKind::First);
  Split(length);
  return length;
}

long CqCTromakRecord::GetLast() {
  Data& d = *m_data;
  if (d.key.empty() && !Allocate(true)) return 0;
  const long length = GetBounded(*d.file, d.reg, d.key.data(), d.record, ReadKind::Last);
  Split(length);
  return length;
}

long CqCTromakRecord::GetNext() {
  Data& d = *m_data;
  if (d.key.empty() && !Allocate(false)) return 0;
  const long length = GetBounded(*d.file, d.reg, d.key.data(), d.record, ReadKind::Next);
  Split(length);
  return length;
}

long CqCTromakRecord::GetPrev() {
  Data& d = *m_data;
  if (d.key.empty() && !Allocate(false)) return 0;
  const long length = GetBounded(*d.file, d.reg, d.key.data(), d.record, ReadKind::Prev);
  Split(length);
  return length;
}

int CqCTromakRecord::Write() {
  Data& d = *m_data;
  if ((d.key.empty() || d.record.empty()) && !Allocate(false)) return 0;
  // Writes under the default version, so a record read at an older version is upgraded when
  // written back.
  m_version = d.defaultVersion;
  d.overrun = false;
  FillKey(kWrite);
  // Bytes after the last field are written as zeros.
  std::fill(d.record.begin(), d.record.end(), 0);
  d.elementCount = 0;
  FillRec(kWrite, d.recordSize);
  // An overrun in any key or record field writes nothing and returns 0.
  if (d.overrun) return 0;
  // The header is written when bit 0 or 1 of m_headerFlags is set: 8 bytes with bit 1, otherwise
  // only the 4-byte version word.
  if (m_headerFlags & 3) {
    unsigned char header[kHeaderBytes];
    WriteHeader(header, m_version, d.elementCount);
    const int bytes = (m_headerFlags & 2) ? 8 : 4;
    std::memcpy(d.record.data(), header, static_cast<std::size_t>(bytes));
    d.record[3] = 1;
    if (d.record.size() > 7) d.record[7] = 1;
  }
  // The length is the end of the last field, rounded: fields ending at 26 write 28 bytes.
  return d.file->Write(d.reg, d.key.data(), d.record.data(),
                       WrittenLength(d.position, static_cast<long>(d.record.size())));
}

int CqCTromakRecord::Delete() {
  Data& d = *m_data;
  if (d.key.empty() && !Allocate(false)) return 0;
  FillKey(kWrite);
  return d.file->Delete(d.reg, d.key.data());
}

// Resets the version and clears all members through the empty passes. Without a file nothing is
// cleared, and a failed allocation skips the pass for the missing buffer.
void CqCTromakRecord::Empty() {
  Data& d = *m_data;
  m_version = d.defaultVersion;
  if (!d.file) return;
  if (d.key.empty() || d.record.empty()) Allocate(false);
  if (!d.key.empty()) FillKey(kEmpty);
  if (!d.record.empty()) FillRec(kEmpty, d.recordSize);
}

// Sets up a register from the fields themselves: a measuring pass over the key gives its length
// and type, and with recordLength 0 a pass over the record gives the record length. Returns 0 when
// the file is not open, no register is attached, or the register already has a key type and force
// is 0.
int CqCTromakRecord::Initialize(long recordLength, int keyType, int force) {
  Data& d = *m_data;
  if (!d.file || !d.file->IsOpen() || d.reg < 0) return 0;
  CqFileLayout layout;
  d.file->GetFileLayout(&layout);
  if (layout.GetKeyType(d.reg) != 0 && force == 0) return 0;
  d.measuring = 1;
  d.key.assign(kMeasuredKeyBytes, 0);
  d.keyLength = kMeasuredKeyBytes;
  d.measuredKeyType = 0;
  d.measuredText = 0;
  FillKey(kWrite);
  // Numeric field bytes plus counted text widths; a single int key gives 4.
  const int keyLength = d.measuredText + d.position;
  if (keyType == 0) keyType = d.measuredKeyType;
  if (recordLength == 0) {
    d.record.assign(static_cast<std::size_t>(kMeasuredRecordBytes), 0);
    m_version = d.defaultVersion;
    d.measuredText = 0;
    FillRec(kWrite, kMeasuredRecordBytes);
    // Includes the header words, because FillRec starts at FieldsStart: 8 header bytes, a double,
    // an int and a 40-wide text give 60.
    recordLength = d.measuredText + d.position;
  }
  layout.SetRegister(d.reg, keyType, keyLength, layout.GetRecordType(d.reg),
                     static_cast<int>(recordLength));
  // Clearing the buffers makes the next use allocate them at the new sizes.
  d.measuring = 0;
  d.key.clear();
  d.record.clear();
  if (!d.file->InitRegister(d.reg, layout)) return 0;
  Empty();
  return 1;
}

// Copies another record through its buffers. This side is reallocated to its own layout, both
// buffers are copied up to the shorter length, and Split decodes the copy into this object's
// members. If either side has no buffers, this object is only emptied.
void CqCTromakRecord::SetEq(const CqCTromakRecord& other) {
  Data& d = *m_data;
  Allocate(true);
  const Data& o = *other.m_data;
  if (o.key.empty() || o.record.empty() || d.key.empty() || d.record.empty()) {
    Empty();
    return;
  }
  std::fill(d.key.begin(), d.key.end(), 0);
  std::fill(d.record.begin(), d.record.end(), 0);
  std::copy_n(o.key.begin(), std::min(o.key.size(), d.key.size()), d.key.begin());
  std::copy_n(o.record.begin(), std::min(o.record.size(), d.record.size()), d.record.begin());
  // Taking the other's version and header flags lets Split read the copied bytes as the other
  // wrote them.
  m_version = other.m_version;
  m_headerFlags = other.m_headerFlags;
  Split(d.recordSize);
}
