// The platform layer from outside: its plain functions once each, the
// registry, and a dialog of the caller's own run by the headless runner.
#include <platform/clock.h>
#include <platform/cstring.h>
#include <platform/dialog.h>
#include <platform/files.h>
#include <platform/module.h>
#include <platform/msgbox.h>
#include <platform/numfmt.h>
#include <platform/process.h>
#include <platform/registry.h>
#include <platform/textconv.h>
#include <platform/trace.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "check.h"

namespace {

// A dialog with one number field between 1 and 10.
class SpeedDialog : public platform::Dialog {
 public:
  // The field starts with the text "5", which lies inside the 1 to 10 range that DoDataExchange
  // enforces, so an OK press leaves speed at 5.
  SpeedDialog() : platform::Dialog(100, "Speed") { AddControl(kField, "5"); }
  int speed = 5;

 protected:
  // Text copies the field into speed and MinMax bounds it to 1..10. Only kField is added in the
  // constructor; the flag, factor and note exchanges exercise the Check, double and string forms,
  // and their values go to locals that are dropped.
  void DoDataExchange(platform::DataExchange& exchange) override {
    exchange.Text(kField, speed);
    exchange.MinMax(kField, speed, 1, 10);
    int flag = 0;
    exchange.Check(kFlag, flag);
    double factor = 1.0;
    exchange.Text(kFactor, factor);
    std::string note;
    exchange.Text(kNote, note);
  }

 private:
  static constexpr int kField = 1001, kFlag = 1002, kFactor = 1003, kNote = 1004;
};

// Formats the same arguments twice, once into a 64-byte buffer and once into a std::string, and
// returns the text only when both agree, so a mismatch gives an empty string that fails the
// caller's comparison.
std::string Formatted(const char* format, ...) {
  va_list args, copy;
  va_start(args, format);
  // A va_list consumed by one call cannot be reused, so the second formatter gets its own copy,
  // made before either call.
  va_copy(copy, args);
  char buffer[64];
  platform::VFormat(buffer, sizeof buffer, format, args);
  std::string text = platform::VFormatString(format, copy);
  va_end(copy);
  va_end(args);
  return text == buffer ? text : std::string();
}

}  // namespace

