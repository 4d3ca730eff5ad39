#pragma once
// The progress window's caption and text on a terminal: while the tolerance
// series runs, a person at a terminal sees one line that is drawn over
// itself with the percentage done and the latest result. Nothing is
// written when standard error is no terminal, so that logs and CI stay as
// they were.
#include <functional>
#include <string>

namespace plugins {

class CProgressWnd;

// The line for a caption and a text: the text's lines joined by blanks,
// runs of blanks made one, cut to columns - 1 characters (the last column
// is left free, so that no terminal wraps the line).
std::string TerminalProgressLine(const std::string& caption, const std::string& text, int columns);

class TerminalProgress {
 public:
  using Sink = std::function<void(const std::string&)>;
  // Standard error when it is a terminal; otherwise nothing is drawn.
  TerminalProgress();
  // Draws into sink, columns wide (for tests).
  TerminalProgress(Sink sink, int columns);
  TerminalProgress(const TerminalProgress&) = delete;
  TerminalProgress& operator=(const TerminalProgress&) = delete;
  ~TerminalProgress() { Finish(); }

  // Draws the window's caption and text over the line drawn before; a line
  // like the one before is not drawn again.
  void Draw(const CProgressWnd& window);
  // Clears the line, so that what follows starts on a clean line.
  void Finish();

 private:
  Sink sink_;
  int columns_ = 0;
  std::string shown_;
  bool drawn_ = false;
};

}  // namespace plugins
