// The model of a keyed file and the driver of random operation sequences.
#include <keyedfile/CqTromakStatic.h>
#include <keyedfile/testing/keyed_model.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>

#include "Heading.h"
#include "Library.h"

namespace keyedfile::model {

uint32_t SeededChoices::Below(uint32_t bound) {
  // A bound of 1 or less returns 0 without drawing, so the generator advances only for real
  // choices.
  return bound <= 1 ? 0 : std::uniform_int_distribution<uint32_t>(0, bound - 1)(m_random);
}

uint32_t ByteChoices::Below(uint32_t bound) {
  if (bound <= 1) return 0;
  // Takes one byte for bounds up to 256, two up to 65536, and four above that. A byte past the
  // input's end reads as 0. Example: bound 1000 with bytes 0x03,0xE8 gives 1000 % 1000 = 0.
  const std::size_t bytes = bound <= 0x100 ? 1 : bound <= 0x10000 ? 2 : 4;
  uint32_t value = 0;
  for (std::size_t i = 0; i < bytes; ++i) value = value << 8 | (m_at < m_size ? m_data[m_at++] : 0);
  return value % bound;
}

// Each entry is a buffer count and the bytes per buffer, as passed to SetBufferSize.
const std::vector<Cache>& Caches() {
  static const std::vector<Cache> caches = {
      {4, 2000}, {10, 8192}, {3, 65536}, {3, 300000}, {100, 2000}};
  return caches;
}

namespace {

// The status code of a move in an empty register (the library's "not
// open" code), and the open arguments the model uses.
constexpr int kRegisterEmpty = kNotOpen;
constexpr int kAccessReadWrite = 2;
constexpr int kModeOld = 1;
constexpr int kModeNew = 2;
constexpr int kKindKeyed = 2;
constexpr int kKindKeyedChecked = 6;
constexpr int kDefaultShare = -1;

// One register's layout for the created file, plus what the sequence draws for it.
struct RegisterKind {
  int keyType;
  int keyBytes;
  int recordType;
  int recordBytes;  // fixed records; the declared length of variable ones
  int keysPerBlock;
  int varBufferWords;  // variable records declared without a length
  uint32_t keySpan;    // how many keys the sequence draws from
  int longestRecord;   // bytes, variable records
};

// Every key type, both record types; small blocks make deep trees, short
// pointer tables make records of several packets.
const RegisterKind kRegisters[] = {
    {kKeyInt, 4, kFixedRecords, 8, 4, 0, 1500, 0},
    {kKeyReal, 4, kFixedRecords, 100, 12, 0, 600, 0},
    {kKeyChar, 10, kVariableRecords, 0, 6, 5, 1296, 4000},
    {kKeyDouble, 8, kVariableRecords, 20000, 20, 0, 400, 20000},
    {kKeyInt, 8, kFixedRecords, 4, 8, 0, 1500, 0},
};
// Cursors and key lists are sized by this count, and Step draws a register below it.
constexpr int kRegisterCount = static_cast<int>(std::size(kRegisters));
constexpr int kLongestRecord = 20004;

// Rounds the key's bytes up to whole words. Example: 10 bytes give 3 words.
int KeyWords(int reg) { return (kRegisters[reg].keyBytes + 3) / 4; }

std::vector<int> KeyTypes() {
  std::vector<int> types;
  for (const RegisterKind& kind : kRegisters) types.push_back(kind.keyType);
  return types;
}

// Reassembles the word with its first byte in memory as the most significant. Cast back to signed,
// a first byte of 0x80 or more gives a negative word, so such keys sort first.
int32_t BigEndianWord(int32_t stored) {
  unsigned char b[4];
  std::memcpy(b, &stored, 4);
  const uint32_t v = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
  int32_t out;
  std::memcpy(&out, &v, 4);
  return out;
}

// Where the cursor of a register stands, as far as the model follows it.
struct Cursor {
  // Unknown covers every case the model cannot follow (a failed get or mark, a rebuild); the next
  // cursor steps then place the cursor with MoveFirst.
  enum State { Unknown, From, BeforeFirst, AfterLast } state = Unknown;
  Key key;  // From: the key the next move starts from
};

// The file's bytes as far as its data goes: the heading, and what is
// allocated (word 60 says where that ends). Bytes allocated but never
// written (the room a chunk keeps to grow) hold the "/" "*" fill when their
// block was in the cache as the file grew past them, and zeros when it was
// not; past the last byte written the file holds the fill as far as the
// cache's block reached, or ends. So zeros and the fill count as one here,
// and a file that ends early reads as fill. What follows the data must be
// fill. Returns false when it is not.
bool HashFile(const std::string& path, uint64_t& hash, int64_t& size) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  // tellg gives -1 when the file cannot be opened, which is clamped to size 0.
  size = std::max<int64_t>(static_cast<int64_t>(in.tellg()), 0);
  // The extra byte keeps the allocation non-empty when the file is empty.
  std::unique_ptr<unsigned char[]> bytes(new unsigned char[static_cast<std::size_t>(size) + 1]);
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.get()), static_cast<std::streamsize>(size));
  auto fill = [](int64_t at) -> unsigned char { return at % 2 == 0 ? '/' : '*'; };
  int32_t firstFree = 0;
  // The free word is read only when the file is long enough to hold it. Otherwise firstFree stays
  // 0 and only the heading counts as data.
  if (size >= 4 * (kWordFirstFree + 1)) std::memcpy(&firstFree, &bytes[4 * kWordFirstFree], 4);
  const int64_t dataEnd = 4 * int64_t{std::max(firstFree, kHeadingWords)};
  const unsigned char* at = bytes.get();
  // 64-bit FNV-1a, with each byte equal to the fill at its offset hashed as zero.
  hash = 14695981039346656037ull;
  for (int64_t i = 0; i < std::min(dataEnd, size); ++i) {
    const unsigned char b = at[i] == fill(i) ? 0 : at[i];
    hash = (hash ^ b) * 1099511628211ull;
  }
  // Data bytes missing from a short file hash as zero bytes: XOR with 0 changes nothing, which
  // leaves only the multiply.
  for (int64_t i = size; i < dataEnd; ++i) hash *= 1099511628211ull;
  for (int64_t i = dataEnd; i < size; ++i)
    if (at[i] != fill(i)) return false;
  return true;
}

