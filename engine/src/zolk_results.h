#pragma once
// Result records and the listing of a calculated alignment.

#include <cstdint>

namespace zolk {

// One ERES row and two result records per element.
void ZolkWriteResults();
// Sends one result record of `len` (152) characters, converted and trimmed.
void ZolkSendResult(const char* rec, int32_t len);
// The paged listing of the calculated alignment.
void ZolkListing();
// Writes `value` as one 25-character result field (16 characters of the
// value with 6 decimals, or 16 asterisks, then "000000000").
void ZolkResultField(char* field, double value);

}  // namespace zolk
