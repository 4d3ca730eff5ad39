#include <base/CqConfigString.h>

#include <string>

CqConfigString::CqConfigString(const char* text) : Streng(text) {}
CqConfigString::~CqConfigString() = default;

int CqConfigString::FinnNokkel(const char* key, int keyLength) {
  const std::string& t = str();
  // A name that is the beginning of a longer name ("a" of "ab") is not it.
  for (int n = 1;; ++n) {
    const int pos = HvorEr(key, n);
    if (pos < 0) return -1;
    const size_t after = static_cast<size_t>(pos) + static_cast<size_t>(keyLength);
    if (after >= t.size() || t[after] == '=' || t[after] == '@') return pos;
  }
}

namespace {

// The first backslash of v at or after from that is followed by three digits
// giving a code from 1 to 255, or npos. A backslash followed by anything else
// (a folder separator, fewer than three characters, code 0) is no escape and
// stays: decoding it would cut or change the text.
size_t NesteEscape(const std::string& v, int* code) {
  for (size_t i = v.find('\\'); i != std::string::npos; i = v.find('\\', i + 1)) {
    if (v.size() - i <= 3) return std::string::npos;
    const char a = v[i + 1], b = v[i + 2], c = v[i + 3];
    if (a < '0' || a > '9' || b < '0' || b > '9' || c < '0' || c > '9') continue;
    const int n = (a - '0') * 100 + (b - '0') * 10 + (c - '0');
    if (n < 1 || n > 255) continue;
    *code = n;
    return i;
  }
  return std::string::npos;
}

}  // namespace

void CqConfigString::DekodEscapes(Streng* text) {
  if (!text) return;
  std::string v = text->str();
  if (v.find('\\') == std::string::npos) return;
  // Decoded while the text holds an escape, so an escaped backslash can form
  // a new escape with what follows it ("\092065" gives "A"). Every round
  // makes the text three characters shorter.
  int code = 0;
  for (size_t i = NesteEscape(v, &code); i != std::string::npos; i = NesteEscape(v, &code))
    v.replace(i, 4, 1, static_cast<char>(code));
  text->Init(v.c_str());
}

int CqConfigString::Variable(const char* name, int add) {
  if (!name) return ErrCode(-21);
  const std::string key = std::string("@") + name;
  if (FinnNokkel(key.c_str(), static_cast<int>(key.size())) >= 0) return 1;
  if (add) Add(key.c_str());
  return 0;
}

int CqConfigString::Variable(const char* name, Streng* value, int mode) {
  if (!name) return ErrCode(-1);
  if (!value) return ErrCode(-2);
  const std::string key = std::string("@") + name;
  const int pos = FinnNokkel(key.c_str(), static_cast<int>(key.size()));
  if (pos < 0) {
    if (mode == 0) return ErrCode(-3);
    // Deleting a variable that is not there leaves the text as it is.
    if (mode == 2) return 1;
    Add(key.c_str());
    if (value->Lengde() > 0) {
      Add("=");
      Add(value->Get());
    }
    return 1;
  }
  const std::string t = str();
  size_t start = static_cast<size_t>(pos) + key.size();
  const bool hasEquals = start < t.size() && t[start] == '=';
  if (hasEquals) ++start;
  size_t end = t.find('@', start);
  if (end == std::string::npos) end = t.size();

  if (mode == 2) {
    SlettFraTil(pos, static_cast<int>(end) - 1);
    return 1;
  }
  if (mode != 0) {
    if (value->Lengde() == 0) return 1;
    const std::string v = value->str();
    if (end > start) SlettFraTil(static_cast<int>(start), static_cast<int>(end) - 1);
    // The "=" or its absence stays as it was.
    Insert(v.c_str(), static_cast<int>(start));
    return 1;
  }
  if (end > start) {
    value->Init(t.substr(start, end - start).c_str());
  } else {
    ErrorKode(1);  // an empty value leaves the argument as it was
  }
  DekodEscapes(value);
  return 1;
}

namespace {

// A number's variable goes through its text: reading (mode 0) gives the
// number the text found; the other modes pass on the number formed with
// format (NULL: the number type's own), or for mode 2 an empty text.
int NumberVariable(CqConfigString& config, const char* name, DT_Tall* value, const char* format,
                   int mode) {
  if (!value) return config.ErrCode(-21);
  if (mode == 0) {
    Streng s;
    if (!config.Variable(name, &s, 0)) return 0;
    value->Init(s.Get());
    return 1;
  }
  Streng s(mode == 2 ? "" : value->SomChar(format));
  return config.Variable(name, &s, mode);
}

}  // namespace

int CqConfigString::Variable(const char* name, DT_Double* value, int mode) {
  return NumberVariable(*this, name, value, "%.4f", mode);
}

int CqConfigString::Variable(const char* name, DT_Int* value, int mode) {
  return NumberVariable(*this, name, value, nullptr, mode);
}