class Sequence {
 public:
  // Every register gets its own cursor and its own list of keys the sequence has written.
  Sequence(const std::string& path, Cache cache, Choices& choices)
      : m_path(path), m_cache(cache), m_choices(choices), m_model(KeyTypes()) {
    m_cursors.resize(kRegisterCount);
    m_keysSeen.resize(kRegisterCount);
  }

  Outcome Run(int steps);

 private:
  bool Fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
  bool Expect(bool condition, const char* what);
  bool Start();
  bool Step();
  bool Finish();

  Key NewKey(int reg);
  Key ChooseKey(int reg);
  Key LiveKey(int reg);
  // Where a call puts a record: fixed records straight into the buffer,
  // variable ones (of any length) only after it, within the buffer's bound.
  void* RecordOut(int reg) {
    return kRegisters[reg].recordType == kFixedRecords ? m_buffer.data() : nullptr;
  }
  long Fetch(int reg, long got);
  std::vector<unsigned char> MakeRecord(int reg, long& length);
  const Entry* Live(int reg, const Key& key) const { return m_model.Live(reg, key); }
  std::optional<Key> NextLive(int reg, const Key* from, bool backward) const {
    return m_model.NextLive(reg, from, backward);
  }
  std::optional<Key> EdgeLive(int reg, bool last) const { return NextLive(reg, nullptr, last); }
  long CountLive(int reg) const { return m_model.CountLive(reg); }

  // Checks that the file's cursor of reg stands on key with its record.
  bool CheckCurrent(int reg, const Key& key);
  // A move's result: on a live key, or failed with the edge's code.
  bool CheckMove(int reg, int result, const std::optional<Key>& expected, bool backward,
                 const Key* keyOut);
  bool CheckEdgeMove(int reg, int result, bool last, const Key* keyOut);

  // Deny read and write (the default: the cache outlives a flush) or deny
  // none (a flush empties it, since others may write).
  int ChooseShare() { return m_choices.Below(2) != 0 ? kDenyNone : kDefaultShare; }

  bool DoWrite(int reg);
  bool DoGet(int reg, bool existing);
  bool DoMark(int reg, int which);
  bool DoKeyedMove(int reg);
  bool DoCursorSteps(int reg);
  bool DoFirstOrLast(int reg);
  bool DoCount(int reg);
  bool DoFlush();
  bool DoReopen();
  bool DoRebuild();
  bool DoScan(int reg, bool backward);
  bool Snapshot();

  std::string m_path;
  Cache m_cache;
  Choices& m_choices;
  CqTromakStatic m_file;
  Content m_model;
  std::vector<Cursor> m_cursors;
  std::vector<std::vector<Key>> m_keysSeen;
  std::vector<unsigned char> m_buffer = std::vector<unsigned char>(kLongestRecord + 64);
  Outcome m_outcome;
  const char* m_operation = "start";
};

// Keeps only the first failure, with the step number, operation and cache in front. It always
// returns false, so callers can return its result.
bool Sequence::Fail(const char* format, ...) {
  if (!m_outcome.ok) return false;
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  char where[128];
  std::snprintf(where, sizeof where, "step %d (%s), cache %d x %ld: ", m_outcome.steps, m_operation,
                m_cache.buffers, m_cache.bytes);
  m_outcome.ok = false;
  m_outcome.failure = std::string(where) + text;
  return false;
}

