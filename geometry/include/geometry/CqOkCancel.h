#pragma once
// CqOkCancel: the small report dialog of the continuity check. It shows a
// read-only text (control 1001) and lets the user accept it (OK, result 1)
// or reject it (Cancel, result 2). Runs through the platform's dialog
// runner, whose headless default presses OK.
#include <string>

#include <geometry/geoline_export.h>
#include <platform/dialog.h>

class GEOLINE_API CqOkCancel : public platform::Dialog {
 public:
  static constexpr int kTemplateId = 133;
  static constexpr int kReportControl = 1001;

  // The parent only places the window; there is none to place here.
  explicit CqOkCancel(platform::Dialog* parent = nullptr);
  ~CqOkCancel() override;

  // The report text, exchanged with control 1001 both ways.
  std::string m_reportText;

 protected:
  void DoDataExchange(platform::DataExchange& exchange) override;
};
