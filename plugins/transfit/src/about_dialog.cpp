#include <plugins/about_dialog.h>

#include <cstring>

namespace plugins {

CAboutDlg::CAboutDlg(const char* text) : Dialog(kAboutDialogId, "") {
  AddControl(kAboutTextLabel, text);
  AddControl(platform::kIdOk, "OK");
}

bool CAboutDlg::OnInitDialog() {
  const bool ok = Dialog::OnInitDialog();
  SetCaption(DialogCaption(name, version));
  return ok;
}

std::string DialogCaption(const std::string& name, const std::string& version) {
  return "Config " + name + " " + version;
}

void CopyText(const char* text, char* buffer, int size) {
  if (!buffer || size <= 0) return;
  // A buffer smaller than the text gets its first size - 1 characters and
  // the terminating NUL, never an unterminated text.
  std::strncpy(buffer, text, static_cast<std::size_t>(size));
  buffer[size - 1] = '\0';
}

}  // namespace plugins