// Adds the file's status code to the message when the condition fails.
bool Sequence::Expect(bool condition, const char* what) {
  return condition || Fail("%s (status %d)", what, m_file.ErrCode(-9999));
}

Key Sequence::NewKey(int reg) {
  const RegisterKind& kind = kRegisters[reg];
  Key key(static_cast<std::size_t>(KeyWords(reg)), 0);
  const int32_t half = static_cast<int32_t>(kind.keySpan / 2);
  const int32_t pick = static_cast<int32_t>(m_choices.Below(kind.keySpan)) - half;
  switch (kind.keyType) {
    case kKeyReal: {
      const float value = 0.5f * static_cast<float>(pick);
      std::memcpy(key.data(), &value, 4);
      break;
    }
    case kKeyDouble: {
      const double value = 0.25 * pick;
      std::memcpy(key.data(), &value, 8);
      break;
    }
    case kKeyChar: {
      // Bytes of 128 and more lead words too: they sort first there.
      static const unsigned char kLetters[] = {'A', 'M', 'Z', 'a', 0x80, 0xE9};
      unsigned char bytes[12] = {0, 0, 0, 'k', 0, 'o', 'd', 'e', 'l', 's', 0, 0};
      // rest is the unshifted choice, below 1296 = 6^4, so its four base-6 digits pick the letters
      // of bytes 0, 1, 2 and 4. Example: rest 7 gives 'M', 'M', 'A', 'A'.
      uint32_t rest = static_cast<uint32_t>(pick + half);
      for (int at : {0, 1, 2, 4}) {
        bytes[at] = kLetters[rest % 6];
        rest /= 6;
      }
      std::memcpy(key.data(), bytes, sizeof bytes);
      break;
    }
    default:
      // Two-word int keys get a second word from -2 to 2, which is drawn as a choice of its own.
      if (key.size() == 2) key[1] = static_cast<int32_t>(m_choices.Below(5)) - 2;
      key[0] = pick;
  }
  return key;
}

// When keys have been written, three choices in four reuse one of them (live, deleted or dropped),
// so operations hit existing entries often.
Key Sequence::ChooseKey(int reg) {
  const auto& seen = m_keysSeen[static_cast<std::size_t>(reg)];
  if (!seen.empty() && m_choices.Below(4) != 0)
    return seen[m_choices.Below(static_cast<uint32_t>(seen.size()))];
  return NewKey(reg);
}

// Scans the written keys in a circle from a random start and returns the first one that is live.
// When none is live it returns the starting key, so the get then expects a miss.
Key Sequence::LiveKey(int reg) {
  const auto& seen = m_keysSeen[static_cast<std::size_t>(reg)];
  if (seen.empty()) return NewKey(reg);
  const std::size_t start = m_choices.Below(static_cast<uint32_t>(seen.size()));
  for (std::size_t i = 0; i < seen.size(); ++i)
    if (Live(reg, seen[(start + i) % seen.size()])) return seen[(start + i) % seen.size()];
  return seen[start];
}

// Used after a call that succeeded on a variable-record register: it reads the current record into
// m_buffer within its size and returns that length instead of the call's.
long Sequence::Fetch(int reg, long got) {
  if (kRegisters[reg].recordType == kFixedRecords || m_file.ErrCode(-9999) != 0) return got;
  return m_file.GetCurrBounded(reg, nullptr, m_buffer.data(), static_cast<long>(m_buffer.size()));
}

std::vector<unsigned char> Sequence::MakeRecord(int reg, long& length) {
  const RegisterKind& kind = kRegisters[reg];
  // The seed is drawn from 1 to 2^30.
  const uint32_t content = m_choices.Below(1u << 30) + 1;
  if (kind.recordType == kFixedRecords) {
    length = kind.recordBytes;
  } else {
    // Each of the four bands is drawn equally often: up to 4 bytes, up to 63, up to 1199, or up to
    // the register's longest record.
    switch (m_choices.Below(4)) {
      case 0:
        length = static_cast<long>(m_choices.Below(5));
        break;
      case 1:
        length = static_cast<long>(m_choices.Below(64));
        break;
      case 2:
        length = static_cast<long>(m_choices.Below(1200));
        break;
      default:
        length = static_cast<long>(m_choices.Below(static_cast<uint32_t>(kind.longestRecord) + 1));
    }
  }
  return RecordBytes(content, length);
}

