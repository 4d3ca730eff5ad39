#pragma once
// TransFitPlug's configuration dialog. Its object holds the plug-in's
// calculation parameters, so the dialog shows and edits the very values
// that the next run uses.
#include <platform/dialog.h>

#include <string>

namespace plugins {

enum TransFitControl {
  kMinStraightEdit = 1000,
  kToleranceEdit = 1001,
  kRadiusLimitEdit = 1002,
  kTransitionsCheck = 1003,
  kIterateCheck = 1004,
  kIterationsEdit = 1005,
};
constexpr int kConfigDialogId = 1000;

class CConfigDlg : public platform::Dialog {
 public:
  CConfigDlg();
  // The parameters, with their values at load.
  int transitions = 1;
  int iterate = 0;
  double tolerance = 5.0;
  double minStraightLength = 50.0;
  double radiusLimit = 500.0;
  int iterations = 100;
  int units = 1;
  std::string name;
  std::string version;

  bool OnInitDialog() override;
  void OnCommand(int id) override;
  // A cancelled dialog leaves the parameters as they were before it was
  // shown, also after an OK that a range rule refused.
  int Show();

 protected:
  void DoDataExchange(platform::DataExchange& exchange) override;

 private:
  void EnableEdits();
};

}  // namespace plugins
