// Fuzz target for the read side of the older build's record classes: the
// input is stored as one record and read back through both classes with
// fields of every kind, texts without NUL and negative widths. Every read
// must stay inside the record buffer and the members.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <keyedfile/CqCTromakRecord.h>
#include <keyedfile/CqTromakRecord.h>
#include <keyedfile/CqTromakStatic.h>

#include "fuzz_folder.h"

namespace {

constexpr int kLargest = 16384;

const std::string& Folder() { return fuzzkeyed::QuietFolder(1); }

int g_width = 0;

class Reader : public CqTromakRecord {
 public:
  using CqTromakRecord::CqTromakRecord;
  int key = 0;
  int whole = 0;
  double real = 0;
  char text[kLargest + 2] = {};
  char rest[kLargest + 2] = {};
  void OnNoRecord() override {}
  void OnSetKey() override { SetKey(key); }
  void OnSetRecord() override {}
  void OnGetKey() override { GetKey(key); }
  void OnGetRecord(long) override {
    GetRecord(whole);
    GetRecord(real);
    GetRecord(text, g_width);
    GetRecord(rest, -1);
  }
  void OnUnused() override {}
};

class Filler : public CqCTromakRecord {
 public:
  Filler(CqTromak* file, int reg) : CqCTromakRecord(file, reg, 3) {}
  int key = 0;
  float single = 0;
  int added = 0;
  char text[kLargest + 2] = {};
  std::string tail;
  void OnFillKey() override { Fill(key); }
  void OnFillRecord(long) override {
    Fill(single);
    FillVer(2, added, 5);
    Fill(text, g_width);
    Fill(tail, -1);
  }
  void OnUnused() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  g_width = static_cast<int8_t>(data[0]) * 64;
  const std::string path = Folder() + "/records.dat";
  {
    CqTromakStatic file;
    CqFileLayout layout;
    layout.SetRegister(0, 1, 4, 1, 0);
    layout.SetVarBufferSize(0, 10);
    if (!file.Open(path.c_str(), 1, 2, nullptr, 2, 2, -1, &layout)) return 0;
    int32_t key = 1;
    const long length = static_cast<long>(std::min<size_t>(size - 1, 12000));
    file.Write(0, &key, data + 1, length);
    Reader reader(&file, 0);
    reader.key = 1;
    reader.Get();
    reader.GetFirst();
    Filler filler(&file, 0);
    filler.key = 1;
    filler.Get();
    filler.GetLast();
  }
  std::remove(path.c_str());
  return 0;
}
