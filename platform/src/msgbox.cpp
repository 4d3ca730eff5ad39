#include <platform/msgbox.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

#include <platform/numfmt.h>
#include <platform/textconv.h>
#include <platform/trace.h>

namespace platform {

namespace {

std::mutex& Lock() {
  static std::mutex m;
  return m;
}
MessageBoxHandler& CurrentBoxHandler() {
  static MessageBoxHandler h;
  return h;
}
FileDialogHandler& CurrentDialogHandler() {
  static FileDialogHandler h;
  return h;
}
FileViewerHandler& CurrentViewerHandler() {
  static FileViewerHandler h;
  return h;
}
AddressOpenerHandler& CurrentAddressHandler() {
  static AddressOpenerHandler h;
  return h;
}
HelpFileHandler& CurrentHelpFileHandler() {
  static HelpFileHandler h;
  return h;
}

// No one is there to click: say what the box said and take its default.
int HeadlessBox(const char* text, const char* caption, unsigned flags) {
  const std::string c = Cp1252ToUtf8(caption);
  const std::string t = Cp1252ToUtf8(text);
  if (c.empty())
    std::fprintf(stderr, "%s\n", t.c_str());
  else
    std::fprintf(stderr, "%s: %s\n", c.c_str(), t.c_str());
  std::fflush(stderr);
  return DefaultButtonOf(flags);
}

}  // namespace

int DefaultButtonOf(unsigned flags) {
  static const int kButtons[6][3] = {{IDOK, 0, 0},
                                     {IDOK, IDCANCEL, 0},
                                     {IDABORT, IDRETRY, IDIGNORE},
                                     {IDYES, IDNO, IDCANCEL},
                                     {IDYES, IDNO, 0},
                                     {IDRETRY, IDCANCEL, 0}};
  const unsigned type = flags & MB_TYPEMASK;
  if (type > MB_RETRYCANCEL) return IDOK;
  const unsigned index = (flags & MB_DEFMASK) >> 8;
  // A default button beyond the box's buttons falls back to the first, as
  // the Windows message box did.
  if (index > 2 || kButtons[type][index] == 0) return kButtons[type][0];
  return kButtons[type][index];
}

int MessageBox(const char* text, const char* caption, unsigned flags) {
  MessageBoxHandler h;
  {
    std::lock_guard<std::mutex> g(Lock());
    h = CurrentBoxHandler();
  }
  // Called outside the lock: a handler may itself show a box.
  const char* t = text ? text : "";
  const char* c = caption ? caption : "";
  return h ? h(t, c, flags) : HeadlessBox(t, c, flags);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
  std::lock_guard<std::mutex> g(Lock());
  return std::exchange(CurrentBoxHandler(), std::move(handler));
}

bool FileDialog(const FileDialogRequest& request, std::string& path) {
  FileDialogHandler h;
  {
    std::lock_guard<std::mutex> g(Lock());
    h = CurrentDialogHandler();
  }
  if (!h) return false;  // headless: cancelled, path untouched
  return h(request, path);
}

FileDialogHandler SetFileDialogHandler(FileDialogHandler handler) {
  std::lock_guard<std::mutex> g(Lock());
  return std::exchange(CurrentDialogHandler(), std::move(handler));
}

void ViewFile(const char* path) {
  FileViewerHandler h;
  {
    std::lock_guard<std::mutex> g(Lock());
    h = CurrentViewerHandler();
  }
  const char* p = path ? path : "";
  if (h) {
    h(p);
    return;
  }
  // Headless: no viewer to open, so say where the file is.
  TraceF("View file: %s", p);
  MessageBox(p, "View file", MB_OK);
}

FileViewerHandler SetFileViewerHandler(FileViewerHandler handler) {
  std::lock_guard<std::mutex> g(Lock());
  return std::exchange(CurrentViewerHandler(), std::move(handler));
}

bool OpenAddress(const char* address) {
  AddressOpenerHandler h;
  {
    std::lock_guard<std::mutex> g(Lock());
    h = CurrentAddressHandler();
  }
  const char* a = address ? address : "";
  if (h) return h(a);
  // Headless: no browser to open, so say where the page is.
  TraceF("Open address: %s", a);
  MessageBox(a, "Open address", MB_OK);
  return true;
}

AddressOpenerHandler SetAddressOpenerHandler(AddressOpenerHandler handler) {
  std::lock_guard<std::mutex> g(Lock());
  return std::exchange(CurrentAddressHandler(), std::move(handler));
}

bool ShowHelpFile(const char* file, int topic) {
  HelpFileHandler h;
  {
    std::lock_guard<std::mutex> g(Lock());
    h = CurrentHelpFileHandler();
  }
  const char* f = file ? file : "";
  if (h) return h(f, topic);
  // Headless: no help viewer, so say which file and topic were asked for.
  TraceF("Help file: %s, topic %d", f, topic);
  MessageBox(FormatString("%s (topic %d)", f, topic).c_str(), "Help file", MB_OK);
  return true;
}

HelpFileHandler SetHelpFileHandler(HelpFileHandler handler) {
  std::lock_guard<std::mutex> g(Lock());
  return std::exchange(CurrentHelpFileHandler(), std::move(handler));
}

}  // namespace platform