bool Sequence::CheckCurrent(int reg, const Key& key) {
  const Entry* entry = Live(reg, key);
  if (!entry) return Fail("register %d: the model has no live record where the cursor is", reg);
  Key current(key.size());
  // GetCurr writes the cursor's key into current, and the record into m_buffer for fixed records.
  const long got = Fetch(reg, m_file.GetCurr(reg, current.data(), RecordOut(reg)));
  if (current != key) return Fail("register %d: the cursor stands on another key", reg);
  if (got != static_cast<long>(entry->record.size()) || m_file.ErrCode(-9999) != 0)
    return Fail("register %d: GetCurr gave %ld bytes, the model holds %zu", reg, got,
                entry->record.size());
  if (!std::equal(entry->record.begin(), entry->record.end(), m_buffer.begin()))
    return Fail("register %d: the record differs from the model", reg);
  m_cursors[static_cast<std::size_t>(reg)] = {Cursor::From, key};
  return true;
}

bool Sequence::CheckMove(int reg, int result, const std::optional<Key>& expected, bool backward,
                         const Key* keyOut) {
  Cursor& cursor = m_cursors[static_cast<std::size_t>(reg)];
  // With no live key in the move's direction, the move must fail with the edge's status, and the
  // cursor is then past that edge.
  if (!expected) {
    const int code = backward ? kBeforeFirst : kAfterLast;
    if (result != 0 || m_file.ErrCode(-9999) != code)
      return Fail("register %d: a move past the %s gave %d, status %d", reg,
                  backward ? "first key" : "last key", result, m_file.ErrCode(-9999));
    cursor.state = backward ? Cursor::BeforeFirst : Cursor::AfterLast;
    return true;
  }
  if (result != 1) return Fail("register %d: a move to a live key failed", reg);
  if (keyOut && *keyOut != *expected) return Fail("register %d: a move gave another key", reg);
  return CheckCurrent(reg, *expected);
}

bool Sequence::CheckEdgeMove(int reg, int result, bool last, const Key* keyOut) {
  // An empty model register holds no entries, not even deleted ones. A register holding only
  // deleted entries goes on to CheckMove with no expected key, and there the move must report the
  // edge.
  if (m_model[reg].empty()) {
    // An empty tree: the move fails and the cursor stays.
    if (result != 0 || m_file.ErrCode(-9999) != kRegisterEmpty)
      return Fail("register %d: a move to the %s key of an empty register gave %d", reg,
                  last ? "last" : "first", result);
    return true;
  }
  return CheckMove(reg, result, EdgeLive(reg, last), last, keyOut);
}

bool Sequence::DoWrite(int reg) {
  m_operation = "write";
  const Key key = ChooseKey(reg);
  long length = 0;
  std::vector<unsigned char> record = MakeRecord(reg, length);
  if (m_file.Write(reg, key.data(), record.data(), length) != 1)
    return Fail("register %d: a write of %ld bytes failed (status %d)", reg, length,
                m_file.ErrCode(-9999));
  auto& registerModel = m_model[reg];
  // A key is added to the list only when the model has no entry for it, so rewriting a deleted key
  // does not add it again.
  if (registerModel.find(key) == registerModel.end())
    m_keysSeen[static_cast<std::size_t>(reg)].push_back(key);
  // A write replaces the record of any length and clears the deletion mark, just as the file
  // revives a deleted entry.
  registerModel[key] = Entry{std::move(record), false};
  m_cursors[static_cast<std::size_t>(reg)] = {Cursor::From, key};
  return true;
}

bool Sequence::DoGet(int reg, bool existing) {
  m_operation = existing ? "get of a live key" : "get";
  const Key key = existing ? LiveKey(reg) : ChooseKey(reg);
  const long got = Fetch(reg, m_file.Get(reg, key.data(), RecordOut(reg)));
  const Entry* entry = Live(reg, key);
  // A miss, whether the key is absent or deleted, must return 0 with kKeyNotFound and leaves the
  // cursor untracked.
  if (!entry) {
    m_cursors[static_cast<std::size_t>(reg)].state = Cursor::Unknown;
    if (got != 0 || m_file.ErrCode(-9999) != kKeyNotFound)
      return Fail("register %d: a get of a key without a live record gave %ld, status %d", reg, got,
                  m_file.ErrCode(-9999));
    return true;
  }
  if (got != static_cast<long>(entry->record.size()) || m_file.ErrCode(-9999) != 0)
    return Fail("register %d: a get gave %ld bytes (status %d), the model holds %zu", reg, got,
                m_file.ErrCode(-9999), entry->record.size());
  if (!std::equal(entry->record.begin(), entry->record.end(), m_buffer.begin()))
    return Fail("register %d: a get read a record that differs from the model", reg);
  m_cursors[static_cast<std::size_t>(reg)] = {Cursor::From, key};
  return true;
}

