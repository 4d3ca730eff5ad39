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
// came and went.
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace keyedfile::model {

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