void UsePlatform(const std::string& folder) {
  using platform::Hive;
  // CString and its operators.
  const CString a("rail"), b("way");
  // b < a == false parses as (b < a) == false; "way" sorts after "rail", so b < a is false and the
  // term holds.
  Check(a + b == "railway" && a + "s" == CString("rails") && "a " + a != a && a + '!' != a + "?" &&
            !(a == b) && a != b && b < a == false,
        "CString operators");

  // Clock, user and version, and their replaceable sources.
  Check(platform::CurrentDateTime().year >= 1970, "CurrentDateTime");
  platform::CurrentUserName();
  platform::ProductVersion();
  // Each setter returns the source it replaced; passing that straight back restores the earlier
  // source, with nullptr installed only in between.
  platform::SetDateTimeSource(platform::SetDateTimeSource(nullptr));
  platform::SetUserNameSource(platform::SetUserNameSource(nullptr));
  platform::SetVersionSource(platform::SetVersionSource(nullptr));
  Check(platform::PerformanceFrequency() > 0, "PerformanceFrequency");
  platform::PerformanceCounter();
  platform::SetPerformanceCounterSource(platform::SetPerformanceCounterSource(nullptr));
  platform::SetPerformanceFrequencySource(platform::SetPerformanceFrequencySource(nullptr));

  // Numbers, always in the C locale.
  char buffer[32];
  // 1.5 with two decimals gives "1.50" and must use a '.' separator.
  platform::Format(buffer, sizeof buffer, "%.2f", 1.5);
  Check(std::string(buffer) == "1.50", "Format");
  Check(platform::FormatString("%d", 7) == "7", "FormatString");
  // 2.25 sits exactly halfway, so either rounding to one decimal is accepted.
  Check(Formatted("%.1f", 2.25) == "2.2" || Formatted("%.1f", 2.25) == "2.3",
        "VFormat/VFormatString");
  // The conversion whose '%' lies just before the text.
  const char* conversion = "5.2f";
  // The text holds what follows the '%'; only the parsed letter is checked.
  platform::PrintfConversion c;
  Check(platform::ParsePrintfConversion(&conversion, &c) && c.letter == 'f',
        "ParsePrintfConversion");
  // The two-digit exponent "+02" is widened to three digits, "+002".
  Check(platform::PadExponent3("1.5e+02") == "1.5e+002", "PadExponent3");
  Check(platform::ParseDouble("2.5") == 2.5, "ParseDouble");
  Check(platform::ParseLong("42") == 42, "ParseLong");
  double values[2];
  Check(platform::ScanDoubles("1 2", values, 2) == 2, "ScanDoubles");

  // Text conversion and upper case.
  Check(platform::Utf8ToCp1252(platform::Cp1252ToUtf8("L\xF8ft")) == "L\xF8ft",
        "Cp1252ToUtf8/Utf8ToCp1252");
  Check(platform::UpperCase1252('a') == 'A', "UpperCase1252");
  Check(platform::IsUtf8Text("L\xC3\xB8ft"), "IsUtf8Text");
  Check(platform::UpperCaseName("abc.txt") == "ABC.TXT", "UpperCaseName");

  // Files and folders.
  const std::string file = folder + "/platform.txt", moved = folder + "/platform2.txt";
  // The read-back below expects "one\r\n", so this write with true is expected to turn each "\n"
  // into "\r\n".
  Check(platform::ReplaceFileContents(file.c_str(), "one\n", true), "ReplaceFileContents");
  std::string contents;
  Check(platform::ReadFileContents(file.c_str(), &contents) && contents == "one\r\n",
        "ReadFileContents");
  Check(platform::PathExists(file.c_str()), "PathExists");
  Check(!platform::IsSymbolicLink(file.c_str()), "IsSymbolicLink");
  Check(!platform::NativePath(file.c_str()).empty(), "NativePath");
  std::FILE* opened = platform::OpenFile(file.c_str(), "r");
  Check(opened != nullptr, "OpenFile");
  if (opened) std::fclose(opened);
  // RenameFile and RemoveFile report success as 0, so the moved file is the one removed.
  Check(platform::RenameFile(file.c_str(), moved.c_str()) == 0, "RenameFile");
  Check(platform::RemoveFile(moved.c_str()) == 0, "RemoveFile");
  // The unique file is removed at once; that removal's result is not checked.
  const std::string unique = platform::MakeUniqueFile(folder.c_str(), "tmp");
  Check(!unique.empty(), "MakeUniqueFile");
  platform::RemoveFile(unique.c_str());
  Check(!platform::TempFolder().empty() && !platform::StateFolder().empty() &&
            !platform::ConfigFolder().empty(),
        "TempFolder/StateFolder/ConfigFolder");
  Check(!platform::ExecutablePath().empty(), "ExecutablePath");
  // The folder keeps its trailing slash: "/a/b.txt" gives "/a/".
  Check(platform::FolderOf("/a/b.txt") == "/a/", "FolderOf");
  platform::FilesWithSuffix(folder, ".none");

  // Modules.
  Check(platform::ModuleSuffix() != nullptr, "ModuleSuffix");
  Check(platform::LoadModule((folder + "/missing.so").c_str()) == nullptr, "LoadModule");
  platform::LastModuleError();
  // The address of a function inside the platform library gives ModuleFolderOf a code address to
  // look up.
  platform::ModuleFolderOf(reinterpret_cast<const void*>(&platform::ModuleSuffix));

  // Message boxes, file dialogs and the file viewer: headless defaults.
  platform::SetMessageBoxHandler(platform::SetMessageBoxHandler(nullptr));
  platform::DefaultButtonOf(platform::MB_OK);
  platform::MessageBox("outside", "Message", platform::MB_OK);
  platform::SetFileDialogHandler(platform::SetFileDialogHandler(nullptr));
  std::string chosen;
  // The check expects the default file dialog to return false, as cancelled.
  Check(!platform::FileDialog(platform::FileDialogRequest(), chosen), "FileDialog");
  platform::SetFileViewerHandler(platform::SetFileViewerHandler(nullptr));
  platform::ViewFile(folder.c_str());

  // Trace: off unless a sink is set.
  std::vector<std::string> lines;
  // The lambda holds lines by reference, so the previous sink is put back below, before lines goes
  // out of scope.
  platform::TraceSink previous =
      platform::SetTraceSink([&lines](const char* line) { lines.push_back(line); });
  platform::Trace("one");
  platform::TraceF("%d", 2);
  // One line from Trace and one from TraceF make the two expected.
  Check(platform::TraceEnabled() && lines.size() == 2, "Trace/TraceF/TraceEnabled");
  platform::SetTraceSink(previous);

  // The registry, in the folder the caller set.
  const std::string key = "Software\\Outside";
  Check(platform::Registry::CreateKey(Hive::CurrentUser, key), "Registry::CreateKey");
  platform::Registry::SetString(Hive::CurrentUser, key, "Name", "track");
  platform::Registry::SetDword(Hive::CurrentUser, key, "Speed", 80);
  platform::Registry::SetBinary(Hive::CurrentUser, key, "Bytes", {1, 2});
  std::string text;
  uint32_t number = 0;
  std::vector<unsigned char> bytes;
  Check(platform::Registry::GetString(Hive::CurrentUser, key, "Name", text) && text == "track" &&
            platform::Registry::GetDword(Hive::CurrentUser, key, "Speed", number) && number == 80 &&
            platform::Registry::GetBinary(Hive::CurrentUser, key, "Bytes", bytes) &&
            bytes.size() == 2,
        "Registry values");
  // The three values set above (Name, Speed, Bytes) give the count of 3, so this relies on the key
  // holding nothing else.
  Check(platform::Registry::TypeOf(Hive::CurrentUser, key, "Speed") == platform::RegType::Dword &&
            platform::Registry::KeyExists(Hive::CurrentUser, key) &&
            platform::Registry::ValueNames(Hive::CurrentUser, key).size() == 3 &&
            platform::Registry::SubKeys(Hive::CurrentUser, "Software").size() >= 1,
        "Registry keys");
  // The value is deleted first and the key afterwards; only the key deletion is checked.
  platform::Registry::DeleteValue(Hive::CurrentUser, key, "Name");
  Check(platform::Registry::DeleteKey(Hive::CurrentUser, key), "Registry::DeleteKey");
  Check(!platform::Registry::Folder().empty(), "Registry::Folder");

  // A dialog of the caller's own: the default runner presses OK.
  platform::SetDialogRunner(platform::SetDialogRunner(nullptr));
  // The default runner presses OK, so DoModal returns 1 and speed keeps the 5 read from the field.
  NewCallDelete(
      new SpeedDialog(), [](SpeedDialog& o) { return o.DoModal() == 1 && o.speed == 5; },
      "platform::Dialog");
}