// Delete (which 0), Undelete (1) or IsDeleted (2).
bool Sequence::DoMark(int reg, int which) {
  static const char* const kNames[] = {"delete", "undelete", "is deleted"};
  m_operation = kNames[which];
  const Key key = ChooseKey(reg);
  auto& registerModel = m_model[reg];
  auto it = registerModel.find(key);
  // An operation applies only when the model's entry is in the needed state: Delete needs a live
  // entry, and Undelete and IsDeleted need a deleted one.
  const bool live = it != registerModel.end() && !it->second.deleted;
  const bool deleted = it != registerModel.end() && it->second.deleted;
  int result = 0;
  bool applies = false;
  switch (which) {
    case 0:
      result = m_file.Delete(reg, key.data());
      applies = live;
      break;
    case 1:
      result = m_file.Undelete(reg, key.data());
      applies = deleted;
      break;
    default:
      result = m_file.IsDeleted(reg, key.data());
      applies = deleted;
  }
  Cursor& cursor = m_cursors[static_cast<std::size_t>(reg)];
  if (!applies) {
    cursor.state = Cursor::Unknown;
    if (result != 0 || m_file.ErrCode(-9999) != kKeyNotFound)
      return Fail("register %d: %s of a key it does not apply to gave %d, status %d", reg,
                  m_operation, result, m_file.ErrCode(-9999));
    return true;
  }
  if (result != 1)
    return Fail("register %d: %s failed (status %d)", reg, m_operation, m_file.ErrCode(-9999));
  if (which == 0) it->second.deleted = true;
  if (which == 1) it->second.deleted = false;
  cursor = {Cursor::From, key};
  // After an undelete, the cursor must stand on the revived key with its record intact.
  if (which == 1) return CheckCurrent(reg, key);
  return true;
}

bool Sequence::DoKeyedMove(int reg) {
  const bool backward = m_choices.Below(2) != 0;
  m_operation = backward ? "move back from a key" : "move on from a key";
  const Key key = ChooseKey(reg);
  // The key need not be in the file. The move goes to the next live key strictly after it, or
  // strictly before it when backward, and writes that key back into inOut.
  Key inOut = key;
  const int result =
      backward ? m_file.MovePrev(reg, inOut.data()) : m_file.MoveNext(reg, inOut.data());
  return CheckMove(reg, result, NextLive(reg, &key, backward), backward, &inOut);
}

bool Sequence::DoCursorSteps(int reg) {
  const bool backward = m_choices.Below(2) != 0;
  m_operation = backward ? "steps back from the cursor" : "steps on from the cursor";
  const int steps = 1 + static_cast<int>(m_choices.Below(24));
  Cursor& cursor = m_cursors[static_cast<std::size_t>(reg)];
  // An untracked cursor is first placed with MoveFirst. If the register is empty the cursor stays
  // untracked, and the steps are skipped.
  if (cursor.state == Cursor::Unknown) {
    m_operation = "first or last";
    if (!CheckEdgeMove(reg, m_file.MoveFirst(reg, nullptr), false, nullptr)) return false;
    if (cursor.state == Cursor::Unknown) return true;
    m_operation = backward ? "steps back from the cursor" : "steps on from the cursor";
  }
  for (int i = 0; i < steps; ++i) {
    const int result = backward ? m_file.MovePrev(reg, nullptr) : m_file.MoveNext(reg, nullptr);
    switch (cursor.state) {
      // Past the first key, a further step back fails again with kBeforeFirst, while a step on
      // lands on the first live key.
      case Cursor::BeforeFirst:
        if (backward) {
          if (result != 0 || m_file.ErrCode(-9999) != kBeforeFirst)
            return Fail("register %d: a step back before the first key gave %d", reg, result);
        } else if (!CheckEdgeMove(reg, result, false, nullptr)) {
          return false;
        }
        break;
      // After the last key, a step back lands on the last live key.
      case Cursor::AfterLast:
        if (!backward) {
          if (result != 0 || m_file.ErrCode(-9999) != kAfterLast)
            return Fail("register %d: a step on after the last key gave %d", reg, result);
        } else if (!CheckEdgeMove(reg, result, true, nullptr)) {
          return false;
        }
        break;
      default: {
        // Copied because CheckMove overwrites cursor.key.
        const Key from = cursor.key;
        if (!CheckMove(reg, result, NextLive(reg, &from, backward), backward, nullptr))
          return false;
      }
    }
  }
  return true;
}

bool Sequence::DoFirstOrLast(int reg) {
  const bool last = m_choices.Below(2) != 0;
  m_operation = last ? "get last" : "get first";
  Key key(static_cast<std::size_t>(KeyWords(reg)));
  const long got = Fetch(reg, last ? m_file.GetLast(reg, key.data(), RecordOut(reg))
                                   : m_file.GetFirst(reg, key.data(), RecordOut(reg)));
  const auto expected = EdgeLive(reg, last);
  // got is the call's status here, since Fetch passes it through when the call failed.
  if (!expected) return CheckEdgeMove(reg, static_cast<int>(got), last, nullptr);
  if (key != *expected) return Fail("register %d: %s gave another key", reg, m_operation);
  const Entry* entry = Live(reg, key);
  if (got != static_cast<long>(entry->record.size()) || m_file.ErrCode(-9999) != 0 ||
      !std::equal(entry->record.begin(), entry->record.end(), m_buffer.begin()))
    return Fail("register %d: %s gave another record", reg, m_operation);
  m_cursors[static_cast<std::size_t>(reg)] = {Cursor::From, key};
  return true;
}

