// The entry points for numeric callers, and what loading the library does.
#include <keyedfile/TromakUnits.h>
#include <platform/files.h>

#include "Library.h"

namespace keyedfile {

// The count lives in a function-local static initialised to zero, so it is ready even when the
// load-time constructor below is the first code to use it. It counts loads that have not yet been
// matched by an unload.
int32_t& AttachCount() {
  static int32_t count = 0;
  return count;
}

// Only the attach that takes the count from 0 to 1 removes the message file and the open-file
// list, so a process starts without what an earlier run left there. A later attach only raises the
// count. The results of RemoveFile are not checked.
void LibraryAttached() {
  if (++AttachCount() == 1) {
    platform::RemoveFile(MessageFilePath().c_str());
    platform::RemoveFile(OpenFileListPath().c_str());
  }
}

namespace {
#ifdef TROMAK_OLDER_BUILD
// In the older build, load and unload hand over to OlderBuildStarted and OlderBuildEnded, and the
// attach count is neither raised nor lowered.
__attribute__((constructor)) void OnLoad() { OlderBuildStarted(); }
__attribute__((destructor)) void OnUnload() { OlderBuildEnded(); }
#else
// The constructor runs when the library is loaded, before the loader hands control to code that
// uses it. The destructor only lowers the count and leaves the files in place.
__attribute__((constructor)) void OnLoad() { LibraryAttached(); }
__attribute__((destructor)) void OnUnload() { --AttachCount(); }
#endif
}  // namespace

}  // namespace keyedfile

