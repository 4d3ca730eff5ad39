/*
 * Default construction and destruction, and an after-init hook that does nothing.
 */
#include <base/DataType.h>

DataType::DataType() = default;
DataType::~DataType() = default;
void DataType::UtforEtterInit() {}
