// The run-length code of variable records.
#include "VariableRecord.h"

#include <cstring>

#include "Library.h"

namespace keyedfile {

// Adds nothing when count is 0 or less, so no run ever holds zero copies; otherwise grows the last
// run when its value matches, so adjacent runs always differ. Example: runs {(7,2)} and
// AppendRun(7,3) give {(7,5)}, while AppendRun(8,1) gives {(7,2),(8,1)}.
void AppendRun(std::vector<WordRun>& runs, int32_t value, int64_t count) {
  if (count <= 0) return;
  if (!runs.empty() && runs.back().value == value)
    runs.back().count += count;
  else
    runs.push_back({value, count});
}

// Takes one word per 4 bytes and pads a partial last word with zeros. Example: length 6 gives the
// word at bytes 0..3, then bytes 4 and 5 copied into a zeroed last[4].
std::vector<WordRun> RunsOf(const void* record, int64_t length) {
  std::vector<WordRun> runs;
  if (length <= 0) return runs;
  // Without data the record is as many zero words.
  if (!record) {
    // Rounds the length up to whole words: length 6 with no record gives a single run of 2 zero
    // words.
    AppendRun(runs, 0, (length + 3) / 4);
    return runs;
  }
  const auto* bytes = static_cast<const uint8_t*>(record);
  const int64_t whole = length / 4;
  for (int64_t i = 0; i < whole; ++i) AppendRun(runs, LoadWord(bytes + 4 * i), 1);
  if (length % 4 != 0) {
    uint8_t last[4] = {};
    std::memcpy(last, bytes + 4 * whole, static_cast<std::size_t>(length % 4));
    AppendRun(runs, LoadWord(last), 1);
  }
  return runs;
}

// Because adjacent runs always differ, two equal words in a row can only be a run's mark, which is
// what DecodePacket relies on. Example: runs {(9,4),(2,1)} give the one packet {9,9,4,2}.
std::vector<std::vector<int32_t>> EncodePackets(const std::vector<WordRun>& runs) {
  std::vector<std::vector<int32_t>> packets;
  std::vector<int32_t> packet;
  for (const WordRun& run : runs) {
    if (run.count >= 2)
      packet.insert(packet.end(), {run.value, run.value, static_cast<int32_t>(run.count)});
    else
      packet.push_back(run.value);
    // The cut comes after an entry is added, and an entry adds at most 3 words, so a packet holds
    // at most 508 + 3 = 511 words.
    if (static_cast<int>(packet.size()) > kPacketFill) {
      packets.push_back(std::move(packet));
      packet.clear();
    }
  }
  if (!packet.empty()) packets.push_back(std::move(packet));
  return packets;
}

// The words count carries across calls, so the limit applies to the whole record and not only to
// one packet. Example: {9,9,4,2} reads 9,9 as a run with count 4, then 2 as a single word, and
// adds 5 to words.
bool DecodePacket(const std::vector<int32_t>& packet, std::vector<WordRun>& runs, int64_t& words) {
  const std::size_t m = packet.size();
  for (std::size_t p = 0; p < m;) {
    int64_t times = 1;
    const int32_t value = packet[p];
    if (p + 1 < m && packet[p] == packet[p + 1]) {
      if (p + 2 >= m) return false;
      // A count of zero or less gives zero copies, which AppendRun drops.
      times = packet[p + 2] > 0 ? packet[p + 2] : 0;
      p += 3;
    } else {
      p += 1;
    }
    // Checked before adding; times is at most INT32_MAX, so the sum cannot overflow int64_t.
    if (words + times > kMaxRecordWords) return false;
    words += times;
    AppendRun(runs, value, times);
  }
  return true;
}

// record must have room for 4 bytes for each word counted by the runs. Each run's value is stored
// once and then copied count times.
void ExpandRuns(const std::vector<WordRun>& runs, uint8_t* record) {
  int64_t at = 0;
  for (const WordRun& run : runs) {
    uint8_t word[4];
    StoreWord(word, run.value);
    for (int64_t t = 0; t < run.count; ++t, ++at) std::memcpy(record + 4 * at, word, 4);
  }
}

}  // namespace keyedfile