bool Sequence::DoCount(int reg) {
  m_operation = "record count";
  // The model's count covers live records only, so deleted entries kept in the file must not be
  // counted.
  const long count = m_file.GetRecordCount(reg);
  if (count != CountLive(reg))
    return Fail("register %d: %ld records counted, the model holds %ld", reg, count,
                CountLive(reg));
  return true;
}

bool Sequence::Snapshot() {
  uint64_t hash = 0;
  int64_t size = 0;
  if (!HashFile(m_path, hash, size)) return Fail("the bytes past the data are not the fill");
  m_outcome.snapshots.push_back(hash);
  m_outcome.largestFile = std::max(m_outcome.largestFile, size);
  return true;
}

bool Sequence::DoFlush() {
  m_operation = "flush";
  ++m_outcome.flushes;
  if (!Expect(m_file.Flush() == 1, "flush failed")) return false;
  m_operation = "check after flush";
  if (!Expect(m_file.CheckFile(0) == 1, "the check after a flush failed")) return false;
  return Snapshot();
}

bool Sequence::DoReopen() {
  m_operation = "close";
  ++m_outcome.reopens;
  // The snapshot comes after the close, so every buffered write is on disk when the bytes are
  // hashed.
  if (!Expect(m_file.Close() == 1, "close failed") || !Snapshot()) return false;
  m_operation = "reopen";
  const int kind = m_choices.Below(2) != 0 ? kKindKeyedChecked : kKindKeyed;
  return Expect(m_file.Open(m_path.c_str(), 1, kind, nullptr, kModeOld, kAccessReadWrite,
                            ChooseShare(), nullptr) == 1,
                "reopening failed");
}

bool Sequence::DoRebuild() {
  const bool repair = m_choices.Below(2) != 0;
  m_operation = repair ? "repair" : "compact";
  ++m_outcome.rebuilds;
  if (!Expect((repair ? m_file.Repair() : m_file.Compact()) == 1, "the rebuild failed"))
    return false;
  // Deleted records are gone; the cursors must be placed anew.
  m_model.DropDeleted();
  for (Cursor& cursor : m_cursors) cursor.state = Cursor::Unknown;
  // The snapshot comes before the structural check, so the hash covers what the rebuild itself
  // wrote.
  if (!Snapshot()) return false;
  m_operation = "check after rebuild";
  return Expect(m_file.CheckFile(0) == 1, "the check after a rebuild failed");
}

// A whole register through GetFirst and GetNext (or GetLast and GetPrev),
// the steps by the key in turn with the steps from the cursor.
bool Sequence::DoScan(int reg, bool backward) {
  m_operation = backward ? "scan backward" : "scan forward";
  const std::string failure = ScanRegister(m_file, m_model, reg, backward);
  if (!failure.empty()) return Fail("%s", failure.c_str());
  // A move in an empty tree leaves the cursor where it was.
  if (!m_model[reg].empty())
    m_cursors[static_cast<std::size_t>(reg)].state =
        backward ? Cursor::BeforeFirst : Cursor::AfterLast;
  return true;
}

bool Sequence::Start() {
  m_operation = "create";
  // The cache is set before the file is opened.
  if (!Expect(m_file.SetBufferSize(m_cache.buffers, m_cache.bytes) == 1, "the cache was refused"))
    return false;
  // Room left in a variable record's chunks for it to grow: none, the
  // default or much.
  static const int kExtraSpace[] = {1, 20, 20, 100};
  // The value 20 appears twice, so half the files get it.
  m_file.SetExtraVarRecSpace(kExtraSpace[m_choices.Below(4)]);
  CqFileLayout layout;
  for (int r = 0; r < kRegisterCount; ++r) {
    const RegisterKind& kind = kRegisters[r];
    layout.SetRegister(r, kind.keyType, kind.keyBytes, kind.recordType, kind.recordBytes);
    layout.SetKeysPrBlock(r, kind.keysPerBlock);
    layout.SetVarBufferSize(r, kind.varBufferWords);
  }
  // Any file left at the path is removed before the new one is created.
  std::remove(m_path.c_str());
  return Expect(m_file.Open(m_path.c_str(), 1, kKindKeyed, nullptr, kModeNew, kAccessReadWrite,
                            ChooseShare(), &layout) == 1,
                "the file could not be created");
}

