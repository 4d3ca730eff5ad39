#pragma once
// Checks that a text supplied from outside (a host's numbered text, a
// language file) can stand in for a default printf format: its conversions
// must match those of the default in number and argument type, so that the
// arguments the caller passes for the default fit it.
#include <base/basetypes_export.h>

// One argument class per conversion, as far as the argument passing is
// concerned. FormatArgNone marks a text that cannot be used as a format.
enum FormatArgKind {
  FormatArgNone = 0,
  FormatArgInt,         // d i o u x X c with no or h/hh modifier, and each '*'
  FormatArgLong,        // l
  FormatArgLongLong,    // ll, j, z, t
  FormatArgDouble,      // e E f F g G a A
  FormatArgLongDouble,  // L with e f g a
  FormatArgString,      // s
  FormatArgPointer      // p
};

// Fills kinds (when not NULL, at most maxKinds entries) with the argument
// classes the format consumes, in order, and returns their number; returns
// -1 for a text that must not be used as a format (a "%n", a positional
// "%1$d", an unknown or unfinished conversion, a wide-character conversion).
// "%%" consumes nothing. A NULL format gives -1.
BASETYPES_API int FormatConversions(const char* format, FormatArgKind* kinds, int maxKinds);

// True when candidate's conversions match reference's in number and type
// (both must be usable formats). Two texts without conversions match.
BASETYPES_API bool FormatConversionsMatch(const char* candidate, const char* reference);

// candidate when it may replace reference as a format, otherwise reference.
BASETYPES_API const char* FormatOrDefault(const char* candidate, const char* reference);
