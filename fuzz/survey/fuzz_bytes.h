#pragma once
// Reads the survey fuzz targets' input: bytes, and doubles from their raw
// bytes (any value: NaN, infinities, huge); 0 once the input is used up.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace survey_fuzz {

class Bytes {
 public:
  Bytes(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return pos_ >= size_; }
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  double Double() {
    double v = 0.0;
    unsigned char raw[sizeof v] = {};
    for (unsigned char& b : raw) b = Byte();
    std::memcpy(&v, raw, sizeof v);
    return v;
  }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace survey_fuzz
