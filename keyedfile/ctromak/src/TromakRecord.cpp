// CqTromakRecord: separate operations for writing and reading the fields.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <keyedfile/CqFileLayout.h>
#include <keyedfile/CqTromakRecord.h>
#include <keyedfile/CqTromakStatic.h>

#include "RecordHeader.h"

using namespace keyedfile;

// Head of a list linking every live record through m_nextRecord. It is a function-local static, so
// it exists before any record is built.
CqTromakRecord*& CqTromakRecord::First() {
  static CqTromakRecord* first = nullptr;
  return first;
}

CqTromakRecord::CqTromakRecord(CqTromak* file, int reg) {
  // New records go at the end, so the list keeps construction order.
  CqTromakRecord** link = &First();
  while (*link) link = &(*link)->m_nextRecord;
  *link = this;
  AttachTromak(file, reg);
  Empty();
}

CqTromakRecord::~CqTromakRecord() {
  CqTromakRecord** link = &First();
  while (*link && *link != this) link = &(*link)->m_nextRecord;
  if (*link) *link = m_nextRecord;
}

CqTromakRecord* CqTromakRecord::GetFirstObject() { return First(); }
CqTromakRecord* CqTromakRecord::GetNextObject() { return m_nextRecord; }

void CqTromakRecord::AttachTromak(CqTromak* file, int reg) {
  if (file) m_file = file;
  if (reg >= 0) m_register = reg;
}

CqTromak* CqTromakRecord::GetAttached(int* reg) {
  if (reg) *reg = m_register;
  return m_file;
}

long CqTromakRecord::GetRecordCount() { return m_file ? m_file->GetRecordCount(m_register) : 0; }
long CqTromakRecord::GetCount() { return GetRecordCount(); }
int CqTromakRecord::ErrCode() { return m_file ? m_file->ErrCode(-9999) : 0; }
int CqTromakRecord::GetErrCode() { return ErrCode(); }
void CqTromakRecord::OnAllocate() {}
void CqTromakRecord::OnAllocated() {}
int CqTromakRecord::Update() { return Write(); }

// Clears both buffers and lets OnAllocate fill either one; only buffers still empty are sized from
// the file layout. Returns 0 when the file is not open, the layout cannot be read, or a buffer
// ends up empty.
int CqTromakRecord::Allocate() {
  if (!m_file || !m_file->IsOpen()) return 0;
  m_key.clear();
  m_record.clear();
  OnAllocate();
  CqFileLayout layout;
  if (m_key.empty() || m_record.empty()) {
    if (!m_file->GetFileLayout(&layout)) return 0;
    if (m_key.empty()) m_key.assign(static_cast<std::size_t>(layout.GetKeyLength(m_register)), 0);
    if (m_record.empty())
      m_record.assign(static_cast<std::size_t>(RecordBufferSize(layout, m_register)), 0);
  }
  if (m_key.empty() || m_record.empty()) return 0;
  m_keyLength = static_cast<int>(m_key.size());
  m_recordSize = static_cast<int>(m_record.size());
  OnAllocated();
  return 1;
}

// Builds the key buffer from the members through OnSetKey, zeroing it first so unset bytes are 0.
// Returns 0 when a key field overruns.
int CqTromakRecord::KeyByMembers() {
  if ((m_key.empty() || m_record.empty()) && !Allocate()) return 0;
  std::fill(m_key.begin(), m_key.end(), 0);
  m_position = 0;
  m_overrun = false;
  OnSetKey();
  return m_overrun ? 0 : 1;
}

int CqTromakRecord::Move() {
  if (!KeyByMembers() || !m_file->Move(m_register, m_key.data())) return 0;
  m_position = 0;
  // The members are read back from the key buffer only after the file has moved.
  OnGetKey();
  return 1;
}

int CqTromakRecord::MoveFirst() {
  if ((m_key.empty() || m_record.empty()) && !Allocate()) return 0;
  // First and Last ignore the members and take the key from the file.
  if (!m_file->MoveFirst(m_register, m_key.data())) return 0;
  m_position = 0;
  OnGetKey();
  return 1;
}

int CqTromakRecord::MoveLast() {
  if ((m_key.empty() || m_record.empty()) && !Allocate()) return 0;
  if (!m_file->MoveLast(m_register, m_key.data())) return 0;
  m_position = 0;
  OnGetKey();
  return 1;
}

int CqTromakRecord::MoveNext() {
  // Next and Prev start from the key the members hold now, not from the last record reached.
  if (!KeyByMembers() || !m_file->MoveNext(m_register, m_key.data())) return 0;
  m_position = 0;
  OnGetKey();
  return 1;
}

