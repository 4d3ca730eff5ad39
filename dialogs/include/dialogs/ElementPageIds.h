#pragma once
// The controls of the horizontal element sheet's pages by id, for a front end
// that drives a CqDialogSheet's pages (CqDialogSheet::ActivePage) as the user
// would: the inputs and their spin buttons, the buttons, the results, and the
// bits of the check mask (CqDialogSheet::SetValidationData) that highlight
// them. Every page also has IDCANCEL ("&Close" or "&Cancel",
// platform::kIdCancel) and a hidden, disabled IDOK.
namespace dialogs {

// The straight's page, "Straight Line".
struct LinePageIds {
  static constexpr int kTemplateId = 102;
  // "F&irst point " and "S&ec. point ": east and north, each with a spin
  // button that moves the point sideways off the straight.
  static constexpr int kFirstEast = 1037, kFirstNorth = 1038;
  static constexpr int kSecondEast = 1001, kSecondNorth = 1002;
  static constexpr int kFirstSpin = 2092, kSecondSpin = 2091;
  static constexpr int kFirstUserDefined = 1004, kSecondUserDefined = 1006;
  // The segment type: "&Fixed", "&Partly", "&Approx" (one radio group).
  static constexpr int kFixed = 1008, kPartly = 1010, kApprox = 1009;
  static constexpr int kLengthResult = 1111;
  static constexpr int kPrevious = 1046, kNext = 1047, kDelete = 2029, kCalculate = 2027;
  // Check-mask bits of the length result.
  static constexpr int kMaskLength = 1 | 256;
};

// The arc's page, "Curve".
struct ArcPageIds {
  static constexpr int kTemplateId = 133;
  // "&Radius " (display units) with its spin button, and "&Leftcurved".
  static constexpr int kRadiusEdit = 1013, kRadiusSpin = 2047, kLeftCurved = 1015;
  static constexpr int kFirstEast = 1017, kFirstNorth = 1018, kFirstSpin = 2093;
  static constexpr int kSecondEast = 1021, kSecondNorth = 1022, kSecondSpin = 2094;
  static constexpr int kFirstUserDefined = 1019, kSecondUserDefined = 1020;
  // "&Fixed", "&Partly", "&Approx", "Appr. Ra&dius" (one radio group).
  static constexpr int kFixed = 1023, kPartly = 1024, kApprox = 1025, kApproxRadius = 1011;
  static constexpr int kLengthResult = 1033, kRadiusResult = 1034;
  static constexpr int kPrevious = 1035, kNext = 6, kDelete = 2036, kCalculate = 1026;
  // Check-mask bits of the radius (edit and result) and of the length.
  static constexpr int kMaskRadius = 2;
  static constexpr int kMaskLength = 4;
};

// The transition's page, "Transition Curve" (also "Transition 1" and
// "Transition 2" of a reverse transition).
struct TransitionPageIds {
  static constexpr int kTemplateId = 131;
  // Length (display units) and clothoid parameter, each with a spin button.
  static constexpr int kLengthEdit = 1050, kLengthSpin = 2048;
  static constexpr int kParameterEdit = 1049, kParameterSpin = 2051;
  static constexpr int kRecommend = 1153, kRecommendBitmap = 2031;
  static constexpr int kLengthResult = 1058, kParameterResult = 1059;
  static constexpr int kStartRadiusResult = 1060, kEndRadiusResult = 1061;
  static constexpr int kPrevious = 1063, kNext = 1062, kDelete = 2030, kCalculate = 2028;
  // Check-mask bits of the length (edit and result).
  static constexpr int kMaskLength = 8 | 512;
};

}  // namespace dialogs
