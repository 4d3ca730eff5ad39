#pragma once
// LineFitPlug's state: the parameters in its configuration dialog and the
// switches, made at load and kept until unload, and each calling thread's
// engine adapter.
#include <base/DT_Nodeliste.h>
#include <base/StrengListe.h>
#include <platform/dialog.h>
#include <plugins/about_dialog.h>

#include <string>

#include "sporop_adapter.h"

namespace plugins {

constexpr const char* kLineFitName = "Regression without transition curves";
constexpr const char* kLineFitVersion = "1.0";
// The plug-in as its trace lines and error boxes name it.
constexpr const char* kLineFitDeliverable = "LineFitPlug";
constexpr int kStartStationEdit = 1000;

// The configuration dialog: the start station only, shown disabled.
class CConfigDlg : public platform::Dialog {
 public:
  CConfigDlg() : Dialog(1000, "Velko - Config") {
    AddControl(kStartStationEdit).enabled = false;
    AddControl(platform::kIdOk, "OK");
  }
  int transitions = 0;
  double tolerance = 0.0;
  double minStraightLength = 0.0;
  double radiusLimit = 0.0;
  int iterations = 0;
  int units = 1;
  double startStation = 0.0;
  std::string name;
  std::string version;
  bool OnInitDialog() override {
    const bool ok = Dialog::OnInitDialog();
    SetCaption(DialogCaption(name, version));
    return ok;
  }

 protected:
  void DoDataExchange(platform::DataExchange& dx) override {
    dx.Text(kStartStationEdit, startStation);
  }
};

struct LineFitState {
  CConfigDlg config;
  CAboutDlg about;
  LineFitState();
  // The host may not force a configuration: there is nothing to configure.
  int forceConfig = -1;
  int hasBeenConfigured = 0;
};

LineFitState& LineFit();
// The calling thread's engine adapter, made on its first use there: the
// engine calls back the object made last on the thread that runs it. Its
// lines and element ends are those of the last run on that thread.
CqSporopAdapter& LineFitAdapter();

// The body of ZPPluginDo. A run shows nothing. A list of more points than
// the engine takes (fitting::kVelkoMaxPoints) is refused before the run, with
// a message box unless silent (RefuseLargerSurvey); the refusal's text is
// returned, and an empty text after a run.
std::string RunLineFit(int silent, DT_Nodeliste* points, StrengListe* lines);

}  // namespace plugins
