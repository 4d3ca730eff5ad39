#pragma once
// Message boxes, error boxes, questions, file dialogs and file viewing all
// go through one replaceable handler each. Headless defaults: a message box
// writes caption and text to standard error and answers with its default
// button; a file dialog is cancelled; a file to view is named to the trace
// sink and to the message-box handler; so is a web address to open and a
// help file to show, and both count as shown.
#include <functional>
#include <string>

#include <platform/export.h>

namespace platform {

// Button and icon flags as the Windows message box took them.
enum : unsigned {
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_ABORTRETRYIGNORE = 0x2,
  MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4,
  MB_RETRYCANCEL = 0x5,
  MB_ICONHAND = 0x10,
  MB_ICONERROR = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONEXCLAMATION = 0x30,
  MB_ICONWARNING = 0x30,
  MB_ICONINFORMATION = 0x40,
  MB_DEFBUTTON1 = 0x0,
  MB_DEFBUTTON2 = 0x100,
  MB_DEFBUTTON3 = 0x200,
  MB_TYPEMASK = 0xF,
  MB_DEFMASK = 0xF00
};
// Answers.
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// The answer of the default button of a box with these flags.
PLATFORM_API int DefaultButtonOf(unsigned flags);

using MessageBoxHandler = std::function<int(const char* text, const char* caption, unsigned flags)>;
// Shows a box through the current handler; NULL text or caption count as "".
PLATFORM_API int MessageBox(const char* text, const char* caption, unsigned flags);
// Installs a handler and returns the previous one; an empty handler restores
// the headless default.
PLATFORM_API MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

struct FileDialogRequest {
  bool open = true;        // open dialog, else save dialog
  std::string title;       // empty: the platform's own
  std::string defaultExt;  // added to a name typed without extension
  std::string initialName;
  std::string filter;  // description NUL pattern NUL ... NUL NUL, or empty
  bool overwritePrompt = true;
};
// Fills path and returns true when the user chose a file; false on cancel.
using FileDialogHandler = std::function<bool(const FileDialogRequest& request, std::string& path)>;
PLATFORM_API bool FileDialog(const FileDialogRequest& request, std::string& path);
PLATFORM_API FileDialogHandler SetFileDialogHandler(FileDialogHandler handler);

// Shows a file to the user (a report the system wrote). Nothing is started
// from a command line: the handler gets the file's name and decides.
using FileViewerHandler = std::function<void(const char* path)>;
PLATFORM_API void ViewFile(const char* path);
PLATFORM_API FileViewerHandler SetFileViewerHandler(FileViewerHandler handler);

// Opens a web address for the user (a help page). Nothing is started from a
// command line and no shell sees the text: the handler gets the address and
// answers whether it was opened.
using AddressOpenerHandler = std::function<bool(const char* address)>;
PLATFORM_API bool OpenAddress(const char* address);
PLATFORM_API AddressOpenerHandler SetAddressOpenerHandler(AddressOpenerHandler handler);

// Shows a compiled help file at a numbered topic, or at its contents when
// the topic is 0, in place of the help viewer control. No library is loaded:
// the handler gets the file and the topic and answers whether it was shown.
using HelpFileHandler = std::function<bool(const char* file, int topic)>;
PLATFORM_API bool ShowHelpFile(const char* file, int topic);
PLATFORM_API HelpFileHandler SetHelpFileHandler(HelpFileHandler handler);

}  // namespace platform