bool Sequence::Step() {
  // Out of 1000: writes 330, gets of any key 120, gets of live keys 70 plus the last 100, deletes
  // 80, undeletes or deletion checks 30, keyed moves 70, cursor steps 100, first or last 30,
  // counts 20, flushes 30, reopens 10, rebuilds 4, scans 6.
  const uint32_t op = m_choices.Below(1000);
  // The register is drawn for every step, even for whole-file operations, so each step uses the
  // same number of choices before its operation.
  const int reg = static_cast<int>(m_choices.Below(kRegisterCount));
  if (op < 330) return DoWrite(reg);
  if (op < 450) return DoGet(reg, false);
  if (op < 520) return DoGet(reg, true);
  if (op < 600) return DoMark(reg, 0);
  if (op < 630) return DoMark(reg, 1 + static_cast<int>(m_choices.Below(2)));
  if (op < 700) return DoKeyedMove(reg);
  if (op < 800) return DoCursorSteps(reg);
  if (op < 830) return DoFirstOrLast(reg);
  if (op < 850) return DoCount(reg);
  if (op < 880) return DoFlush();
  if (op < 890) return DoReopen();
  if (op < 894) return DoRebuild();
  if (op < 900) return DoScan(reg, m_choices.Below(2) != 0);
  return DoGet(reg, true);
}

bool Sequence::Finish() {
  // DoFlush also runs the structural check and takes a snapshot before the whole file is compared.
  if (!DoFlush()) return false;
  m_operation = "whole file";
  const std::string failure = CompareFile(m_file, m_model);
  if (!failure.empty()) return Fail("%s", failure.c_str());
  // The backward scans complement CompareFile's forward ones.
  for (int r = 0; r < kRegisterCount; ++r)
    if (!DoScan(r, true) || !DoCount(r)) return false;
  m_operation = "close";
  return Expect(m_file.Close() == 1, "close failed") && Snapshot();
}

Outcome Sequence::Run(int steps) {
  if (Start()) {
    // The loop stops at the step limit, when the choices run out, or at the first failure.
    while (m_outcome.steps < steps && !m_choices.Exhausted()) {
      ++m_outcome.steps;
      if (!Step()) break;
    }
    if (m_outcome.ok) Finish();
  }
  // The file is closed and removed on every path, including a failed create or a failed step.
  if (m_file.IsOpen()) m_file.Close();
  std::remove(m_path.c_str());
  return m_outcome;
}

}  // namespace

bool KeyOrder::operator()(const Key& a, const Key& b) const {
  // Compares word by word by the register's key type, and the first pair that differs decides.
  // Equal keys are not less, so the map treats them as one.
  for (std::size_t i = 0; i < a.size(); ++i) {
    double x = 0, y = 0;
    switch (keyType) {
      case kKeyReal: {
        float fx, fy;
        std::memcpy(&fx, &a[i], 4);
        std::memcpy(&fy, &b[i], 4);
        x = fx;
        y = fy;
        break;
      }
      case kKeyDouble:
        std::memcpy(&x, &a[i], 8);
        std::memcpy(&y, &b[i], 8);
        // A double key takes two words, so the second word is skipped.
        ++i;
        break;
      case kKeyChar:
        x = BigEndianWord(a[i]);
        y = BigEndianWord(b[i]);
        break;
      default:
        x = a[i];
        y = b[i];
    }
    if (x != y) return x < y;
  }
  return false;
}

Content::Content(const std::vector<int>& keyTypes) {
  for (int type : keyTypes) m_registers.emplace_back(KeyOrder{type});
}

const Entry* Content::Live(int reg, const Key& key) const {
  const Records& records = (*this)[reg];
  auto it = records.find(key);
  return it != records.end() && !it->second.deleted ? &it->second : nullptr;
}

std::optional<Key> Content::NextLive(int reg, const Key* from, bool backward) const {
  const Records& records = (*this)[reg];
  if (!backward) {
    // upper_bound starts strictly after from, so the from key itself is never returned.
    for (auto it = from ? records.upper_bound(*from) : records.begin(); it != records.end(); ++it)
      if (!it->second.deleted) return it->first;
  } else {
    // lower_bound is the first key not below from. Stepping back from it reaches only keys
    // strictly before from.
    auto it = from ? records.lower_bound(*from) : records.end();
    while (it != records.begin()) {
      --it;
      if (!it->second.deleted) return it->first;
    }
  }
  return std::nullopt;
}

long Content::CountLive(int reg) const {
  long live = 0;
  for (const auto& [key, entry] : (*this)[reg]) live += !entry.deleted;
  return live;
}

void Content::DropDeleted() {
  for (Records& records : m_registers)
    std::erase_if(records, [](const auto& item) { return item.second.deleted; });
}

