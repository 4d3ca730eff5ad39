/*
 * Declares, with C linkage, the flat functions that reach the library's file objects by unit
 * number instead of through a CqTromak pointer. Each lower-case function has an upper-case twin
 * with the same parameters one for one, so a change to one list must be made to the other as well.
 * Most return an int32_t and take the unit first. bisuni and BISUNI instead hand back a unit's
 * CqTromak object, through which all its virtual operations can be called. Ten of the int32_t
 * functions take no unit, and bmovrn and BMOVRN take two, a source and a target.
 */
#pragma once
// The flat faces of the keyed file library. Files are addressed by unit
// numbers 1 to 99; every argument is passed by address and every text as an
// address followed by its length, so that numeric programs can call the
// upper-case entry points with their own argument passing. Registers count
// from 1 and record lengths are in 32-bit words at this interface.
#include <cstdint>
#include <keyedfile/CqTromak.h>
#include <keyedfile/tromakmt_export.h>

extern "C" {

// Closes and destroys the object of every unit.
TROMAKMT_API void ReleaseTromakC();
TROMAKMT_API int32_t bchkfi(int32_t* unit);
TROMAKMT_API int32_t bclodi(int32_t* unit);
TROMAKMT_API int32_t bclorn(int32_t* unit);
TROMAKMT_API int32_t bcmpct(int32_t* unit);
// bdeldi has the same parameter list (unit, register, key, status) as tmk2rc, bfrrdi, blardi,
// bnxrdi and bprrdi: a key buffer and a status word, but no record buffer.
TROMAKMT_API int32_t bdeldi(int32_t* unit, int32_t* reg, void* key, int32_t* status);
TROMAKMT_API int32_t bdump3(const char* text);
// name is not const here, unlike share, so the call is free to write into the caller's name
// buffer. The text lengths themselves are plain int32_t values, not addresses.
TROMAKMT_API int32_t bf2sdi(int32_t* unit, char* name, int32_t nameLength, int32_t* type,
                            int32_t* kind, int32_t* search, int32_t* mode, const char* share,
                            int32_t shareLength, int32_t* status);
TROMAKMT_API int32_t bfasrn(void);
TROMAKMT_API int32_t bfeldi(const char* routine, int32_t routineLength, int32_t* number,
                            const char* detail, int32_t detailLength, int32_t* values,
                            int32_t* count, void* unused);
TROMAKMT_API int32_t tmk2rc(int32_t* unit, int32_t* reg, void* key, int32_t* status);
TROMAKMT_API int32_t bflush(int32_t* unit);
TROMAKMT_API int32_t bfrrdi(int32_t* unit, int32_t* reg, void* key, int32_t* status);
// bfrsdi, blasdi, bnxsdi, bprvdi and breadi share one parameter list: key, record and a length by
// address, then status. bfrsrc, blasrc, bnxsrc, bprvrc and brearc have the same list without the
// length.
TROMAKMT_API int32_t bfrsdi(int32_t* unit, int32_t* reg, void* key, void* record, int32_t* length,
                            int32_t* status);
TROMAKMT_API int32_t bfrsrc(int32_t* unit, int32_t* reg, void* key, void* record, int32_t* status);
TROMAKMT_API int32_t bftsdi(int32_t* unit, char* name, int32_t nameLength, int32_t* type,
                            int32_t* kind, int32_t* search, int32_t* mode, int32_t* status);
// Apart from the unit, the lengths and status, the values come in the order of CqTromak::bftxdi:
// variable text, name, fileKind, access, search, mode, share.
TROMAKMT_API int32_t bftxdi(int32_t* unit, const char* variable, int32_t variableLength, char* name,
                            int32_t nameLength, int32_t* fileKind, int32_t* access, int32_t* search,
                            int32_t* mode, const char* share, int32_t shareLength, int32_t* status);
TROMAKMT_API int32_t bgeter(int32_t* unit, int32_t* code);
// No length comes with name, unlike the texts of most functions here, so the size of the caller's
// buffer is not passed.
TROMAKMT_API int32_t bgetfn(int32_t* unit, char* name);
TROMAKMT_API int32_t bgetle(int32_t* code);
TROMAKMT_API int32_t bgetrt(int32_t* unit, int32_t* types, int32_t* last, int32_t* status);
TROMAKMT_API int32_t bgnurc(int32_t* unit, int32_t* reg, int32_t* count);
TROMAKMT_API int32_t bgrecl(int32_t* unit, int32_t* reg, int32_t* length);
// binidi and binrdi put status second, before count, whereas most functions here that take a
// status put it last.
TROMAKMT_API int32_t binidi(int32_t* unit, int32_t* status, int32_t* count, int32_t* table);
TROMAKMT_API int32_t binrdi(int32_t* unit, int32_t* status, int32_t* count, int32_t* reg);
// Returns the unit's object as a CqTromak rather than a status. A caller can then reach operations
// that have no flat function, such as the layout and cursor methods.
TROMAKMT_API CqTromak* bisuni(int32_t* unit);
TROMAKMT_API int32_t blardi(int32_t* unit, int32_t* reg, void* key, int32_t* status);
TROMAKMT_API int32_t blasdi(int32_t* unit, int32_t* reg, void* key, void* record, int32_t* length,
                            int32_t* status);
TROMAKMT_API int32_t blasrc(int32_t* unit, int32_t* reg, void* key, void* record, int32_t* status);
// The order differs from CqTromak::Copy(source, sourceAddress, targetAddress, count): here count
// sits between the source and target pairs, and the target is named by its own unit.
TROMAKMT_API int32_t bmovrn(int32_t* sourceUnit, int32_t* sourceAddress, int32_t* count,
                            int32_t* targetUnit, int32_t* targetAddress);
TROMAKMT_API int32_t bn2ndi(int32_t* number);
TROMAKMT_API int32_t bnxrdi(int32_t* unit, int32_t* reg, void* key, int32_t* status);
TROMAKMT_API int32_t bnxsdi(int32_t* unit, int32_t* reg, void* key, void* record, int32_t* length,
                            int32_t* status);
TROMAKMT_API int32_t bnxsrc(int32_t* unit, int32_t* reg, void* key, void* record, int32_t* status);
// After the unit, the texts follow CqTromak::bop2di (name, access, share), each with its length.
// bopndi below has the same list without share.
TROMAKMT_API int32_t bop2di(int32_t* unit, const char* name, int32_t nameLength, const char* access,
                            int32_t accessLength, const char* share, int32_t shareLength,
                            int32_t* status);
// openStatus takes the place of the status text of CqTromak::bop2rn(name, status, access, share);
// the trailing status is an int32_t word, not a text. bopnrn has the same list without share.
TROMAKMT_API int32_t bop2rn(int32_t* unit, const char* name, int32_t nameLength,
                            const char* openStatus, int32_t openStatusLength, const char* access,
                            int32_t accessLength, const char* share, int32_t shareLength,
                            int32_t* status);
TROMAKMT_API int32_t bopndi(int32_t* unit, const char* name, int32_t nameLength, const char* access,
                            int32_t accessLength, int32_t* status);
TROMAKMT_API int32_t bopnrn(int32_t* unit, const char* name, int32_t nameLength,
                            const char* openStatus, int32_t openStatusLength, const char* access,
                            int32_t accessLength, int32_t* status);
TROMAKMT_API int32_t bprrdi(int32_t* unit, int32_t* reg, void* key, int32_t* status);
TROMAKMT_API int32_t bprvdi(int32_t* unit, int32_t* reg, void* key, void* record, int32_t* length,
                            int32_t* status);
TROMAKMT_API int32_t bprvrc(int32_t* unit, int32_t* reg, void* key, void* record, int32_t* status);
TROMAKMT_API int32_t breadi(int32_t* unit, int32_t* reg, void* key, void* record, int32_t* length,
                            int32_t* status);
TROMAKMT_API int32_t brearc(int32_t* unit, int32_t* reg, void* key, void* record, int32_t* status);
// brearn and bwrirn share the list (unit, buffer, address, count). brrdrc puts the buffer last,
// after an argument named unused.
TROMAKMT_API int32_t brearn(int32_t* unit, void* buffer, int32_t* address, int32_t* count);
TROMAKMT_API int32_t brepar(int32_t* unit);
TROMAKMT_API int32_t brgarc(int32_t* unit, int32_t* reg, void* key, int32_t* pointer,
                            int32_t* length, int32_t* status);
TROMAKMT_API int32_t brrdrc(int32_t* unit, void* unused, int32_t* address, int32_t* count,
                            void* buffer);
TROMAKMT_API int32_t bsbusi(int32_t* unit, int32_t* count, int32_t* words);
TROMAKMT_API int32_t bschcf(int32_t* flag);
TROMAKMT_API int32_t bschck(int32_t* startUnit, int32_t* flag);
// bsetrt takes count where bgetrt takes last, each beside a types array and followed by status.
TROMAKMT_API int32_t bsetrt(int32_t* unit, int32_t* types, int32_t* count, int32_t* status);
TROMAKMT_API int32_t bslorn(void);
TROMAKMT_API int32_t bsmlev(int32_t* unit, int32_t* level);
// No unit is taken. source, target and count come in the same order as the arguments of
// CqTromak::TurnBytes.
TROMAKMT_API int32_t bsnurc(void* source, void* target, int32_t* count);
TROMAKMT_API int32_t bsomrn(void);
TROMAKMT_API int32_t bsuxsi(int32_t* unit, int32_t* flag);
TROMAKMT_API int32_t buscli(int32_t* word);
// bwridi passes the record's length by address; bwrirc has no length argument, as with the read
// functions that end in rc.
TROMAKMT_API int32_t bwridi(int32_t* unit, int32_t* reg, void* key, void* record, int32_t* length);
TROMAKMT_API int32_t bwrirc(int32_t* unit, int32_t* reg, void* key, void* record);
TROMAKMT_API int32_t bwrirn(int32_t* unit, void* buffer, int32_t* address, int32_t* count);

// The entry points for numeric callers: each passes its arguments to the
// function of the same name in lower case.
TROMAKMT_API int32_t BCHKFI(int32_t* unit);
TROMAKMT_API int32_t BCLODI(int32_t* unit);
TROMAKMT_API int32_t BCLORN(int32_t* unit);
TROMAKMT_API int32_t BCMPCT(int32_t* unit);
TROMAKMT_API int32_t BDELDI(int32_t* unit, int32_t* reg, void* key, int32_t* status);
TROMAKMT_API int32_t BDUMP3(const char* text);
TROMAKMT_API int32_t BF2SDI(int32_t* unit, char* name, int32_t nameLength, int32_t* type,
                            int32_t* kind, int32_t* search, int32_t* mode, const char* share,
                            int32_t shareLength, int32_t* status);
TROMAKMT_API int32_t BFASRN(void);
TROMAKMT_API int32_t BFELDI(const char* routine, int32_t routineLength, int32_t* number,
                            const char* detail, int32_t detailLength, int32_t* values,
                            int32_t* count, void* unused);
TROMAKMT_API int32_t TMK2RC(int32_t* unit, int32_t* reg, void* key, int32_t* status);
TROMAKMT_API int32_t BFLUSH(int32_t* unit);
TROMAKMT_API int32_t BFRRDI(int32_t* unit, int32_t* reg, void* key, int32_t* status);
TROMAKMT_API int32_t BFRSDI(int32_t* unit, int32_t* reg, void* key, void* record, int32_t* length,
                            int32_t* status);
TROMAKMT_API int32_t BFRSRC(int32_t* unit, int32_t* reg, void* key, void* record, int32_t* status);
TROMAKMT_API int32_t BFTSDI(int32_t* unit, char* name, int32_t nameLength, int32_t* type,
                            int32_t* kind, int32_t* search, int32_t* mode, int32_t* status);
TROMAKMT_API int32_t BFTXDI(int32_t* unit, const char* variable, int32_t variableLength, char* name,
                            int32_t nameLength, int32_t* fileKind, int32_t* access, int32_t* search,
                            int32_t* mode, const char* share, int32_t shareLength, int32_t* status);
TROMAKMT_API int32_t BGETER(int32_t* unit, int32_t* code);
TROMAKMT_API int32_t BGETFN(int32_t* unit, char* name);
TROMAKMT_API int32_t BGETLE(int32_t* code);
TROMAKMT_API int32_t BGETRT(int32_t* unit, int32_t* types, int32_t* last, int32_t* status);
TROMAKMT_API int32_t BGNURC(int32_t* unit, int32_t* reg, int32_t* count);
TROMAKMT_API int32_t BGRECL(int32_t* unit, int32_t* reg, int32_t* length);
TROMAKMT_API int32_t BINIDI(int32_t* unit, int32_t* status, int32_t* count, int32_t* table);
TROMAKMT_API int32_t BINRDI(int32_t* unit, int32_t* status, int32_t* count, int32_t* reg);
// BISUNI is the only upper-case entry point whose result is not an int32_t.
TROMAKMT_API CqTromak* BISUNI(int32_t* unit);
TROMAKMT_API int32_t BLARDI(int32_t* unit, int32_t* reg, void* key, int32_t* status);
TROMAKMT_API int32_t BLASDI(int32_t* unit, int32_t* reg, void* key, void* record, int32_t* length,
                            int32_t* status);
TROMAKMT_API int32_t BLASRC(int32_t* unit, int32_t* reg, void* key, void* record, int32_t* status);
// BMOVRN keeps the order of bmovrn, with count between the source and target pairs.
TROMAKMT_API int32_t BMOVRN(int32_t* sourceUnit, int32_t* sourceAddress, int32_t* count,
                            int32_t* targetUnit, int32_t* targetAddress);
TROMAKMT_API int32_t BN2NDI(int32_t* number);
TROMAKMT_API int32_t BNXRDI(int32_t* unit, int32_t* reg, void* key, int32_t* status);
TROMAKMT_API int32_t BNXSDI(int32_t* unit, int32_t* reg, void* key, void* record, int32_t* length,
                            int32_t* status);
TROMAKMT_API int32_t BNXSRC(int32_t* unit, int32_t* reg, void* key, void* record, int32_t* status);
TROMAKMT_API int32_t BOP2DI(int32_t* unit, const char* name, int32_t nameLength, const char* access,
                            int32_t accessLength, const char* share, int32_t shareLength,
                            int32_t* status);
TROMAKMT_API int32_t BOP2RN(int32_t* unit, const char* name, int32_t nameLength,
                            const char* openStatus, int32_t openStatusLength, const char* access,
                            int32_t accessLength, const char* share, int32_t shareLength,
                            int32_t* status);
TROMAKMT_API int32_t BOPNDI(int32_t* unit, const char* name, int32_t nameLength, const char* access,
                            int32_t accessLength, int32_t* status);
TROMAKMT_API int32_t BOPNRN(int32_t* unit, const char* name, int32_t nameLength,
                            const char* openStatus, int32_t openStatusLength, const char* access,
                            int32_t accessLength, int32_t* status);
TROMAKMT_API int32_t BPRRDI(int32_t* unit, int32_t* reg, void* key, int32_t* status);
TROMAKMT_API int32_t BPRVDI(int32_t* unit, int32_t* reg, void* key, void* record, int32_t* length,
                            int32_t* status);
TROMAKMT_API int32_t BPRVRC(int32_t* unit, int32_t* reg, void* key, void* record, int32_t* status);
TROMAKMT_API int32_t BREADI(int32_t* unit, int32_t* reg, void* key, void* record, int32_t* length,
                            int32_t* status);
TROMAKMT_API int32_t BREARC(int32_t* unit, int32_t* reg, void* key, void* record, int32_t* status);
TROMAKMT_API int32_t BREARN(int32_t* unit, void* buffer, int32_t* address, int32_t* count);
TROMAKMT_API int32_t BREPAR(int32_t* unit);
TROMAKMT_API int32_t BRGARC(int32_t* unit, int32_t* reg, void* key, int32_t* pointer,
                            int32_t* length, int32_t* status);
// As in brrdrc, the buffer comes last, after an argument named unused.
TROMAKMT_API int32_t BRRDRC(int32_t* unit, void* unused, int32_t* address, int32_t* count,
                            void* buffer);
TROMAKMT_API int32_t BSBUSI(int32_t* unit, int32_t* count, int32_t* words);
TROMAKMT_API int32_t BSCHCF(int32_t* flag);
TROMAKMT_API int32_t BSCHCK(int32_t* startUnit, int32_t* flag);
TROMAKMT_API int32_t BSETRT(int32_t* unit, int32_t* types, int32_t* count, int32_t* status);
TROMAKMT_API int32_t BSLORN(void);
TROMAKMT_API int32_t BSMLEV(int32_t* unit, int32_t* level);
TROMAKMT_API int32_t BSNURC(void* source, void* target, int32_t* count);
TROMAKMT_API int32_t BSOMRN(void);
TROMAKMT_API int32_t BSUXSI(int32_t* unit, int32_t* flag);
TROMAKMT_API int32_t BUSCLI(int32_t* word);
TROMAKMT_API int32_t BWRIDI(int32_t* unit, int32_t* reg, void* key, void* record, int32_t* length);
TROMAKMT_API int32_t BWRIRC(int32_t* unit, int32_t* reg, void* key, void* record);
// BWRIRN closes the upper-case list. An entry added to either list needs its twin in the other,
// with the same parameters and the export macro.
TROMAKMT_API int32_t BWRIRN(int32_t* unit, void* buffer, int32_t* address, int32_t* count);

}  // extern "C"
