#pragma once
// Captures every message box (and file dialog, address and help file) for one test: records what
// was shown and answers from a script, or with the box's default button once
// the script is used up. The previous handler comes back when the object
// goes.
#include <deque>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <platform/msgbox.h>

namespace testsupport {

class CaptureMessageBox {
 public:
  struct Box {
    std::string caption;
    std::string text;
    unsigned flags = 0;
    int answer = 0;
  };

  CaptureMessageBox() {
    previous_ = platform::SetMessageBoxHandler(
        [this](const char* text, const char* caption, unsigned flags) {
          Box b;
          b.caption = caption ? caption : "";
          b.text = text ? text : "";
          b.flags = flags;
          if (!script_.empty()) {
            b.answer = script_.front();
            script_.pop_front();
          } else {
            b.answer = platform::DefaultButtonOf(flags);
          }
          boxes_.push_back(b);
          return b.answer;
        });
  }
  ~CaptureMessageBox() { platform::SetMessageBoxHandler(std::move(previous_)); }
  CaptureMessageBox(const CaptureMessageBox&) = delete;
  CaptureMessageBox& operator=(const CaptureMessageBox&) = delete;

  // The next boxes answer these, in order (IDYES, IDNO, ...).
  void Answer(int id) { script_.push_back(id); }
  void Answer(std::initializer_list<int> ids) {
    script_.insert(script_.end(), ids.begin(), ids.end());
  }

  const std::vector<Box>& Boxes() const { return boxes_; }
  std::size_t Count() const { return boxes_.size(); }
  const Box& Last() const { return boxes_.back(); }
  // True when some box's text contains part.
  bool Saw(const std::string& part) const {
    for (const auto& b : boxes_)
      if (b.text.find(part) != std::string::npos) return true;
    return false;
  }
  void Clear() { boxes_.clear(); }

 private:
  platform::MessageBoxHandler previous_;
  std::deque<int> script_;
  std::vector<Box> boxes_;
};

// Captures file dialogs: each one is recorded and answered with the next
// scripted path, or cancelled when the script is used up.
class CaptureFileDialog {
 public:
  CaptureFileDialog() {
    previous_ = platform::SetFileDialogHandler(
        [this](const platform::FileDialogRequest& r, std::string& path) {
          requests_.push_back(r);
          if (script_.empty()) return false;
          std::pair<bool, std::string> next = script_.front();
          script_.pop_front();
          if (next.first) path = next.second;
          return next.first;
        });
  }
  ~CaptureFileDialog() { platform::SetFileDialogHandler(std::move(previous_)); }
  CaptureFileDialog(const CaptureFileDialog&) = delete;
  CaptureFileDialog& operator=(const CaptureFileDialog&) = delete;

  void Choose(const std::string& path) { script_.emplace_back(true, path); }
  void Cancel() { script_.emplace_back(false, std::string()); }
  const std::vector<platform::FileDialogRequest>& Requests() const { return requests_; }

 private:
  platform::FileDialogHandler previous_;
  std::deque<std::pair<bool, std::string>> script_;
  std::vector<platform::FileDialogRequest> requests_;
};

// Captures the web addresses opened for one test, answering true (opened)
// or from a script.
class CaptureOpenAddress {
 public:
  CaptureOpenAddress() {
    previous_ = platform::SetAddressOpenerHandler([this](const char* address) {
      addresses_.emplace_back(address ? address : "");
      if (script_.empty()) return true;
      const bool answer = script_.front();
      script_.pop_front();
      return answer;
    });
  }
  ~CaptureOpenAddress() { platform::SetAddressOpenerHandler(std::move(previous_)); }
  CaptureOpenAddress(const CaptureOpenAddress&) = delete;
  CaptureOpenAddress& operator=(const CaptureOpenAddress&) = delete;

  // The next requests answer these, in order; then true.
  void Answer(bool opened) { script_.push_back(opened); }
  const std::vector<std::string>& Addresses() const { return addresses_; }

 private:
  platform::AddressOpenerHandler previous_;
  std::deque<bool> script_;
  std::vector<std::string> addresses_;
};

// Captures the help files shown for one test (file and topic), answering
// true (shown) or from a script.
class CaptureHelpFile {
 public:
  struct Request {
    std::string file;
    int topic = 0;
  };

  CaptureHelpFile() {
    previous_ = platform::SetHelpFileHandler([this](const char* file, int topic) {
      requests_.push_back(Request{file ? file : "", topic});
      if (script_.empty()) return true;
      const bool answer = script_.front();
      script_.pop_front();
      return answer;
    });
  }
  ~CaptureHelpFile() { platform::SetHelpFileHandler(std::move(previous_)); }
  CaptureHelpFile(const CaptureHelpFile&) = delete;
  CaptureHelpFile& operator=(const CaptureHelpFile&) = delete;

  // The next requests answer these, in order; then true.
  void Answer(bool shown) { script_.push_back(shown); }
  const std::vector<Request>& Requests() const { return requests_; }

 private:
  platform::HelpFileHandler previous_;
  std::deque<bool> script_;
  std::vector<Request> requests_;
};

}  // namespace testsupport