int CqTromakRecord::MovePrev() {
  if (!KeyByMembers() || !m_file->MovePrev(m_register, m_key.data())) return 0;
  m_position = 0;
  OnGetKey();
  return 1;
}

// A length of 0 or less reports OnNoRecord. Otherwise the key members are read first, then the
// header, which sets m_recordVersion and moves m_position to 8. A record without a header leaves
// version -1 and position 0.
void CqTromakRecord::Split(long length) {
  if (length <= 0) {
    OnNoRecord();
    return;
  }
  m_position = 0;
  OnGetKey();
  m_position = 0;
  m_elementCount = -1;
  ReadHeader(m_record.data(), length, m_recordVersion, m_elementCount, m_position);
  m_fieldsRead = 0;
  OnGetRecord(length);
}

long CqTromakRecord::Get() {
  if (!KeyByMembers()) return 0;
  const long length = GetBounded(*m_file, m_register, m_key.data(), m_record, ReadKind::ByKey);
  // A key not in the file makes Get return -1, as the tests expect for a missing key.
  if (m_file->ErrCode(-9999) != 0) return -1;
  Split(length);
  return length;
}

long CqTromakRecord::GetFirst() {
  if ((m_key.empty() || m_record.empty()) && !Allocate()) return 0;
  const long length = GetBounded(*m_file, m_register, m_key.data(), m_record, ReadKind::First);
  Split(length);
  return length;
}

long CqTromakRecord::GetLast() {
  if ((m_key.empty() || m_record.empty()) && !Allocate()) return 0;
  const long length = GetBounded(*m_file, m_register, m_key.data(), m_record, ReadKind::Last);
  Split(length);
  return length;
}

long CqTromakRecord::GetNext() {
  if (!KeyByMembers()) return 0;
  const long length = GetBounded(*m_file, m_register, m_key.data(), m_record, ReadKind::Next);
  Split(length);
  return length;
}

long CqTromakRecord::GetPrev() {
  if (!KeyByMembers()) return 0;
  const long length = GetBounded(*m_file, m_register, m_key.data(), m_record, ReadKind::Prev);
  Split(length);
  return length;
}

int CqTromakRecord::Write() {
  if (!KeyByMembers()) return 0;
  std::fill(m_record.begin(), m_record.end(), 0);
  // Unlike CqCTromakRecord, this class always writes the 8-byte header, and the fields start after
  // it.
  m_position = kHeaderBytes;
  m_elementCount = 0;
  m_overrun = false;
  OnSetRecord();
  // Any overrun writes nothing.
  if (m_overrun) return 0;
  WriteHeader(m_record.data(), m_recordVersion, m_elementCount);
  // Point's record ends at 26 (header 8, double 8, text 10), so 28 bytes are written.
  return m_file->Write(m_register, m_key.data(), m_record.data(),
                       WrittenLength(m_position, static_cast<long>(m_record.size())));
}

int CqTromakRecord::Delete() {
  if (!KeyByMembers()) return 0;
  return m_file->Delete(m_register, m_key.data());
}

// A field that does not fit copies nothing, keeps the position and sets m_overrun.
int CqTromakRecord::PutKey(const void* bytes, int count) {
  if (count < 0 || m_position + count > static_cast<int>(m_key.size())) {
    m_overrun = true;
    return 0;
  }
  std::memcpy(m_key.data() + m_position, bytes, static_cast<std::size_t>(count));
  m_position += count;
  return 1;
}

// Reading past the key end only returns 0; no flag is set.
int CqTromakRecord::TakeKey(void* bytes, int count) {
  if (count < 0 || m_position + count > static_cast<int>(m_key.size())) return 0;
  std::memcpy(bytes, m_key.data() + m_position, static_cast<std::size_t>(count));
  m_position += count;
  return 1;
}

int CqTromakRecord::SetKey(int value) {
  const int32_t v = value;
  return PutKey(&v, 4);
}
// Narrowed to int, then stored in 4 bytes.
int CqTromakRecord::SetKey(long value) { return SetKey(static_cast<int>(value)); }
int CqTromakRecord::SetKey(double value) { return PutKey(&value, 8); }

// A negative width stores the text with its NUL. Otherwise exactly width bytes are stored, cut or
// blank-padded without NUL, so "abc" at width 8 becomes "abc" and five spaces.
int CqTromakRecord::SetKey(const char* text, int width) {
  if (!text) text = "";
  if (width < 0) return PutKey(text, static_cast<int>(std::strlen(text)) + 1);
  std::string padded(text, std::min<std::size_t>(std::strlen(text), width));
  padded.resize(static_cast<std::size_t>(width), ' ');
  return PutKey(padded.data(), width);
}

