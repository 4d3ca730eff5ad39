#pragma once
// Plain exports of the base type library for callers that do not use its
// classes: the process-wide last-error cell, the current host API, a silent
// trace hook and the library's own heap.
#include <cstdint>

#include <base/basetypes_export.h>

extern "C" {

// -9999 reads the last error code; any other code is stored and 0 returned.
BASETYPES_API int WINQDS00_ErrCode(int code);
// The current host API as an integer (0 when none). Code 0 installs the
// default host API first; code 1 also shows the value in a message box.
BASETYPES_API intptr_t WINQDS01_GetSystemLong(int code);
// Code 0: default host API; 1: show the value; 2: the value (address of a
// CqBasicAPI) becomes current; 3: removes the value when it is current.
// Always 1.
BASETYPES_API int WINQDS01_SetSystemLong(int code, intptr_t value);
// Accepts trace text (a text, or a format with one value) and discards it.
BASETYPES_API int WINQDS01_TRACE1(const char* text, ...);

// Blocks from the library's heap; free them only with dr_free_mem/QDS00_free.
BASETYPES_API void* dr_get_mem(unsigned size);
BASETYPES_API int dr_free_mem(void* block);
BASETYPES_API char* dr_strdup(const char* text);
BASETYPES_API int QDS00_free(void* block);
BASETYPES_API char* QDS00_strdup(const char* text);

}  // extern "C"
