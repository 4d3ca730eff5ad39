#pragma once
// Reading the engine's result records. A record is a two-column record code
// followed by six fields of 25 columns each (the value right-aligned in 16
// columns, then nine zeros). A value that fills its 16 columns touches the
// field before it, so the record is cut at its fixed columns and never split
// at blanks. Readers take the code the engine sends ("10") and the code the
// adapter stores ("11") alike. Built into every deliverable that reads result
// records; the engine's exports do not include it.

namespace zolk {

constexpr int kResultCodeColumns = 2;
constexpr int kResultFieldColumns = 25;
constexpr int kResultFieldCount = 6;
// Columns of the value inside a field; the rest of the field is zeros.
constexpr int kResultValueColumns = 16;
constexpr int kResultRecordColumns = kResultCodeColumns + kResultFieldColumns * kResultFieldCount;
// The record code as the engine sends it, and as the adapter stores it.
constexpr int kResultCodeSent = 10;
constexpr int kResultCodeStored = 11;

// Cuts record into its code and up to six values. Returns how many items
// were read, the code counting as one, up to the first that does not hold a
// number (asterisks, "nan", an empty or short field); the values after that
// are 0. A NULL record or one without a numeric code gives 0.
int CutResultRecord(const char* record, int* code, double values[kResultFieldCount]);

}  // namespace zolk
