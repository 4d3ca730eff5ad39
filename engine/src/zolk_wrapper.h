#pragma once
// The bridges from the engine's routines to the callbacks of the current
// wrapper object, and the small system routines of the engine sources.

#include <cstdint>

class CqZolkDLL;

namespace zolk {

// The current wrapper object of the calling thread (null when none).
CqZolkDLL* CurrentWrapper();

// Bridges. Each does nothing without a current wrapper object, except the
// read, which then reports the end of the input.
void ZolkCallNrsi(char* buf, int32_t len, int32_t& end);
void ZolkCallNwst(char* buf, int32_t len);
void ZolkCallNwsr(char* buf, int32_t len);
// Asks for text `number` into buf (len blank-padded characters, no NUL);
// the callee may write at most 79 characters. status as the callee left it.
void ZolkCallText(int32_t number, char* buf, int32_t len, int32_t& status);

// The run: KRUN = 1, clearing, the data-set driver with the listing on.
void ZolkRunEngine();

// System routines.
int32_t ZolkCopyFile(const char* from, const char* to, const int32_t& failIfExists);
void ZolkDeleteFiles(const char* pattern, int32_t len, int16_t& result);
void ZolkRenameFile(const char* from, int32_t lenFrom, const char* to, int32_t lenTo,
                    int16_t& result);
void ZolkGetEnv(const char* name, int32_t lenName, char* value, int32_t lenValue, int32_t& count);
void ZolkGetEnvInPlace(char* buf, int32_t len, int32_t& count);
void ZolkGetDatePacked(int16_t& year, int16_t& monthDay);
void ZolkGetTime(int16_t& hourMinute, int16_t& secondHundredths);

}  // namespace zolk
