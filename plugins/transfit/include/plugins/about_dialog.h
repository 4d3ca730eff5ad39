#pragma once
// The plug-ins' about dialog: one text label and OK, captioned with the
// plug-in's name and version.
#include <platform/dialog.h>

#include <string>

namespace plugins {

constexpr int kAboutDialogId = 1001;
constexpr int kAboutTextLabel = 1100;

class CAboutDlg : public platform::Dialog {
 public:
  explicit CAboutDlg(const char* text);
  std::string name;
  std::string version;
  bool OnInitDialog() override;
};

// "Config <name> <version>", the caption of both plug-in dialogs.
std::string DialogCaption(const std::string& name, const std::string& version);
// strncpy of text into buffer for size characters, as the name and version
// exports hand them out, but always NUL-ended within size.
void CopyText(const char* text, char* buffer, int size);

}  // namespace plugins
