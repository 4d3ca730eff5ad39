#pragma once
// Random operation sequences on a keyed file, each step checked against an
// in-memory model of what the file must hold: writes and rewrites with other
// lengths, deletions and their undoing, lookups, cursor moves and scans in
// both directions, flushes (each followed by the structural check), closing
// and reopening, compaction and repair, over registers of every key type
// with fixed and variable records. The choices come from a seeded generator
// (the tests) or from a fuzzer's bytes (the fuzz target), so that one driver
// serves both. The file's bytes after every flush are noted, so that runs
// of one sequence through different caches can be held against each other:
// the cache must never change what reaches the disk, but for bytes that are
// allocated and never written, which hold the fill or zeros as the blocks
// came and went. The model of what a file holds and the check of a whole
// open file against it serve other tests too (the crash-safety test).
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

class CqTromakStatic;

namespace keyedfile::model {

// A key as the file takes it: its words.
using Key = std::vector<int32_t>;

// The order of a register's keys: int keys as signed words, real keys as
// floats, char keys as their bytes with the first byte of each word most
// significant and signed, double keys as doubles. The keys a model holds lie
// far beyond the comparison's tolerance from each other.
struct KeyOrder {
  int keyType;
  bool operator()(const Key& a, const Key& b) const;
};

struct Entry {
  std::vector<unsigned char> record;  // as read back: whole words
  bool deleted = false;
  bool operator==(const Entry&) const = default;
};

using Records = std::map<Key, Entry, KeyOrder>;

// What a keyed file holds: per register its records in key order, the
// deleted ones with them, since the file keeps their entries (and a write
// of their key brings them back) until it is rebuilt.
class Content {
 public:
  // One register per key type given.
  explicit Content(const std::vector<int>& keyTypes);
  int Registers() const { return static_cast<int>(m_registers.size()); }
  Records& operator[](int reg) { return m_registers[static_cast<std::size_t>(reg)]; }
  const Records& operator[](int reg) const { return m_registers[static_cast<std::size_t>(reg)]; }
  const Entry* Live(int reg, const Key& key) const;
  // The next live key after from (before it, backward); from null: the
  // first (the last) live key.
  std::optional<Key> NextLive(int reg, const Key* from, bool backward) const;
  long CountLive(int reg) const;
  // What a rebuild leaves: the deleted records are gone.
  void DropDeleted();
  bool operator==(const Content&) const = default;

 private:
  std::vector<Records> m_registers;
};

// One scan of a register of an open file through GetFirst and GetNext (or
// GetLast and GetPrev), the steps by the key in turn with the steps from the
// cursor, against content: every live record with its key, length and
// bytes, in order, and nothing after the last. Returns the first
// difference, empty when there is none.
std::string ScanRegister(CqTromakStatic& file, const Content& content, int reg, bool backward);

// Holds an open keyed file against content, register by register: a scan
// forward through every live record, and the mark of every deleted record
// (the file must be open for writing). Returns the first difference, empty
// when the file holds exactly content.
std::string CompareFile(CqTromakStatic& file, const Content& content);

// A record of length bytes from seed: runs of equal words between single
// ones, as the run-length code meets them, ended inside its last word by
// zeros.
std::vector<unsigned char> RecordBytes(uint32_t seed, long length);

// Where a sequence's choices come from.
class Choices {
 public:
  virtual ~Choices() = default;
  // A number below bound (bound at least 1).
  virtual uint32_t Below(uint32_t bound) = 0;
  // No more choices to make: the sequence ends.
  virtual bool Exhausted() const = 0;
};

class SeededChoices : public Choices {
 public:
  explicit SeededChoices(uint32_t seed) : m_random(seed) {}
  uint32_t Below(uint32_t bound) override;
  bool Exhausted() const override { return false; }

 private:
  std::mt19937 m_random;
};

// Takes each choice from the next bytes of a fuzzer's input; once they are
// used up every choice is 0 and the sequence ends.
class ByteChoices : public Choices {
 public:
  ByteChoices(const uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  uint32_t Below(uint32_t bound) override;
  bool Exhausted() const override { return m_at >= m_size; }

 private:
  const uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_at = 0;
};

// The word file's cache: buffer count and bytes per buffer.
struct Cache {
  int buffers;
  long bytes;
};

// Caches that the sequences run through: four blocks of one page, the
// default cache, a few large blocks of many pages, blocks larger than 64
// pages, and many small blocks that read far ahead.
const std::vector<Cache>& Caches();

struct Outcome {
  bool ok = true;
  std::string failure;  // the first difference from the model, with its step
  int steps = 0;
  int flushes = 0;
  int reopens = 0;
  int rebuilds = 0;
  int64_t largestFile = 0;  // bytes
  // A hash of the file's bytes after each flush, close and rebuild.
  std::vector<uint64_t> snapshots;
};

// Runs up to steps operations (fewer when the choices run out) on a new
// keyed file at path, through cache, and checks the whole file against the
// model at the end. The file is removed afterwards.
Outcome RunSequence(const std::string& path, Cache cache, Choices& choices, int steps);

}  // namespace keyedfile::model
