#pragma once
// A dialog with the two numeric fields of a transition page, the length
// (1050) and the clothoid parameter (1049), bound to members: what the
// typing helpers of the element dialogs work on in tests and fuzz targets.
#include <platform/dialog.h>

namespace dialogs::testing {

class TransitionFields : public platform::Dialog {
 public:
  static constexpr int kLengthEdit = 1050;
  static constexpr int kParameterEdit = 1049;

  TransitionFields(double length = 0.0, double parameter = 0.0)
      : Dialog(131, "Transition"), length(length), parameter(parameter) {
    AddControl(kLengthEdit);
    AddControl(kParameterEdit);
  }
  double length;
  double parameter;

 protected:
  void DoDataExchange(platform::DataExchange& dx) override {
    dx.Text(kLengthEdit, length);
    dx.Text(kParameterEdit, parameter);
  }
};

}  // namespace dialogs::testing
