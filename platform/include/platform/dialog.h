#pragma once
// Headless dialogs: a dialog is a model of its controls (by id, with text,
// check state, enabled and visible flags), its data exchange with member
// values and their range rules, and its handlers. A modal dialog is run by
// a replaceable runner, as message boxes are by their handler: the default
// runner initialises the dialog and presses its default button (OK), so a
// dialog shown without anybody to answer it keeps and accepts its values.
// Tests install a runner that clicks, types and presses what they want.
#include <functional>
#include <string>
#include <vector>

#include <platform/export.h>

namespace platform {

// The ids of the two standard buttons and the results of a modal run.
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;

struct DialogControl {
  int id = 0;
  std::string text;
  int check = 0;
  bool enabled = true;
  bool visible = true;
};

class Dialog;

// Moves values between a dialog's controls and its members. While saving,
// the first field that does not parse or lies outside its range stops the
// exchange: the failure's message is shown through the message handler and
// that control is named as the one to correct.
class PLATFORM_API DataExchange {
 public:
  DataExchange(Dialog& dialog, bool save) : dialog_(dialog), save_(save) {}
  bool Saving() const { return save_; }
  bool Failed() const { return failed_; }
  int FailedControl() const { return failedControl_; }
  void Text(int id, double& value);
  void Text(int id, int& value);
  void Text(int id, std::string& value);
  void Check(int id, int& value);
  // The range rule of a field (only while saving); control names the field
  // to correct when the rule refuses the value.
  void MinMax(int control, double value, double low, double high);
  void MinMax(int control, int value, int low, int high);

 private:
  void Fail(const std::string& message);
  Dialog& dialog_;
  bool save_;
  bool failed_ = false;
  int lastControl_ = 0;
  int failedControl_ = 0;
};

class PLATFORM_API Dialog {
 public:
  Dialog(int templateId, const char* caption);
  virtual ~Dialog();
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  int TemplateId() const { return templateId_; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption) { caption_ = caption; }
  DialogControl& AddControl(int id, const char* text = "");
  // NULL when the dialog has no such control.
  DialogControl* Control(int id);
  const std::vector<DialogControl>& Controls() const { return controls_; }

  // Runs the dialog through the installed runner; kIdOk or kIdCancel.
  int DoModal();
  bool Ended() const { return ended_; }
  int Result() const { return result_; }
  void EndDialog(int result);

  // The steps a runner drives.
  virtual bool OnInitDialog();     // controls from the members
  virtual void OnCommand(int id);  // a button or check box clicked
  virtual void OnOK();             // members from the controls; ends when valid
  virtual void OnCancel();         // ends with kIdCancel
  // save false: members to controls; true: controls to members. False when
  // a value failed its parse or range rule.
  bool UpdateData(bool save);
  int FailedControl() const { return failedControl_; }

 protected:
  virtual void DoDataExchange(DataExchange& exchange);

 private:
  int templateId_;
  std::string caption_;
  std::vector<DialogControl> controls_;
  bool ended_ = false;
  int result_ = 0;
  int failedControl_ = 0;
};

// A runner gets the dialog after construction and returns its result.
using DialogRunner = std::function<int(Dialog&)>;
// Installs a runner and returns the previous one; an empty runner returns
// to the default (initialise, then OK; a dialog that refuses OK is cancelled).
PLATFORM_API DialogRunner SetDialogRunner(DialogRunner runner);

}  // namespace platform
