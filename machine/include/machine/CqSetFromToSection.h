#pragma once
// CqSetFromToSection: the dialog in which the user types the station range
// (from, to) of the section to export. The two texts are exchanged with the
// edit fields as typed; the caller reads them as numbers.
#include <string>

#include <machine/trackout_export.h>
#include <platform/dialog.h>

class TRACKOUT_API CqSetFromToSection : public platform::Dialog {
 public:
  static constexpr int kTemplateId = 134;
  static constexpr int kFromLabel = 1018;
  static constexpr int kToLabel = 1019;
  static constexpr int kFromField = 1015;
  static constexpr int kToField = 1016;

  // The parent only places the window; there is none to place here.
  explicit CqSetFromToSection(platform::Dialog* parent = nullptr);
  ~CqSetFromToSection() override;

  std::string m_from;
  std::string m_to;

  // Opens with the focus in the start field and its whole text selected.
  TRACKOUT_NO_EXPORT bool OnInitDialog() override;

 protected:
  void DoDataExchange(platform::DataExchange& exchange) override;
};