int CqTromakRecord::GetKey(int& value) {
  int32_t v = 0;
  if (!TakeKey(&v, 4)) return 0;
  value = v;
  return 1;
}
int CqTromakRecord::GetKey(long& value) {
  int v = 0;
  if (!GetKey(v)) return 0;
  value = v;
  return 1;
}
int CqTromakRecord::GetKey(double& value) { return TakeKey(&value, 8); }

// A fixed width reads width bytes, padding included, and adds a NUL, so text needs width + 1
// bytes. An unsized text reads up to the NUL within the buffer and steps over it.
int CqTromakRecord::GetKey(char* text, int width) {
  if (width >= 0) {
    if (!TakeKey(text, width)) return 0;
    text[width] = '\0';
    return 1;
  }
  const std::size_t n = BoundedText(m_key, m_position);
  std::memcpy(text, m_key.data() + m_position, n);
  text[n] = '\0';
  m_position += static_cast<int>(n) + 1;
  return 1;
}

// Each successful call counts one element for the header.
int CqTromakRecord::SetRecBytes(const void* bytes, int count) {
  if (count < 0 || m_position + count > static_cast<int>(m_record.size())) {
    m_overrun = true;
    return 0;
  }
  std::memcpy(m_record.data() + m_position, bytes, static_cast<std::size_t>(count));
  m_position += count;
  ++m_elementCount;
  return 1;
}

int CqTromakRecord::SetRecord(int value) {
  const int32_t v = value;
  return SetRecBytes(&v, 4);
}
int CqTromakRecord::SetRecord(long value) { return SetRecord(static_cast<int>(value)); }
int CqTromakRecord::SetRecord(float value) { return SetRecBytes(&value, 4); }
int CqTromakRecord::SetRecord(double value) { return SetRecBytes(&value, 8); }
// Each long is narrowed to a 4-byte word; a negative n fails as an overrun.
int CqTromakRecord::SetRecord(const long* values, int n) {
  std::vector<int32_t> words(values, values + std::max(n, 0));
  return SetRecBytes(words.data(), 4 * n);
}
int CqTromakRecord::SetRecord(const float* values, int n) { return SetRecBytes(values, 4 * n); }
int CqTromakRecord::SetRecord(const double* values, int n) { return SetRecBytes(values, 8 * n); }

// A fixed-width text is two calls, text then blanks, so it counts two elements even with no
// blanks. Point's double and 10-wide name therefore count 3.
int CqTromakRecord::SetRecord(const char* text, int width) {
  if (!text) text = "";
  if (width < 0) return SetRecBytes(text, static_cast<int>(std::strlen(text)) + 1);
  const int n = static_cast<int>(std::min<std::size_t>(std::strlen(text), width));
  const std::string blanks(static_cast<std::size_t>(width - n), ' ');
  return SetRecBytes(text, n) && SetRecBytes(blanks.data(), width - n);
}

// Counts fields read in m_fieldsRead; past the end it fails without setting a flag.
int CqTromakRecord::GetRecBytes(void* bytes, int count) {
  if (count < 0 || m_position + count > static_cast<int>(m_record.size())) return 0;
  std::memcpy(bytes, m_record.data() + m_position, static_cast<std::size_t>(count));
  m_position += count;
  ++m_fieldsRead;
  return 1;
}

int CqTromakRecord::GetRecord(int& value) {
  int32_t v = 0;
  if (!GetRecBytes(&v, 4)) return 0;
  value = v;
  return 1;
}
int CqTromakRecord::GetRecord(long& value) {
  int v = 0;
  if (!GetRecord(v)) return 0;
  value = v;
  return 1;
}
int CqTromakRecord::GetRecord(float& value) { return GetRecBytes(&value, 4); }
int CqTromakRecord::GetRecord(double& value) { return GetRecBytes(&value, 8); }
// Reads 4-byte words and widens them into the longs.
int CqTromakRecord::GetRecord(long* values, int n) {
  std::vector<int32_t> words(static_cast<std::size_t>(std::max(n, 0)));
  if (!GetRecBytes(words.data(), 4 * n)) return 0;
  std::copy(words.begin(), words.end(), values);
  return 1;
}
int CqTromakRecord::GetRecord(float* values, int n) { return GetRecBytes(values, 4 * n); }
int CqTromakRecord::GetRecord(double* values, int n) { return GetRecBytes(values, 8 * n); }

int CqTromakRecord::GetRecord(char* text, int width) {
  if (width >= 0) {
    if (!GetRecBytes(text, width)) return 0;
    text[width] = '\0';
    return 1;
  }
  const std::size_t n = BoundedText(m_record, m_position);
  std::memcpy(text, m_record.data() + m_position, n);
  text[n] = '\0';
  m_position += static_cast<int>(n) + 1;
  ++m_fieldsRead;
  return 1;
}
