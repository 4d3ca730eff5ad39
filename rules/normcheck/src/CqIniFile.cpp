#include "CqIniFile.h"

#include <cstring>
#include <string>
#include <vector>

#include <platform/files.h>
#include <platform/msgbox.h>

namespace {

// Flag word and texts of the write slot's warning.
constexpr unsigned kWriteWarningFlags = 1048577;
constexpr char kWriteWarningCaption[] = "Warning";
constexpr char kWriteWarningText[] = "WritePrivateProfileString:Function not implemented";

bool StartsSection(Streng* line) { return line->Lengde() > 0 && line->Get(0) == '['; }

// The text between the "[" and the first "]" (to the end without one).
std::string SectionName(Streng* line) {
  const char* text = line->Get();
  const char* close = std::strchr(text + 1, ']');
  return close ? std::string(text + 1, close) : std::string(text + 1);
}

}  // namespace

CqIniFile::CqIniFile(const char* fileName) : TekstFil(fileName), m_lines(1), m_linesLoaded(0) {}

CqIniFile::~CqIniFile() { m_lines.SlettAlleIListen(1); }

int CqIniFile::GetPrivateProfileString(Streng* section, Streng* key, Streng* defaultValue,
                                       Streng* out, Streng* fileName) {
  return LookUpProfileString(section, key, defaultValue, out, fileName);
}

int CqIniFile::WritePrivateProfileString(Streng* section, Streng* key, Streng* value,
                                         Streng* fileName) {
  return StoreProfileString(section, key, value, fileName);
}

int CqIniFile::StoreProfileString(Streng*, Streng*, Streng*, Streng*) {
  return platform::MessageBox(kWriteWarningText, kWriteWarningCaption, kWriteWarningFlags);
}

int CqIniFile::LookUpProfileString(Streng* section, Streng* key, Streng* defaultValue, Streng* out,
                                   Streng* fileName) {
  if (!section || !key || !defaultValue || !out) return ErrorKode(kMissingArgument);
  if (!m_linesLoaded) {
    if (fileName) FilNavn(fileName->Get());
    if (!LukkOpp("rt")) return ErrorKode(kNotOpened);
    if (!LukkIgjen()) return ErrorKode(kNotClosed);
    // Whole lines, with a byte-order mark at the start skipped: a long line
    // read in pieces would make a key of its tail, and a mark before the
    // first "[" would hide the first section.
    std::vector<std::string> lines;
    if (!platform::ReadTextLines(m_navn.Get(), &lines)) return ErrorKode(kNotRead);
    for (const std::string& text : lines) m_lines.LeggTil(new Streng(text.c_str()));
    m_linesLoaded = 1;
  }
  out->Init(defaultValue);

  const std::string wantedSection = section->Get();
  const std::string wantedKey = key->Get();
  bool inSection = false;
  for (HovedObjekt* o = m_lines.AktiverForste(); o; o = m_lines.AktiverNeste()) {
    Streng* line = static_cast<Streng*>(o);
    line->FjernBlanke(1, 0);
    if (!inSection) {
      // Only the first section of the name counts.
      inSection = StartsSection(line) && SectionName(line) == wantedSection;
      continue;
    }
    if (StartsSection(line)) break;
    if (line->Lengde() > 0 && line->Get(0) == ';') continue;
    const char* text = line->Get();
    const char* equals = std::strchr(text, '=');
    if (!equals || equals == text) continue;
    if (std::string(text, equals) == wantedKey) {
      out->Init(equals + 1);
      return 1;
    }
  }
  return 0;
}
