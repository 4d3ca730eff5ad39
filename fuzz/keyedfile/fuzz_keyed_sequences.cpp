// Fuzz target for keyed files in use: the input's bytes choose a cache and
// then, one operation after the other, a sequence of writes, rewrites,
// deletions, lookups, cursor moves and scans, flushes, reopens and rebuilds,
// each step checked against a model of what the file must hold. The same
// sequence through a cache of four small blocks must leave the same bytes on
// disk. Any difference ends the run with the step that showed it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <keyedfile/testing/keyed_model.h>

#include "fuzz_folder.h"

namespace {

constexpr int kMostSteps = 3000;

const std::string& Folder() { return fuzzkeyed::QuietFolder(7); }

[[noreturn]] void Report(const std::string& failure) {
  std::fprintf(stderr, "%s\n", failure.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  using namespace keyedfile::model;
  const auto& caches = Caches();
  const Cache cache = caches[data[0] % caches.size()];
  const std::string path = Folder() + "/sequence.dat";
  ByteChoices choices(data + 1, size - 1);
  const Outcome outcome = RunSequence(path, cache, choices, kMostSteps);
  if (!outcome.ok) Report(outcome.failure);
  if (data[0] % caches.size() != 0) {
    ByteChoices again(data + 1, size - 1);
    const Outcome reference = RunSequence(path, caches[0], again, kMostSteps);
    if (!reference.ok) Report(reference.failure);
    if (reference.snapshots != outcome.snapshots) Report("the bytes on disk depend on the cache");
  }
  return 0;
}