extern "C" {

// Each function in this block has an unmangled name, passes its arguments unchanged to the
// lower-case routine of the same name, and returns that routine's result. Numbers arrive as
// pointers so that callers can pass them by reference.
int32_t BCHKFI(int32_t* unit) { return bchkfi(unit); }
int32_t BCLODI(int32_t* unit) { return bclodi(unit); }
int32_t BCLORN(int32_t* unit) { return bclorn(unit); }
int32_t BCMPCT(int32_t* unit) { return bcmpct(unit); }
// The key is untyped, so its size and layout are whatever the unit's file defines. The status is
// written through its pointer by bdeldi.
int32_t BDELDI(int32_t* unit, int32_t* reg, void* key, int32_t* status) {
  return bdeldi(unit, reg, key, status);
}
// Unlike the entries below, the text comes with no length, so bdump3 has to find its end itself.
int32_t BDUMP3(const char* text) { return bdump3(text); }
// The name is non-const, unlike share, so the callee may write into it. Each text's length travels
// by value beside it, not as a pointer.
int32_t BF2SDI(int32_t* unit, char* name, int32_t nameLength, int32_t* type, int32_t* kind,
               int32_t* search, int32_t* mode, const char* share, int32_t shareLength,
               int32_t* status) {
  return bf2sdi(unit, name, nameLength, type, kind, search, mode, share, shareLength, status);
}
int32_t BFASRN() { return bfasrn(); }
// The last argument is passed on untouched; nothing here reads it.
int32_t BFELDI(const char* routine, int32_t routineLength, int32_t* number, const char* detail,
               int32_t detailLength, int32_t* values, int32_t* count, void* unused) {
  return bfeldi(routine, routineLength, number, detail, detailLength, values, count, unused);
}
int32_t TMK2RC(int32_t* unit, int32_t* reg, void* key, int32_t* status) {
  return tmk2rc(unit, reg, key, status);
}
int32_t BFLUSH(int32_t* unit) { return bflush(unit); }
int32_t BFRRDI(int32_t* unit, int32_t* reg, void* key, int32_t* status) {
  return bfrrdi(unit, reg, key, status);
}
int32_t BFRSDI(int32_t* unit, int32_t* reg, void* key, void* record, int32_t* length,
               int32_t* status) {
  return bfrsdi(unit, reg, key, record, length, status);
}
int32_t BFRSRC(int32_t* unit, int32_t* reg, void* key, void* record, int32_t* status) {
  return bfrsrc(unit, reg, key, record, status);
}
// This has the same argument list as BF2SDI without the share text and its length.
int32_t BFTSDI(int32_t* unit, char* name, int32_t nameLength, int32_t* type, int32_t* kind,
               int32_t* search, int32_t* mode, int32_t* status) {
  return bftsdi(unit, name, nameLength, type, kind, search, mode, status);
}
int32_t BFTXDI(int32_t* unit, const char* variable, int32_t variableLength, char* name,
               int32_t nameLength, int32_t* fileKind, int32_t* access, int32_t* search,
               int32_t* mode, const char* share, int32_t shareLength, int32_t* status) {
  return bftxdi(unit, variable, variableLength, name, nameLength, fileKind, access, search, mode,
                share, shareLength, status);
}
int32_t BGETER(int32_t* unit, int32_t* code) { return bgeter(unit, code); }
int32_t BGETFN(int32_t* unit, char* name) { return bgetfn(unit, name); }
int32_t BGETLE(int32_t* code) { return bgetle(code); }
int32_t BGETRT(int32_t* unit, int32_t* types, int32_t* last, int32_t* status) {
  return bgetrt(unit, types, last, status);
}
int32_t BGNURC(int32_t* unit, int32_t* reg, int32_t* count) { return bgnurc(unit, reg, count); }
int32_t BGRECL(int32_t* unit, int32_t* reg, int32_t* length) { return bgrecl(unit, reg, length); }
int32_t BINIDI(int32_t* unit, int32_t* status, int32_t* count, int32_t* table) {
  return binidi(unit, status, count, table);
}
int32_t BINRDI(int32_t* unit, int32_t* status, int32_t* count, int32_t* reg) {
  return binrdi(unit, status, count, reg);
}
// This is the one entry here that returns a CqTromak pointer rather than an int32_t.
CqTromak* BISUNI(int32_t* unit) { return bisuni(unit); }
int32_t BLARDI(int32_t* unit, int32_t* reg, void* key, int32_t* status) {
  return blardi(unit, reg, key, status);
}
int32_t BLASDI(int32_t* unit, int32_t* reg, void* key, void* record, int32_t* length,
               int32_t* status) {
  return blasdi(unit, reg, key, record, length, status);
}
int32_t BLASRC(int32_t* unit, int32_t* reg, void* key, void* record, int32_t* status) {
  return blasrc(unit, reg, key, record, status);
}
int32_t BMOVRN(int32_t* sourceUnit, int32_t* sourceAddress, int32_t* count, int32_t* targetUnit,
               int32_t* targetAddress) {
  return bmovrn(sourceUnit, sourceAddress, count, targetUnit, targetAddress);
}
int32_t BN2NDI(int32_t* number) { return bn2ndi(number); }
int32_t BNXRDI(int32_t* unit, int32_t* reg, void* key, int32_t* status) {
  return bnxrdi(unit, reg, key, status);
}
int32_t BNXSDI(int32_t* unit, int32_t* reg, void* key, void* record, int32_t* length,
               int32_t* status) {
  return bnxsdi(unit, reg, key, record, length, status);
}
int32_t BNXSRC(int32_t* unit, int32_t* reg, void* key, void* record, int32_t* status) {
  return bnxsrc(unit, reg, key, record, status);
}
int32_t BOP2DI(int32_t* unit, const char* name, int32_t nameLength, const char* access,
               int32_t accessLength, const char* share, int32_t shareLength, int32_t* status) {
  return bop2di(unit, name, nameLength, access, accessLength, share, shareLength, status);
}
// The open status, access and share texts each come with their own length passed by value, in the
// order bop2rn expects.
int32_t BOP2RN(int32_t* unit, const char* name, int32_t nameLength, const char* openStatus,
               int32_t openStatusLength, const char* access, int32_t accessLength,
               const char* share, int32_t shareLength, int32_t* status) {
  return bop2rn(unit, name, nameLength, openStatus, openStatusLength, access, accessLength, share,
                shareLength, status);
}
int32_t BOPNDI(int32_t* unit, const char* name, int32_t nameLength, const char* access,
               int32_t accessLength, int32_t* status) {
  return bopndi(unit, name, nameLength, access, accessLength, status);
}
int32_t BOPNRN(int32_t* unit, const char* name, int32_t nameLength, const char* openStatus,
               int32_t openStatusLength, const char* access, int32_t accessLength,
               int32_t* status) {
  return bopnrn(unit, name, nameLength, openStatus, openStatusLength, access, accessLength, status);
}
int32_t BPRRDI(int32_t* unit, int32_t* reg, void* key, int32_t* status) {
  return bprrdi(unit, reg, key, status);
}
int32_t BPRVDI(int32_t* unit, int32_t* reg, void* key, void* record, int32_t* length,
               int32_t* status) {
  return bprvdi(unit, reg, key, record, length, status);
}
int32_t BPRVRC(int32_t* unit, int32_t* reg, void* key, void* record, int32_t* status) {
  return bprvrc(unit, reg, key, record, status);
}
int32_t BREADI(int32_t* unit, int32_t* reg, void* key, void* record, int32_t* length,
               int32_t* status) {
  return breadi(unit, reg, key, record, length, status);
}
int32_t BREARC(int32_t* unit, int32_t* reg, void* key, void* record, int32_t* status) {
  return brearc(unit, reg, key, record, status);
}
int32_t BREARN(int32_t* unit, void* buffer, int32_t* address, int32_t* count) {
  return brearn(unit, buffer, address, count);
}
int32_t BREPAR(int32_t* unit) { return brepar(unit); }
// The pointer and length are int32_t pointers passed straight to brgarc; nothing here reads or
// checks them.
int32_t BRGARC(int32_t* unit, int32_t* reg, void* key, int32_t* pointer, int32_t* length,
               int32_t* status) {
  return brgarc(unit, reg, key, pointer, length, status);
}
// The second argument is passed on untouched, and the buffer comes last here, unlike BREARN, where
// it follows the unit.
int32_t BRRDRC(int32_t* unit, void* unused, int32_t* address, int32_t* count, void* buffer) {
  return brrdrc(unit, unused, address, count, buffer);
}
int32_t BSBUSI(int32_t* unit, int32_t* count, int32_t* words) { return bsbusi(unit, count, words); }
int32_t BSCHCF(int32_t* flag) { return bschcf(flag); }
int32_t BSCHCK(int32_t* startUnit, int32_t* flag) { return bschck(startUnit, flag); }
int32_t BSETRT(int32_t* unit, int32_t* types, int32_t* count, int32_t* status) {
  return bsetrt(unit, types, count, status);
}
int32_t BSLORN() { return bslorn(); }
int32_t BSMLEV(int32_t* unit, int32_t* level) { return bsmlev(unit, level); }
// The source and target are untyped and are handed over as they are, with only the count given as
// a number.
int32_t BSNURC(void* source, void* target, int32_t* count) { return bsnurc(source, target, count); }
int32_t BSOMRN() { return bsomrn(); }
int32_t BSUXSI(int32_t* unit, int32_t* flag) { return bsuxsi(unit, flag); }
int32_t BUSCLI(int32_t* word) { return buscli(word); }
int32_t BWRIDI(int32_t* unit, int32_t* reg, void* key, void* record, int32_t* length) {
  return bwridi(unit, reg, key, record, length);
}
int32_t BWRIRC(int32_t* unit, int32_t* reg, void* key, void* record) {
  return bwrirc(unit, reg, key, record);
}
// This takes the same argument list as BREARN and is passed on the same way, to bwrirn.
int32_t BWRIRN(int32_t* unit, void* buffer, int32_t* address, int32_t* count) {
  return bwrirn(unit, buffer, address, count);
}

}  // extern "C"
