/*
 * Turns the progress window's caption and text into one terminal line and redraws it in place
 * through a sink. Draw sends the line only when it differs from the last one sent, and Finish
 * wipes it so that later output starts on an empty line. With no sink, as when standard error is
 * no terminal, both do nothing.
 */
#include "progress_terminal.h"

#include <platform/process.h>

#include "progress_window.h"

namespace plugins {
namespace {

// Back to the start of the line, and the line cleared from there.
constexpr const char* kRedrawLine = "\r\x1b[K";
// A terminal too narrow to read is drawn as this wide.
constexpr int kFewestColumns = 20;

}  // namespace

std::string TerminalProgressLine(const std::string& caption, const std::string& text, int columns) {
  std::string line;
  auto add = [&](const std::string& part) {
    for (char c : part) {
      // Each run of blank characters becomes one space, and none leads the line; other bytes below
      // 0x20 and DEL are dropped, while bytes from 0x80 up are kept.
      const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
      if (blank) {
        if (!line.empty() && line.back() != ' ') line += ' ';
      } else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) {
        line += c;
      }
    }
  };
  add(caption);
  if (!line.empty() && line.back() != ' ') line += ' ';
  add(text);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  // Narrow terminals count as 20 columns and one column stays free, so 80 columns allow 79
  // characters and 10 columns allow 19.
  const int width = (columns < kFewestColumns ? kFewestColumns : columns) - 1;
  if (static_cast<int>(line.size()) > width) line.resize(static_cast<std::size_t>(width));
  return line;
}

TerminalProgress::TerminalProgress() {
  if (!platform::StandardErrorIsTerminal()) return;
  sink_ = [](const std::string& bytes) { platform::WriteStandardError(bytes); };
  columns_ = platform::StandardErrorColumns();
}

TerminalProgress::TerminalProgress(Sink sink, int columns)
    : sink_(std::move(sink)), columns_(columns) {}

void TerminalProgress::Draw(const CProgressWnd& window) {
  if (!sink_ || !window.Exists()) return;
  const std::string line = TerminalProgressLine(window.Caption(), window.Text(), columns_);
  // Repeated draws with the same percentage and text write nothing.
  if (drawn_ && line == shown_) return;
  shown_ = line;
  drawn_ = true;
  sink_(kRedrawLine + line);
}

void TerminalProgress::Finish() {
  if (!sink_ || !drawn_) return;
  drawn_ = false;
  shown_.clear();
  sink_(kRedrawLine);
}

}  // namespace plugins
