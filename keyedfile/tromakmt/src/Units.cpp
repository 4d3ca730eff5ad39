// The unit-numbered file functions: units 1 to 99, each holding a keyed file
// object while a file is open on it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <keyedfile/CqTromakStatic.h>
#include <keyedfile/TromakUnits.h>
#include <platform/msgbox.h>
#include <platform/trace.h>
#include <string>

#include "Library.h"

using namespace keyedfile;

namespace {

// Unit numbers run from 1 to 99; slot 0 exists, but Check never fills it.
constexpr int kUnits = 100;
// The unit whose object shows message boxes and receives dump text.
constexpr int kMessageUnit = 99;
// Longest text taken from a caller, and the size of the name buffer that bgetfn fills.
constexpr int kTextLimit = 260;
// A found path longer than this is not copied back to the caller; the searched name is copied
// instead.
constexpr int kFoundPathLimit = 29;
// Statuses handed to callers: kInUse when the unit already holds an open file, kInconsistent in
// place of code -9 from bop2di.
constexpr int kInUse = -998;
constexpr int kInconsistent = -999;
// Message mask that SendMsg gets for the record-kind refusal.
constexpr int kAlwaysDeliver = 1 << 28;
constexpr int kDumpMask = 0xFFFF;
// Bounds for the keys per block in binidi's table.
constexpr int kMinKeysPerBlock = 8;
constexpr int kMaxKeysPerBlock = 100;
constexpr const char* kCaption = "TromakMT";

// One object per unit, made on first use by Check and deleted by Release once no file is open on
// it.
CqTromakStatic* g_units[kUnits] = {};
// Debug level given to each object made after it is set.
int32_t g_messageLevel = 0;
// Code of the last open, read back by bgetle; bf2sdi does not store it.
int32_t g_lastOpenStatus = 0;
int32_t g_optionWord = 1;

// Shows a box through the message unit's object; the current unit is -1
// afterwards.
void UnitBox(const std::string& text, unsigned type) {
  // Without an object on unit 99, a temporary one shows the box at the current message level; the
  // current unit is 99 in both cases while the box is shown.
  if (g_units[kMessageUnit]) {
    CurrentUnit() = kMessageUnit;
    g_units[kMessageUnit]->GiveMessage(text.c_str(), kCaption, type);
  } else {
    CqTromakStatic messenger(kUnitVersion, kUnitVersionText);
    messenger.SetDebugLevel(g_messageLevel);
    CurrentUnit() = kMessageUnit;
    messenger.GiveMessage(text.c_str(), kCaption, type);
  }
  CurrentUnit() = -1;
}

// The result is cut at 127 characters by the buffer.
std::string Format(const char* format, int value) {
  char text[128];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// A null pointer or unit 0 is refused silently, and units outside 1 to 99 are refused with a box.
// Otherwise the unit's object is made if needed and becomes the current unit.
CqTromakStatic* Check(const int32_t* unit) {
  const int u = unit ? *unit : 0;
  if (u == 0) return nullptr;
  if (u < 1 || u >= kUnits) {
    UnitBox(Format("ERROR : You cannot use unit %i !", u), platform::MB_ICONHAND);
    return nullptr;
  }
  if (!g_units[u]) {
    g_units[u] = new CqTromakStatic(kUnitVersion, kUnitVersionText);
    g_units[u]->SetDebugLevel(g_messageLevel);
  }
  CurrentUnit() = u;
  return g_units[u];
}

// An object with an open file is kept; a closed one is deleted, so the next Check starts with a
// fresh object.
void Release(int u) {
  if (u >= 1 && u < kUnits && g_units[u] && !g_units[u]->IsOpen()) {
    delete g_units[u];
    g_units[u] = nullptr;
  }
  CurrentUnit() = -1;
}

// Status handed to callers of key and record operations: -1 for any nonzero code, 0 otherwise.
int32_t Collapsed(CqTromak* object) { return object->ErrCode(-9999) != 0 ? -1 : 0; }

// Runs act on the unit's object and releases the unit afterwards; 0 when the
// unit is refused, done otherwise.
template <class Act>
int32_t OnUnit(int32_t* unit, int32_t done, Act&& act) {
  // A refused unit skips both act and release; unit is not null past this point, since Check
  // refuses null.
  CqTromakStatic* object = Check(unit);
  if (!object) return 0;
  act(*object);
  Release(*unit);
  return done;
}

// A text of a numeric caller: up to the first blank or NUL, at most 260
// characters and never past its length; "*" stands for a blank.
std::string CopyText(const char* text, int32_t length) {
  // Example: 'ab*c d' with length 10 gives 'ab c'; with length 2 it gives 'ab'.
  std::string out;
  if (!text) return out;
  const int limit = std::min<int32_t>(length, kTextLimit);
  for (int i = 0; i < limit && text[i] != ' ' && text[i] != '\0'; ++i)
    out.push_back(text[i] == '*' ? ' ' : text[i]);
  return out;
}

// Stops at the first NUL or at length, and gives 0 for null text.
std::size_t BoundedLength(const char* text, int32_t length) {
  std::size_t n = 0;
  while (text && static_cast<int32_t>(n) < length && text[n] != '\0') ++n;
  return n;
}

// Refuses a register of the other record kind with a two-line message.
bool KindAllowed(CqTromakStatic* object, int unit, int reg, bool variable, const char* name) {
  // A -1 from GetRecordType lets the call through, and the operation then fails by itself; type 1
  // counts as variable.
  const int type = object->GetRecordType(reg - 1);
  if (type < 0 || (type == 1) == variable) return true;
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The second letter of the function name tells a write (bwridi, bwrirc) from a read.
  const bool writes = name[1] == 'w';
  std::string first = upper + " - ERROR : You must not " +
                      (writes ? "write to a " : "read from a ") +
                      (variable ? "fixed" : "variabel") + " length record with " + upper + " !";
  object->SendMsg(kAlwaysDeliver, "%s\n                 Unit %li, File '%s', register %li\n",
                  first.c_str(), static_cast<long>(unit), object->GetFileName(),
                  static_cast<long>(reg));
  return false;
}

using GetOp = long (*)(CqTromak*, int, void*, void*);
// Adapts a CqTromak read member to the GetOp signature, so that RecordGet can take any of the
// reads.
template <long (CqTromak::*Op)(int, void*, void*)>
long Call(CqTromak* object, int reg, void* key, void* record) {
  return (object->*Op)(reg, key, record);
}

// A key operation on the unit's register: a cursor move fills the key, a
// move to or deletion of a given key only reads it.
template <class Key>
int32_t KeyMove(int32_t* unit, int32_t* reg, Key* key, int32_t* status,
                int (CqTromak::*op)(int, Key*)) {
  // Registers are counted from 1 by callers and from 0 by the object.
  return OnUnit(unit, 1, [&](CqTromakStatic& o) {
    (o.*op)(*reg - 1, key);
    *status = Collapsed(&o);
  });
}

// Get takes a key to find; the other reads take a key to fill.
long GetByKey(CqTromak* object, int reg, void* key, void* record) {
  return object->Get(reg, key, record);
}

int32_t RecordGet(int32_t* unit, int32_t* reg, void* key, void* record, int32_t* length,
                  int32_t* status, bool variable, const char* name, GetOp op) {
  return OnUnit(unit, 1, [&](CqTromakStatic& o) {
    if (!KindAllowed(&o, *unit, *reg, variable, name)) {
      *status = -1;
      return;
    }
    // The read's byte count goes back in words, rounded up: 10 bytes give 3.
    const long bytes = op(&o, *reg - 1, key, record);
    if (length) *length = static_cast<int32_t>((bytes + 3) / 4);
    *status = Collapsed(&o);
  });
}

// Visits every unit that has an object, without unit check or release.
template <class F>
void AllUnits(F&& f) {
  for (int u = 0; u < kUnits; ++u)
    if (g_units[u]) f(*g_units[u]);
}

void UnitInUseBox(int unit, const char* open, const std::string& name) {
  // The message is cut to 699 characters by the buffer.
  char text[700];
  std::snprintf(text, sizeof text,
                "Open : Unit %i is allready in use by '%s'. '%s' cannot be opened on this unit.",
                unit, open, name.c_str());
  UnitBox(text, platform::MB_ICONHAND);
}

// A file open on the unit refuses another open with a box and kInUse.
bool RefusedInUse(CqTromakStatic& object, int unit, const std::string& name, int32_t* status) {
  // Only an open file refuses; the status and the last open status both get kInUse.
  if (!object.IsOpen()) return false;
  UnitInUseBox(unit, object.GetFileName(), name);
  *status = g_lastOpenStatus = kInUse;
  return true;
}

// The open report of the searching opens.
void OpenReport(CqTromakStatic* object, const char* function, char* nameText, int32_t nameLength,
                const std::string& name, const std::string& variable, int search,
                bool withVariable) {
  // A failed open is reported through bfeldi with a text picked by its code: 2 gives FILE NOT
  // FOUND, 13 FILE IS BUSY, -9 FILE NOT INITIALIZED, -13 ENVIRONMENT VARIABLE NOT SET with the
  // variable as detail when one was used, and any other code ERROR IN OPENING FILE.
  const int code = object->ErrCode(-9999);
  if (code != 0) {
    int32_t number = 7;
    std::string detail = name;
    if (code == 2) number = 8;
    if (code == 13) number = 9;
    if (code == -9) number = 10;
    if (code == -13 && withVariable) {
      number = 12;
      detail = variable;
    }
    int32_t count = 0;
    bfeldi(function, static_cast<int32_t>(std::strlen(function)), &number, detail.c_str(),
           static_cast<int32_t>(detail.size()), nullptr, &count, nullptr);
    return;
  }
  if (!object->IsOpen()) return;
  object->UseExactSize(0);
  // With search 3, the path found is copied back into the caller's name buffer, cut to nameLength
  // - 1 characters and ended with a NUL.
  if (search == 3 && nameText && nameLength > 0) {
    std::string found = object->GetFileName();
    if (found.size() > static_cast<std::size_t>(kFoundPathLimit)) found = name;
    const std::size_t n = std::min<std::size_t>(found.size(), nameLength - 1);
    std::memcpy(nameText, found.data(), n);
    nameText[n] = '\0';
  }
}

// The searching open without a variable, and its report; the open's code.
int SearchOpen(CqTromakStatic& object, const char* function, char* nameText, int32_t nameLength,
               int type, int kind, int search, int mode, const std::string& share) {
  // The name is read from the same buffer that OpenReport may overwrite afterwards with the path
  // found.
  const std::string name = CopyText(nameText, nameLength);
  object.bf2sdi(name.c_str(), type, kind, search, mode, share.c_str());
  const int code = object.ErrCode(-9999);
  OpenReport(&object, function, nameText, nameLength, name, "", search, false);
  return code;
}

}  // namespace

namespace keyedfile {
// The last report line that bfeldi composed (it also goes to the trace).
std::string& LastReportLine() {
  // One line for all callers, replaced on each bfeldi call.
  static std::string line;
  return line;
}
}  // namespace keyedfile

extern "C" {

// The warning box comes before each delete, so unit 99's box still goes through its own object;
// the slot is cleared before the object is deleted.
void ReleaseTromakC() {
  for (int u = 0; u < kUnits; ++u) {
    if (!g_units[u]) continue;
    UnitBox(Format("WARNING : Unit %i forced closed !", u), platform::MB_ICONEXCLAMATION);
    CqTromakStatic* object = g_units[u];
    g_units[u] = nullptr;
    delete object;
  }
  CurrentUnit() = -1;
}

int32_t bchkfi(int32_t* unit) {
  return OnUnit(unit, 1, [&](CqTromakStatic& o) { o.CheckFile(1); });
}

int32_t bclodi(int32_t* unit) {
  // Unit -1 force-releases every unit; any other unit has its file closed and its object released.
  if (unit && *unit == -1) {
    ReleaseTromakC();
    return 1;
  }
  return bclorn(unit);
}

int32_t bclorn(int32_t* unit) {
  return OnUnit(unit, 1, [](CqTromakStatic& o) { o.Close(); });
}

int32_t bcmpct(int32_t* unit) {
  return OnUnit(unit, 1, [&](CqTromakStatic& o) { o.Compact(); });
}

int32_t bdeldi(int32_t* unit, int32_t* reg, void* key, int32_t* status) {
  // Delete only reads the key, hence the const key type.
  return KeyMove<const void>(unit, reg, key, status, &CqTromak::Delete);
}

int32_t bdump3(const char* text) {
  // Dump text always goes to unit 99's object.
  int32_t unit = kMessageUnit;
  // The caller's text is a message, never a format.
  return OnUnit(&unit, 1, [&](CqTromakStatic& o) { o.SendMsg(kDumpMask, "%s", text ? text : ""); });
}

int32_t tmk2rc(int32_t* unit, int32_t* reg, void* key, int32_t* status) {
  return KeyMove<const void>(unit, reg, key, status, &CqTromak::Move);
}

int32_t bfrrdi(int32_t* u, int32_t* r, void* k, int32_t* s) {
  return KeyMove(u, r, k, s, &CqTromak::MoveFirst);
}
int32_t bnxrdi(int32_t* u, int32_t* r, void* k, int32_t* s) {
  return KeyMove(u, r, k, s, &CqTromak::MoveNext);
}
int32_t bprrdi(int32_t* u, int32_t* r, void* k, int32_t* s) {
  return KeyMove(u, r, k, s, &CqTromak::MovePrev);
}
int32_t blardi(int32_t* u, int32_t* r, void* k, int32_t* s) {
  return KeyMove(u, r, k, s, &CqTromak::MoveLast);
}

int32_t bfrsdi(int32_t* u, int32_t* r, void* k, void* rec, int32_t* len, int32_t* s) {
  return RecordGet(u, r, k, rec, len, s, true, "bfrsdi", &Call<&CqTromak::GetFirst>);
}
int32_t bnxsdi(int32_t* u, int32_t* r, void* k, void* rec, int32_t* len, int32_t* s) {
  return RecordGet(u, r, k, rec, len, s, true, "bnxsdi", &Call<&CqTromak::GetNext>);
}
int32_t bprvdi(int32_t* u, int32_t* r, void* k, void* rec, int32_t* len, int32_t* s) {
  return RecordGet(u, r, k, rec, len, s, true, "bprvdi", &Call<&CqTromak::GetPrev>);
}
int32_t blasdi(int32_t* u, int32_t* r, void* k, void* rec, int32_t* len, int32_t* s) {
  return RecordGet(u, r, k, rec, len, s, true, "blasdi", &Call<&CqTromak::GetLast>);
}
int32_t breadi(int32_t* u, int32_t* r, void* k, void* rec, int32_t* len, int32_t* s) {
  return RecordGet(u, r, k, rec, len, s, true, "breadi", &GetByKey);
}
int32_t bfrsrc(int32_t* u, int32_t* r, void* k, void* rec, int32_t* s) {
  return RecordGet(u, r, k, rec, nullptr, s, false, "bfrsrc", &Call<&CqTromak::GetFirst>);
}
int32_t bnxsrc(int32_t* u, int32_t* r, void* k, void* rec, int32_t* s) {
  return RecordGet(u, r, k, rec, nullptr, s, false, "bnxsrc", &Call<&CqTromak::GetNext>);
}
int32_t bprvrc(int32_t* u, int32_t* r, void* k, void* rec, int32_t* s) {
  return RecordGet(u, r, k, rec, nullptr, s, false, "bprvrc", &Call<&CqTromak::GetPrev>);
}
int32_t blasrc(int32_t* u, int32_t* r, void* k, void* rec, int32_t* s) {
  return RecordGet(u, r, k, rec, nullptr, s, false, "blasrc", &Call<&CqTromak::GetLast>);
}
int32_t brearc(int32_t* u, int32_t* r, void* k, void* rec, int32_t* s) {
  return RecordGet(u, r, k, rec, nullptr, s, false, "brearc", &GetByKey);
}

// After a move to key, the record's pointer and length are returned and the code is cleared; a
// failed move leaves both untouched and sets status -1.
int32_t brgarc(int32_t* unit, int32_t* reg, void* key, int32_t* pointer, int32_t* length,
               int32_t* status) {
  return OnUnit(unit, 1, [&](CqTromakStatic& o) {
    if (o.Move(*reg - 1, key)) {
      *pointer = static_cast<int32_t>(o.GetRecordPointer(*reg - 1));
      *length = static_cast<int32_t>(o.GetRecordLength(*reg - 1));
      o.ErrCode(0);
    }
    *status = Collapsed(&o);
  });
}

int32_t bwridi(int32_t* unit, int32_t* reg, void* key, void* record, int32_t* length) {
  return OnUnit(unit, 1, [&](CqTromakStatic& o) {
    // Variable records take their length in words and hand it to Write in bytes, so 5 words give
    // 20; fixed records in bwrirc pass -1.
    if (KindAllowed(&o, *unit, *reg, true, "bwridi")) o.Write(*reg - 1, key, record, 4L * *length);
  });
}

int32_t bwrirc(int32_t* unit, int32_t* reg, void* key, void* record) {
  return OnUnit(unit, 1, [&](CqTromakStatic& o) {
    if (KindAllowed(&o, *unit, *reg, false, "bwrirc")) o.Write(*reg - 1, key, record, -1);
  });
}

int32_t brearn(int32_t* unit, void* buffer, int32_t* address, int32_t* count) {
  return OnUnit(unit, 1, [&](CqTromakStatic& o) { o.ReadWord(buffer, *address, *count); });
}

// Same as brearn with the buffer moved to the last argument; the second argument is ignored.
int32_t brrdrc(int32_t* unit, void*, int32_t* address, int32_t* count, void* buffer) {
  return brearn(unit, buffer, address, count);
}

int32_t bwrirn(int32_t* unit, void* buffer, int32_t* address, int32_t* count) {
  return OnUnit(unit, 1, [&](CqTromakStatic& o) { o.WriteWord(buffer, *address, *count); });
}

// Both units are checked before the copy, and a refused target releases the source again. When
// both are the same unit, it is released once.
int32_t bmovrn(int32_t* sourceUnit, int32_t* sourceAddress, int32_t* count, int32_t* targetUnit,
               int32_t* targetAddress) {
  CqTromakStatic* source = Check(sourceUnit);
  if (!source) return 0;
  CqTromakStatic* target = Check(targetUnit);
  if (!target) {
    Release(*sourceUnit);
    return 0;
  }
  target->Copy(source, *sourceAddress, *targetAddress, *count);
  Release(*targetUnit);
  if (*sourceUnit != *targetUnit) Release(*sourceUnit);
  return 1;
}

// Returns 0 even when done. types gets a record type for each register up to the highest defined
// one, 0 for undefined ones in between; last is left alone when no register is defined.
int32_t bgetrt(int32_t* unit, int32_t* types, int32_t* last, int32_t* status) {
  return OnUnit(unit, 0, [&](CqTromakStatic& o) {
    CqFileLayout layout;
    if (o.GetFileLayout(&layout)) {
      int highest = 0;
      for (int i = 0; i < keyedfile::kMaxRegisters; ++i)
        if (layout.GetKeyType(i) != 0) highest = i + 1;
      for (int i = 0; i < highest; ++i)
        types[i] = layout.GetKeyType(i) ? layout.GetRecordType(i) : 0;
      if (highest > 0) *last = highest;
    }
    *status = o.ErrCode(-9999);
  });
}

// Converts each listed register to the record type asked for. Going to variable (1), the record
// length becomes buffer words rounded up, so 100 bytes give 25; going to fixed, the length becomes
// buffer words times 4. Undefined registers report 0 back in types.
int32_t bsetrt(int32_t* unit, int32_t* types, int32_t* count, int32_t* status) {
  return OnUnit(unit, 0, [&](CqTromakStatic& o) {
    CqFileLayout layout;
    if (o.GetFileLayout(&layout)) {
      const int n = std::clamp<int32_t>(*count, 0, keyedfile::kMaxRegisters);
      for (int i = 0; i < n; ++i) {
        if (layout.GetKeyType(i) == 0) {
          types[i] = 0;
          continue;
        }
        if (layout.GetRecordType(i) == types[i]) continue;
        if (types[i] == 1) {
          layout.SetVarBufferSize(i, (layout.GetRecordLength(i) + 3) / 4);
        } else {
          layout.SetRecordLength(i, layout.GetVarBufferSize(i) * 4);
        }
        layout.SetRecordType(i, types[i]);
      }
    }
    o.SetFileLayout(layout);
    *status = o.ErrCode(-9999);
  });
}

// length stays -1 when the unit is refused, when the layout cannot be read or when reg exceeds the
// register count.
int32_t bgrecl(int32_t* unit, int32_t* reg, int32_t* length) {
  if (length) *length = -1;
  return OnUnit(unit, 0, [&](CqTromakStatic& o) {
    CqFileLayout layout;
    if (o.GetFileLayout(&layout) && *reg <= layout.GetNoReg())
      *length = layout.GetRecordLength(*reg - 1);
  });
}

int32_t bgnurc(int32_t* unit, int32_t* reg, int32_t* count) {
  return OnUnit(unit, 1, [&](CqTromakStatic& o) {
    *count = static_cast<int32_t>(o.GetRecordCount(*reg - 1));
  });
}

int32_t brepar(int32_t* unit) {
  return OnUnit(unit, 1, [&](CqTromakStatic& o) { o.Repair(); });
}

// A negative start unit also sets the check flag and checks every unit; any file whose check
// leaves an error is repaired.
int32_t bschck(int32_t* startUnit, int32_t* flag) {
  auto check = [](CqTromakStatic& o) {
    o.CheckFile(1);
    if (o.ErrCode(-9999) != 0) o.Repair();
  };
  if (*startUnit < 0) {
    CheckFlag() = *flag;
    AllUnits(check);
  } else if (*startUnit < kUnits && g_units[*startUnit]) {
    check(*g_units[*startUnit]);
  }
  return 1;
}

int32_t bschcf(int32_t* flag) {
  CheckFlag() = *flag;
  return 1;
}

// A negative unit flushes every unit; unused units are skipped without making objects.
int32_t bflush(int32_t* unit) {
  if (*unit < 0)
    AllUnits([](CqTromakStatic& o) { o.Flush(); });
  else if (*unit < kUnits && g_units[*unit])
    g_units[*unit]->Flush();
  return 1;
}

// These three calls pass buffer modes 1, 0 and 2 to every unit that has an object.
int32_t bfasrn(void) {
  AllUnits([](CqTromakStatic& o) { o.UseBuffer(1); });
  return 1;
}
int32_t bslorn(void) {
  AllUnits([](CqTromakStatic& o) { o.UseBuffer(0); });
  return 1;
}
int32_t bsomrn(void) {
  AllUnits([](CqTromakStatic& o) { o.UseBuffer(2); });
  return 1;
}

// The buffer size comes in words and is passed on in bytes.
int32_t bsbusi(int32_t* unit, int32_t* count, int32_t* words) {
  return OnUnit(unit, 1, [&](CqTromakStatic& o) { o.SetBufferSize(*count, 4L * *words); });
}

int32_t bsuxsi(int32_t* unit, int32_t* flag) {
  return OnUnit(unit, 1, [&](CqTromakStatic& o) { o.UseExactSize(*flag); });
}

// Reaches existing objects only; objects made later keep the 20 set by ResetKeyed.
int32_t bn2ndi(int32_t* number) {
  const int32_t n = *number;
  AllUnits([n](CqTromakStatic& o) { o.SetExtraVarRecSpace(n); });
  return 1;
}

int32_t bgeter(int32_t* unit, int32_t* code) {
  return OnUnit(unit, 1, [&](CqTromakStatic& o) { *code = o.ErrCode(-9999); });
}

int32_t bgetle(int32_t* code) {
  if (code) *code = g_lastOpenStatus;
  return g_lastOpenStatus;
}

// Copies at most 259 characters and a NUL, so name must hold 260 bytes.
int32_t bgetfn(int32_t* unit, char* name) {
  return OnUnit(unit, 1, [&](CqTromakStatic& o) {
    const char* file = o.GetFileName();
    const std::size_t n = std::min<std::size_t>(std::strlen(file), kTextLimit - 1);
    std::memcpy(name, file, n);
    name[n] = '\0';
  });
}

// Looks up a unit without making an object or making it current; an empty or out-of-range unit
// gives nullptr.
CqTromak* bisuni(int32_t* unit) {
  if (!unit || *unit < 0 || *unit >= kUnits) return nullptr;
  return g_units[*unit];
}

// The level is applied now and also kept for objects made later.
int32_t bsmlev(int32_t* unit, int32_t* level) {
  g_messageLevel = *level;
  const int32_t l = *level;
  if (*unit < 0)
    AllUnits([l](CqTromakStatic& o) { o.SetDebugLevel(l); });
  else if (*unit < kUnits && g_units[*unit])
    g_units[*unit]->SetDebugLevel(l);
  return 1;
}

// Builds one line from the routine, a dash, the numbered text, the detail and each value. Example:
// routine BINIDI, number 1, detail a.dat and one value 12 give 'BINIDI  -  ILLEGAL REGISTER NO IN
// INITIALIZATION   a.dat  12'. Numbers outside 1 to 12 give the unknown-error text.
int32_t bfeldi(const char* routine, int32_t routineLength, int32_t* number, const char* detail,
               int32_t detailLength, int32_t* values, int32_t* count, void*) {
  static const char* const kTexts[] = {"ILLEGAL REGISTER NO IN INITIALIZATION",
                                       "ILLEGAL UNIT NO IN INITIALIZATION",
                                       "ILLEGAL BLOCKLENGTH IN INITIALIZATION",
                                       "*** NO MORE DISCBUFFERS LEFT ***",
                                       "*** ERROR IN WRITING TO FILE ***",
                                       "*** ERROR IN READING FROM FILE ***",
                                       "*** ERROR IN OPENING FILE ***",
                                       "*** FILE NOT FOUND ***",
                                       "*** FILE IS BUSY ***",
                                       "*** FILE NOT INITIALIZED ***",
                                       "*** NOT ENOUGH MEMORY ***",
                                       "*** ENVIRONMENT VARIABLE NOT SET ***"};
  std::string line(routine ? routine : "", BoundedLength(routine, routineLength));
  const int n = number ? *number : 0;
  line += "  -  ";
  line += (n >= 1 && n <= 12) ? kTexts[n - 1] : "*** UNKNOWN ERROR ***";
  const std::size_t d = BoundedLength(detail, detailLength);
  if (d > 0) line += "   " + std::string(detail, d);
  const int c = count ? *count : 0;
  for (int i = 0; i < c && values; ++i) {
    char v[32];
    std::snprintf(v, sizeof v, "  %li", static_cast<long>(values[i]));
    line += v;
  }
  line += "\n";
  LastReportLine() = line;
  platform::Trace(line.c_str());
  return 1;
}

int32_t bsnurc(void* source, void* target, int32_t* count) {
  CqTromak::TurnBytes(source, target, *count);
  return 1;
}

int32_t buscli(int32_t* word) {
  g_optionWord = *word;
  return 1;
}

// table holds four words per register: word 1 carries code characters, word 2 a size and word 3
// the keys per block; word 0 is not read.
int32_t binidi(int32_t* unit, int32_t* status, int32_t* count, int32_t* table) {
  return OnUnit(unit, 1, [&](CqTromakStatic& o) {
    if (*count < 1 || *count > keyedfile::kMaxRegisters) {
      int32_t number = 1, one = 1;
      const char* name = o.GetFileName();
      bfeldi("BINIDI", 6, &number, name, static_cast<int32_t>(std::strlen(name)), count, &one,
             nullptr);
      return;
    }
    CqFileLayout layout;
    for (int i = 0; i < *count; ++i) {
      const int32_t* entry = table + 4 * i;
      char code[4];
      std::memcpy(code, &entry[1], 4);
      int type = 0;
      // The first character picks the key type, I, R, C or D as 1 to 4; any other character leaves
      // the register undefined.
      switch (code[0]) {
        case 'I':
          type = 1;
          break;
        case 'R':
          type = 2;
          break;
        case 'C':
          type = 3;
          break;
        case 'D':
          type = 4;
          break;
      }
      if (type == 0) continue;
      layout.SetKeyType(i, type);
      // The second character is a digit counting key words: '3' gives 12 key bytes.
      layout.SetKeyLength(i, 4 * (code[1] - '0'));
      // A third character of '1' gives variable records with a buffer of word 2's words; otherwise
      // word 2 is the fixed length in words.
      if (code[2] == '1') {
        layout.SetRecordType(i, 1);
        layout.SetVarBufferSize(i, entry[2]);
      } else {
        layout.SetRecordType(i, 0);
        layout.SetRecordLength(i, entry[2] * 4);
      }
      // Keys per block are forced into 8 to 100 and then made even: 9 gives 10, 5 gives 8.
      int keys = std::clamp(entry[3], kMinKeysPerBlock, kMaxKeysPerBlock);
      if (keys % 2) ++keys;
      layout.SetKeysPrBlock(i, keys);
    }
    o.InitFile(layout);
    *status = o.ErrCode(-9999);
  });
}

int32_t binrdi(int32_t* unit, int32_t* status, int32_t* count, int32_t* reg) {
  return OnUnit(unit, 1, [&](CqTromakStatic& o) {
    // Count and register must both lie in 1 to 10; the first value out of range is reported with
    // text 1 and the file name.
    int32_t* refused = (*count < 1 || *count > 10) ? count
                       : (*reg < 1 || *reg > 10)   ? reg
                                                   : nullptr;
    if (refused) {
      int32_t number = 1, one = 1;
      const char* name = o.GetFileName();
      bfeldi("BINRDI", 6, &number, name, static_cast<int32_t>(std::strlen(name)), refused, &one,
             nullptr);
    } else {
      o.Empty(*reg - 1);
      *status = o.ErrCode(-9999);
    }
  });
}

int32_t bop2di(int32_t* unit, const char* name, int32_t nameLength, const char* access,
               int32_t accessLength, const char* share, int32_t shareLength, int32_t* status) {
  return OnUnit(unit, 1, [&](CqTromakStatic& o) {
    const std::string n = CopyText(name, nameLength);
    if (RefusedInUse(o, *unit, n, status)) return;
    o.bop2di(n.c_str(), CopyText(access, accessLength).c_str(),
             CopyText(share, shareLength).c_str());
    // Code -9 reaches the caller as kInconsistent, while the last open status keeps -9.
    const int code = o.ErrCode(-9999);
    o.UseExactSize(0);
    *status = code == -9 ? kInconsistent : code;
    g_lastOpenStatus = code;
  });
}

int32_t bopndi(int32_t* unit, const char* name, int32_t nameLength, const char* access,
               int32_t accessLength, int32_t* status) {
  return bop2di(unit, name, nameLength, access, accessLength, "", 0, status);
}

int32_t bop2rn(int32_t* unit, const char* name, int32_t nameLength, const char* openStatus,
               int32_t openStatusLength, const char* access, int32_t accessLength,
               const char* share, int32_t shareLength, int32_t* status) {
  return OnUnit(unit, 1, [&](CqTromakStatic& o) {
    *status = 0;
    const std::string n = CopyText(name, nameLength);
    if (RefusedInUse(o, *unit, n, status)) return;
    // how 1 and kind 1 take the kind-1 path of Open: a plain word file with no heading.
    o.Open(n.c_str(), 1, 1, nullptr, ModeOf(CopyText(openStatus, openStatusLength).c_str()),
           AccessOf(CopyText(access, accessLength).c_str()),
           ShareOf(CopyText(share, shareLength).c_str()), nullptr);
    const int code = o.ErrCode(-9999);
    o.UseExactSize(0);
    *status = g_lastOpenStatus = code;
  });
}

int32_t bopnrn(int32_t* unit, const char* name, int32_t nameLength, const char* openStatus,
               int32_t openStatusLength, const char* access, int32_t accessLength,
               int32_t* status) {
  return bop2rn(unit, name, nameLength, openStatus, openStatusLength, access, accessLength, "", 0,
                status);
}

int32_t bf2sdi(int32_t* unit, char* name, int32_t nameLength, int32_t* type, int32_t* kind,
               int32_t* search, int32_t* mode, const char* share, int32_t shareLength,
               int32_t* status) {
  // The open's code goes to status, but unlike bftsdi it is not stored as the last open status.
  return OnUnit(unit, 1, [&](CqTromakStatic& o) {
    *status = SearchOpen(o, "BF2SDI", name, nameLength, *type, *kind, *search, *mode,
                         CopyText(share, shareLength));
  });
}

int32_t bftsdi(int32_t* unit, char* name, int32_t nameLength, int32_t* type, int32_t* kind,
               int32_t* search, int32_t* mode, int32_t* status) {
  return OnUnit(unit, 1, [&](CqTromakStatic& o) {
    *status = g_lastOpenStatus =
        SearchOpen(o, "BFTSDI", name, nameLength, *type, *kind, *search, *mode, "");
  });
}

int32_t bftxdi(int32_t* unit, const char* variable, int32_t variableLength, char* name,
               int32_t nameLength, int32_t* fileKind, int32_t* access, int32_t* search,
               int32_t* mode, const char* share, int32_t shareLength, int32_t* status) {
  return OnUnit(unit, 1, [&](CqTromakStatic& o) {
    const std::string n = CopyText(name, nameLength);
    const std::string v = CopyText(variable, variableLength);
    o.bftxdi(v.c_str(), n.c_str(), *fileKind, *access, *search, *mode,
             CopyText(share, shareLength).c_str());
    const int code = o.ErrCode(-9999);
    // The open is reported only when access is nonzero.
    if (*access != 0) OpenReport(&o, "BFTXDI", name, nameLength, n, v, *search, true);
    *status = g_lastOpenStatus = code;
  });
}

}  // extern "C"
