// TromakMT: a keyed file and a word file as objects, and a keyed file through
// the unit-numbered functions that numeric programs call.
#include <keyedfile/CqDirectFileStatic.h>
#include <keyedfile/CqFileLayout.h>
#include <keyedfile/CqTromakStatic.h>
#include <keyedfile/TromakUnits.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "check.h"

namespace {

// Open modes of CqTromak::Open: a new file, read and write, not shared.
constexpr int kByName = 1;
constexpr int kKeyedFile = 2;
constexpr int kCreate = 2;
constexpr int kReadWrite = 2;
constexpr int kNoShare = -1;

}  // namespace

void UseKeyedFile(const std::string& folder) {
  // A keyed file of one register: int keys of one word, fixed records of
  // two words; created with the class's own new, written, read, closed.
  CqFileLayout* layout = new CqFileLayout();
  layout->SetRegister(0, 1, 4, 0, 8);
  Check(layout->GetRecordLength(0) == 8, "CqFileLayout");
  CqTromakStatic* file = new CqTromakStatic();
  const std::string keyed = folder + "/outside-keyed.dat";
  Check(file->Open(keyed.c_str(), kByName, kKeyedFile, nullptr, kCreate, kReadWrite, kNoShare,
                   layout) == 1,
        "CqTromakStatic::Open");
  const int32_t key = 42, record[2] = {7, 8};
  Check(file->Write(0, &key, record, 8) == 1, "CqTromakStatic::Write");
  int32_t back[2] = {};
  Check(file->Get(0, &key, back) == 8 && back[1] == 8, "CqTromakStatic::Get");
  Check(file->GetRecordCount(0) == 1, "CqTromakStatic::GetRecordCount");
  Check(file->Close() == 1, "CqTromakStatic::Close");
  delete file;
  delete layout;

  // A word file on the stack.
  {
    CqDirectFileStatic words;
    const std::string name = folder + "/outside-words.dat";
    Check(words.OpenDF(name.c_str(), kByName, nullptr, kCreate, kReadWrite, kNoShare) == 1,
          "CqDirectFileStatic::OpenDF");
    const int32_t value = 1234;
    Check(words.WriteWord(value, 0) == 1, "CqDirectFileStatic::WriteWord");
    words.Close();
  }

  // The same kind of file through a unit number: created with its text
  // name, one register of int keys and fixed records of two words, one
  // record written and read back, then every unit closed.
  std::string name = folder + "/outside-unit.dat";
  int32_t unit = 3, status = -5, kind = 1, access = 2, search = 1, mode = 3;
  Check(BFTXDI(&unit, "", 0, name.data(), static_cast<int32_t>(name.size()), &kind, &access,
               &search, &mode, "", 0, &status) == 1 &&
            status == 0,
        "BFTXDI");
  int32_t code = 0;
  std::memcpy(&code, "I1  ", 4);
  // Register 1: int keys, records of two words, 12 keys to a block.
  int32_t table[4] = {2, code, 2, 12};
  int32_t registers = 1;
  Check(binidi(&unit, &status, &registers, table) == 1 && status == 0, "binidi");
  int32_t reg = 1, ikey = 5, rec[2] = {9, 10}, out[2] = {};
  bwrirc(&unit, &reg, &ikey, rec);
  Check(BREARC(&unit, &reg, &ikey, out, &status) == 1 && status == 0 && out[1] == 10, "BREARC");
  int32_t count = 0;
  bgnurc(&unit, &reg, &count);
  Check(count == 1, "bgnurc");
  Check(bisuni(&unit) != nullptr, "bisuni");
  int32_t all = -1;
  BCLODI(&unit);
  bclodi(&all);
  Check(BISUNI(&unit) == nullptr, "BISUNI");
  CallTromakUnitFunctions();
  ReleaseTromakC();
}
