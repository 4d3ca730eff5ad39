// The line-fit engine's use of its scratch file: 20,000 point records (three
// doubles, keyed by a double chainage) written, read in key order and
// deleted, through the entry points and through the class.
#include <keyedfile/CqTromakStatic.h>
#include <keyedfile/TromakUnits.h>

#include <cstdio>

#include "workload.h"

namespace {

constexpr int kPoints = 20000;

// Copies the first four bytes of code into an int32 in memory order, so code must hold at least
// four characters.
int32_t Code(const char* code) {
  int32_t word;
  std::memcpy(&word, code, 4);
  return word;
}

void BM_Scratch_EntryPoints(benchmark::State& state) {
  const std::string folder = bench::Folder("scratch");
  for (auto _ : state) {
    std::string name = folder + "/S1______.TMP";
    // The first BFTXDI call ties unit 11 to name; every later call reaches the file through that
    // unit.
    int32_t unit = 11, kind = 1, access = 2, search = 1, mode = 3, status = 0;
    BFTXDI(&unit, " ", 1, name.data(), static_cast<int32_t>(name.size()), &kind, &access, &search,
           &mode, " ", 1, &status);
    int32_t table[2][4] = {{2, Code("I1  "), 500, 4}, {2, Code("D2  "), 6, 12}};
    int32_t count = 2, reg = 2;
    BINIDI(&unit, &status, &count, &table[0][0]);
    for (int i = 0; i < kPoints; ++i) {
      // Chainages 0.37 apart rise strictly, so no key repeats; the last is 0.37 × 19,999 =
      // 7,399.63.
      double chainage = 0.37 * i, xyz[3] = {chainage, 1.0, 2.0};
      BWRIRC(&unit, &reg, &chainage, xyz);
    }
    double chainage = 0, xyz[3];
    int read = 0;
    // BFRSRC reads the first record and BNXSRC each next one, until status turns nonzero at the
    // end.
    for (BFRSRC(&unit, &reg, &chainage, xyz, &status); status == 0;
         BNXSRC(&unit, &reg, &chainage, xyz, &status))
      ++read;
    // from starts at -1, below the first chainage 0; each pass fetches the next record after from
    // and deletes the key left in from, until none remains.
    double from = -1;
    for (;;) {
      BNXSRC(&unit, &reg, &from, xyz, &status);
      if (status != 0) break;
      int32_t s;
      BDELDI(&unit, &reg, &from, &s);
    }
    // The second BFTXDI call, with kind 2 and zeros for the other values, ends the round on the
    // unit before the file is deleted.
    int32_t close = 0, zero = 0, kind2 = 2;
    BFTXDI(&unit, " ", 1, name.data(), static_cast<int32_t>(name.size()), &kind2, &close, &zero,
           &zero, " ", 1, &status);
    std::remove(name.c_str());
    if (read != kPoints) state.SkipWithError("points lost");
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Scratch_EntryPoints)->Unit(benchmark::kMillisecond);

void BM_Scratch_Class(benchmark::State& state) {
  const std::string folder = bench::Folder("scratch-class");
  for (auto _ : state) {
    const std::string name = folder + "/S1______.TMP";
    CqTromakStatic f;
    CqFileLayout layout;
    // Register 0 is declared but only register 1 is used: 8-byte chainage keys with 24-byte
    // records of three doubles, 12 keys a block.
    layout.SetRegister(0, 1, 4, 0, 2000);
    layout.SetKeysPrBlock(0, 8);
    layout.SetRegister(1, 4, 8, 0, 24);
    layout.SetKeysPrBlock(1, 12);
    f.Open(name.c_str(), 1, 2, nullptr, 2, 2, -1, &layout);
    for (int i = 0; i < kPoints; ++i) {
      double chainage = 0.37 * i, xyz[3] = {chainage, 1.0, 2.0};
      f.Write(1, &chainage, xyz, 24);
    }
    double chainage = 0, xyz[3];
    int read = 0;
    for (long got = f.GetFirst(1, &chainage, xyz); got > 0; got = f.GetNext(1, &chainage, xyz))
      ++read;
    double from = -1;
    while (f.GetNext(1, &from, xyz) > 0) f.Delete(1, &from);
    f.Close();
    std::remove(name.c_str());
    if (read != kPoints) state.SkipWithError("points lost");
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Scratch_Class)->Unit(benchmark::kMillisecond);

}  // namespace
