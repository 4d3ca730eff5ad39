// Arbitrary bytes as a configuration string, with names and values taken
// from the input: reading (escape decoding), writing, deleting, numbers.
#include <cstdint>
#include <string>

#include <base/CqConfigString.h>
#include <base/DT_Double.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string all(reinterpret_cast<const char*>(data), size);
  // Text, name and value separated by NUL bytes.
  const size_t a = all.find('\0');
  const std::string text = all.substr(0, a);
  std::string name = "a", value = "1";
  if (a != std::string::npos) {
    const size_t b = all.find('\0', a + 1);
    name = all.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
    if (b != std::string::npos) value = all.substr(b + 1);
  }
  const std::string valueText = value.substr(0, value.find('\0'));

  CqConfigString c(text.c_str());
  Streng v;
  c.Variable(name.c_str(), &v, 0);
  CqConfigString::DekodEscapes(&v);
  Streng w(valueText.c_str());
  c.Variable(name.c_str(), &w, 1);
  c.Variable(name.c_str(), &v, 0);
  c.Variable(name.c_str(), 1);
  DT_Double d(0.0);
  c.Variable(name.c_str(), &d, 0);
  DT_Int i(0);
  c.Variable(name.c_str(), &i, 0);
  c.Variable(name.c_str(), &d, 1);
  c.Variable(name.c_str(), &v, 2);
  c.Variable("other", &w, 1);
  c.Variable("other", &v, 0);
  return 0;
}
