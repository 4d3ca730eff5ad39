// Random operation sequences on keyed files, every step checked against a
// model of what the file must hold, through caches from four small blocks
// to blocks of many pages; the file is flushed, checked, closed and reopened,
// compacted and repaired on the way and grows past the small caches many
// times. One sequence leaves the same bytes on disk whatever the cache.
#include <keyedfile/testing/keyed_model.h>

#include "keyed_fixture.h"

namespace {

using KeyedModelTest = KeyedTest;
using keyedfile::model::Caches;
using keyedfile::model::RunSequence;
using keyedfile::model::SeededChoices;

constexpr int kSteps = 3000;

TEST_F(KeyedModelTest, SequencesHoldToTheModelAndTheBytesDoNotDependOnTheCache) {
  constexpr uint32_t kSeed = 11;
  std::vector<uint64_t> reference;
  for (const auto& cache : Caches()) {
    SCOPED_TRACE(testing::Message() << "cache " << cache.buffers << " x " << cache.bytes);
    SeededChoices choices(kSeed);
    const auto outcome = RunSequence(Path("model.dat"), cache, choices, kSteps);
    ASSERT_TRUE(outcome.ok) << outcome.failure;
    EXPECT_EQ(outcome.steps, kSteps);
    EXPECT_GT(outcome.flushes, 20);
    EXPECT_GT(outcome.reopens, 5);
    EXPECT_GT(outcome.rebuilds, 2);
    if (reference.empty())
      reference = outcome.snapshots;
    else
      EXPECT_TRUE(outcome.snapshots == reference) << "other bytes on disk";
    // The file outgrows the smallest cache many times.
    EXPECT_GT(outcome.largestFile, 20 * Caches()[0].buffers * Caches()[0].bytes);
  }
}

}  // namespace
