/*
 * Binds the dialog's controls to the public parameter fields. DoDataExchange copies values between
 * fields and controls, the two check boxes flip their fields and enable or disable their edit
 * fields, and Show restores every edited field unless DoModal returns OK.
 */
#include "transfit_config.h"

#include <plugins/about_dialog.h>

namespace plugins {

CConfigDlg::CConfigDlg() : Dialog(kConfigDialogId, "Torvo - Config") {
  AddControl(kMinStraightEdit);
  AddControl(kToleranceEdit);
  AddControl(kIterateCheck, "Iterate tolerance value for better result");
  AddControl(kIterationsEdit);
  AddControl(kTransitionsCheck,
             "Insert Transition Curves before and after Arcs with radius less than :");
  AddControl(kRadiusLimitEdit);
  AddControl(platform::kIdOk, "OK");
}

void CConfigDlg::EnableEdits() {
  // Each edit field can be used only while its check box's field is non-zero.
  Control(kRadiusLimitEdit)->enabled = transitions != 0;
  Control(kIterationsEdit)->enabled = iterate != 0;
}

bool CConfigDlg::OnInitDialog() {
  const bool ok = Dialog::OnInitDialog();
  SetCaption(DialogCaption(name, version));
  EnableEdits();
  return ok;
}

void CConfigDlg::OnCommand(int id) {
  if (id == kTransitionsCheck) {
    // The field is toggled in code and mirrored into the control, not read back from it.
    transitions = !transitions;
    Control(kTransitionsCheck)->check = transitions;
    EnableEdits();
    return;
  }
  if (id == kIterateCheck) {
    iterate = !iterate;
    Control(kIterateCheck)->check = iterate;
    EnableEdits();
    return;
  }
  Dialog::OnCommand(id);
}

void CConfigDlg::DoDataExchange(platform::DataExchange& dx) {
  dx.Check(kTransitionsCheck, transitions);
  dx.Text(kToleranceEdit, tolerance);
  dx.Text(kMinStraightEdit, minStraightLength);
  dx.Text(kRadiusLimitEdit, radiusLimit);
  dx.Check(kIterateCheck, iterate);
  dx.Text(kIterationsEdit, iterations);
  // The range rules come after every exchange, so all fields have been exchanged before any limit
  // is applied.
  dx.MinMax(kMinStraightEdit, minStraightLength, 1.0, 100000.0);
  dx.MinMax(kRadiusLimitEdit, radiusLimit, 1.0, 100000.0);
  dx.MinMax(kToleranceEdit, tolerance, 0.001, 100000.0);
  dx.MinMax(kIterationsEdit, iterations, 1, 1000);
}

int CConfigDlg::Show() {
  // units, name and version are not saved, because DoDataExchange never writes them.
  const int savedTransitions = transitions, savedIterate = iterate, savedIterations = iterations;
  const double savedTolerance = tolerance, savedMin = minStraightLength, savedRadius = radiusLimit;
  const int result = DoModal();
  if (result != platform::kIdOk) {
    transitions = savedTransitions;
    iterate = savedIterate;
    iterations = savedIterations;
    tolerance = savedTolerance;
    minStraightLength = savedMin;
    radiusLimit = savedRadius;
  }
  return result;
}

}  // namespace plugins