std::string ScanRegister(CqTromakStatic& file, const Content& content, int reg, bool backward) {
  char text[200];
  const Records& records = content[reg];
  // Fixed records go straight into the buffer; variable ones, of any
  // length, are taken after the move, within the buffer's bound.
  const bool variable = file.GetRecordType(reg) == kVariableRecords;
  // The buffer must hold the declared length and the longest record the model expects, with 64
  // bytes of margin.
  std::size_t longest = static_cast<std::size_t>(std::max<long>(file.GetRecordLength(reg), 0));
  for (const auto& [key, entry] : records) longest = std::max(longest, entry.record.size());
  std::vector<unsigned char> buffer(longest + 64);
  void* out = variable ? nullptr : buffer.data();
  // For variable records, after a call that succeeded, the record is read into the buffer and its
  // length replaces the call's result.
  auto fetch = [&](long got) {
    if (!variable || file.ErrCode(-9999) != 0) return got;
    return file.GetCurrBounded(reg, nullptr, buffer.data(), static_cast<long>(buffer.size()));
  };
  const int edge = backward ? kBeforeFirst : kAfterLast;
  // The key buffer is sized in whole words from the file's own key length, and a negative length
  // counts as 0.
  Key key(static_cast<std::size_t>((std::max(file.GetKeyLength(reg), 0) + 3) / 4));
  long got =
      fetch(backward ? file.GetLast(reg, key.data(), out) : file.GetFirst(reg, key.data(), out));
  // The live records in the scan's order.
  auto check = [&](const Key& expected, const Entry& entry, long seen) {
    if (file.ErrCode(-9999) == 0 && key == expected &&
        got == static_cast<long>(entry.record.size()) &&
        std::equal(entry.record.begin(), entry.record.end(), buffer.begin())) {
      // Even steps move by the key just read. Odd steps move from the cursor and then read the key
      // and record with GetCurr.
      if (seen % 2 == 0) {
        got = fetch(backward ? file.GetPrev(reg, key.data(), out)
                             : file.GetNext(reg, key.data(), out));
      } else {
        got = backward ? file.GetPrev(reg, nullptr, out) : file.GetNext(reg, nullptr, out);
        if (file.ErrCode(-9999) == 0) got = fetch(file.GetCurr(reg, key.data(), out));
      }
      return true;
    }
    std::snprintf(text, sizeof text,
                  "register %d: record %ld of the scan differs from the model (status %d)", reg,
                  seen, file.ErrCode(-9999));
    return false;
  };
  long seen = 0;
  if (backward) {
    for (auto it = records.rbegin(); it != records.rend(); ++it)
      if (!it->second.deleted && !check(it->first, it->second, seen++)) return text;
  } else {
    for (const auto& [expected, entry] : records)
      if (!entry.deleted && !check(expected, entry, seen++)) return text;
  }
  // An empty tree has no first or last key; one whose keys are all deleted
  // has them, and the move goes on past the edge.
  const int code = records.empty() ? kRegisterEmpty : edge;
  // After the last live record, the move must fail with 0 and the expected code.
  if (got != 0 || file.ErrCode(-9999) != code) {
    std::snprintf(text, sizeof text,
                  "register %d: the scan went on past the model's last record (gave %ld, "
                  "status %d)",
                  reg, got, file.ErrCode(-9999));
    return text;
  }
  return {};
}

std::string CompareFile(CqTromakStatic& file, const Content& content) {
  char text[200];
  for (int reg = 0; reg < content.Registers(); ++reg) {
    std::string failure = ScanRegister(file, content, reg, false);
    if (!failure.empty()) return failure;
    for (const auto& [key, entry] : content[reg])
      if (entry.deleted && file.IsDeleted(reg, key.data()) != 1) {
        std::snprintf(text, sizeof text,
                      "register %d: a deleted record has no deletion mark (status %d)", reg,
                      file.ErrCode(-9999));
        return text;
      }
  }
  return {};
}

std::vector<unsigned char> RecordBytes(uint32_t seed, long length) {
  std::minstd_rand content(seed);
  // The record is rounded up to whole words. Example: length 5 gives 8 bytes, of which bytes 5 to
  // 7 are zeroed below.
  std::vector<unsigned char> bytes(static_cast<std::size_t>(length + 3) / 4 * 4, 0);
  int32_t word = static_cast<int32_t>(content());
  for (std::size_t at = 0; at < bytes.size(); at += 4) {
    // About one word in three starts a new value, and the rest repeat the one before, so runs of
    // equal words form.
    if (content() % 3 == 0) word = static_cast<int32_t>(content());
    std::memcpy(&bytes[at], &word, 4);
  }
  std::fill(bytes.begin() + length, bytes.end(), 0);
  return bytes;
}

Outcome RunSequence(const std::string& path, Cache cache, Choices& choices, int steps) {
  return Sequence(path, cache, choices).Run(steps);
}

}  // namespace keyedfile::model
