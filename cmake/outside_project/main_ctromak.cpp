// The older keyed file library, CTromak, from outside: a program of its own,
// because it exports the same names as TromakMT. A keyed file object, both
// record classes attached to it, and every unit-numbered function.
#include <keyedfile/CqCTromakRecord.h>
#include <keyedfile/CqTromakRecord.h>
#include <keyedfile/CqTromakStatic.h>

#include "check.h"

namespace {

// Records of the caller's own: the library asks them for their fields.
class NoteRecord : public CqTromakRecord {
 public:
  using CqTromakRecord::CqTromakRecord;
  void OnNoRecord() override {}
  void OnSetKey() override {}
  void OnSetRecord() override {}
  void OnGetKey() override {}
  void OnGetRecord(long) override {}
  void OnUnused() override {}
};

class LegacyRecord : public CqCTromakRecord {
 public:
  using CqCTromakRecord::CqCTromakRecord;
  void OnFillKey() override {}
  void OnFillRecord(long) override {}
  void OnUnused() override {}
};

}  // namespace

int main() {
  CqTromakStatic* file = new CqTromakStatic();
  NewCallDelete(
      new NoteRecord(file, 0),
      [&](NoteRecord& o) {
        int reg = -1;
        return o.GetAttached(&reg) == file && reg == 0;
      },
      "CqTromakRecord");
  NewCallDelete(
      new LegacyRecord(file, 0),
      [&](LegacyRecord& o) {
        int reg = -1;
        return o.GetAttached(&reg) == file && reg == 0;
      },
      "CqCTromakRecord");
  Check(file->IsOpen() == nullptr, "CqTromakStatic (CTromak)");
  delete file;
  CallTromakUnitFunctions();
  return Failures() == 0 ? 0 : 1;
}
