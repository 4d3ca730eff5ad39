#include <base/TekstFil.h>

#include <cstring>
#include <new>
#include <string>

#include <platform/files.h>

namespace {

// Reads one piece of at most TekstFil::MaksLinje characters into buf (which
// holds MaksLinje + 1). false at the end of the file.
bool LesBit(std::FILE* f, char* buf) {
  return std::fgets(buf, TekstFil::MaksLinje + 1, f) != nullptr;
}

void FjernLinjeslutt(char* buf) {
  char* nl = std::strchr(buf, '\n');
  if (nl) *nl = '\0';
}

}  // namespace

TekstFil::TekstFil(const char* name) : Fil(name), m_buffer(nullptr), m_bufferStorrelse(0) {}

TekstFil::~TekstFil() {
  if (m_buffer && m_buffer->Lengde() > 0) {
    if (TekstFil::LukkOpp("a")) {
      std::fputs(m_buffer->Get(), m_fp);
      LukkIgjen();
    }
  }
  delete m_buffer;
  m_buffer = nullptr;
}

int TekstFil::KlasseType() const { return -1; }
const char* TekstFil::KlasseNavn() const { return "TekstFil"; }

int TekstFil::LeggTilLinje(const char* text) {
  if (!text || !m_fp) return 0;
  return std::fputs(text, m_fp) >= 0 ? 1 : 0;
}

int TekstFil::LeggTilLinje(Streng* text) {
  if (!text) return 0;
  return LeggTilLinje(text->Get());
}

int TekstFil::LeggTilListe(DT_Nodeliste* list) {
  if (!list) return 0;
  int ok = m_fp ? 1 : 0;
  for (HovedObjekt* p = list->AktiverForste(); p; p = list->AktiverNeste()) {
    if (!ok) continue;
    if (std::fputs(static_cast<Streng*>(p)->Get(), m_fp) < 0 || std::fputs("\n", m_fp) < 0) ok = 0;
  }
  return ok;
}

int TekstFil::SetBufferStorrelse(uint16_t size) {
  m_bufferStorrelse = size;
  delete m_buffer;
  m_buffer = new Streng("");
  return 1;
}

int TekstFil::LesNesteLinje(Streng* text, const char* format, int flags) {
  if (!text) return 0;
  if (!m_fp) LukkOpp("rt");
  if (!m_fp) return 0;
  char buf[MaksLinje + 1];
  if (!LesBit(m_fp, buf)) return 0;
  FjernLinjeslutt(buf);
  if (!format || (flags & UtenFormat)) {
    text->Set(buf, -1);
  } else {
    text->Init(format, static_cast<const char*>(buf));
  }
  if (flags & KuttKommentar) {
    const int pos = text->HvorEr("//");
    if (pos >= 0) text->SlettFra(pos);
  }
  return 1;
}

int TekstFil::InitListe(DT_Nodeliste* list, int flags) {
  if (!list) return 0;
  const bool openedHere = m_fp == nullptr;
  if (openedHere) LukkOpp("rt");
  if (!m_fp) return 0;
  for (;;) {
    Streng* s = new (std::nothrow) Streng("");
    if (!s) {
      Error1("%s",
             "ERROR: TekstFil::InitListe(..)\nNot enough memory to create another Streng-object.");
      if (openedHere) LukkIgjen();
      return 0;
    }
    if (!LesNesteLinje(s, nullptr, flags)) {
      delete s;
      break;
    }
    list->LeggTil(s);
  }
  if (openedHere) LukkIgjen();
  return 1;
}

int TekstFil::SlettLinje(int number) {
  LukkIgjen();
  // The file is copied as bytes, so that a Ctrl-Z or a NUL byte in a kept
  // line stays and only the deleted line goes. Lines are counted as the
  // reading operations count them: a piece of at most MaksLinje characters
  // up to and with its line feed, the CR of a CR LF pair not counted.
  std::string data;
  if (!platform::ReadFileContents(m_navn.Get(), &data)) return 0;
  std::string kept;
  kept.reserve(data.size());
  int line = 0;
  std::size_t pos = 0;
  while (pos < data.size()) {
    std::size_t end = pos;
    int chars = 0;
    while (end < data.size() && chars < MaksLinje) {
      const char c = data[end++];
      if (c == '\n') break;
      if (!(c == '\r' && end < data.size() && data[end] == '\n')) ++chars;
    }
    if (++line != number) kept.append(data, pos, end - pos);
    pos = end;
  }
  return platform::ReplaceFileContents(m_navn.Get(), kept, false) ? 1 : 0;
}

Streng* TekstFil::GetLinje(int number) {
  LukkIgjen();
  if (!LukkOpp("rt")) return nullptr;
  if (number < 1) return nullptr;
  char buf[MaksLinje + 1];
  int line = 0;
  while (LesBit(m_fp, buf)) {
    if (++line == number) {
      FjernLinjeslutt(buf);
      return new Streng(static_cast<const char*>(buf));
    }
  }
  return nullptr;
}
