/*
 * Converts text between the single-byte code page and UTF-8, and upper-cases names in whichever of
 * the two they are in. Bytes below 0x80 pass unchanged both ways. 0xA0..0xFF stand for the code
 * point of the same value. 0x80..0x9F go through kHigh, which ToCp1252 searches to map code points
 * back to bytes.
 */
#include <platform/textconv.h>

#include <cstdint>

namespace platform {

namespace {

// Code points of 0x80..0x9F; the undefined ones keep their C1 value.
const uint16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Writes one, two or three bytes; every caller here passes a byte or a kHigh entry, so no value
// reaches 0x10000. For 0xE9: 0xC0|3 gives 0xC3, then 0x80|0x29 gives 0xA9.
void PutUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Gives -1 when the code page has no byte for cp; a linear search finds the rest, index i in kHigh
// giving byte 0x80 + i.
int ToCp1252(uint32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == cp) return 0x80 + i;
  return -1;
}

}  // namespace

std::string Cp1252ToUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (unsigned char b : text) {
    if (b < 0x80)
      out += static_cast<char>(b);
    else if (b < 0xA0)
      PutUtf8(out, kHigh[b - 0x80]);
    else
      PutUtf8(out, b);
  }
  return out;
}

std::string Utf8ToCp1252(const std::string& text, char replacement) {
  std::string out;
  out.reserve(text.size());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    // The lead byte fixes the length; 0xC0, 0xC1, 0xF5..0xFF and stray continuation bytes get 0
    // and become one replacement each.
    int len = (b >= 0xC2 && b <= 0xDF)   ? 2
              : (b >= 0xE0 && b <= 0xEF) ? 3
              : (b >= 0xF0 && b <= 0xF4) ? 4
                                         : 0;
    uint32_t cp = len == 2 ? (b & 0x1Fu) : len == 3 ? (b & 0x0Fu) : (b & 0x07u);
    // A sequence cut short by the end, or holding a non-continuation byte, yields one replacement
    // and advances a single byte, so the bytes after it are judged anew: E2 82 at the end gives
    // two replacements.
    bool ok = len > 0 && i + static_cast<std::size_t>(len) <= n;
    for (int k = 1; ok && k < len; ++k) {
      const unsigned char c = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((c & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (c & 0x3Fu);
    }
    // Overlong forms and surrogates are malformed.
    if (ok && ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
               (cp >= 0xD800 && cp <= 0xDFFF)))
      ok = false;
    if (!ok) {
      out += replacement;
      ++i;
      continue;
    }
    // A well-formed character the code page lacks, any four-byte one included, becomes one
    // replacement for its whole sequence.
    const int c = ToCp1252(cp);
    out += c >= 0 ? static_cast<char>(c) : replacement;
    i += static_cast<std::size_t>(len);
  }
  return out;
}

// Besides ASCII, only these five high bytes are raised, each by 32 to its pair.
char UpperCase1252(char c) {
  switch (static_cast<unsigned char>(c)) {
    case 230:
      return static_cast<char>(198);
    case 248:
      return static_cast<char>(216);
    case 229:
      return static_cast<char>(197);
    case 228:
      return static_cast<char>(196);
    case 246:
      return static_cast<char>(214);
    default:
      break;
  }
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  return c;
}

// True only for non-null text whose sequences are all well formed and which has at least one byte
// of 0x80 or above; plain ASCII and the empty string give false.
bool IsUtf8Text(const char* text) {
  if (!text) return false;
  bool high = false;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    const unsigned char b = *p;
    if (b < 0x80) {
      ++p;
      continue;
    }
    high = true;
    int more;
    uint32_t cp;
    if (b >= 0xC2 && b <= 0xDF) {
      more = 1;
      cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      more = 2;
      cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      more = 3;
      cp = b & 0x07;
    } else {
      return false;
    }
    ++p;
    for (int i = 0; i < more; ++i, ++p) {
      if ((*p & 0xC0) != 0x80) return false;  // also stops at the terminator
      cp = (cp << 6) | (*p & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((more == 2 && cp < 0x800) || (more == 3 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
  }
  return high;
}

std::string UpperCaseName(const char* name) {
  if (!name) return std::string();
  std::string out(name);
  // Decided once for the whole name, so in a UTF-8 name the bytes of multibyte sequences are never
  // changed by the byte-wise table.
  const bool utf8 = IsUtf8Text(name);
  for (char& c : out) {
    if (!utf8)
      c = UpperCase1252(c);
    else if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace platform
