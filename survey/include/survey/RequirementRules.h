#pragma once
// The four functions of the design rules that the requirement evaluation of
// an element list asks. By default they are the rules library's own exports;
// a test or a benchmark may put another table in force.
namespace survey {

struct RequirementRules {
  int (*setFileAndSection)(char* file, char* section);
  int (*readRequirements)(int* type);
  int (*calculateHor)(int* caseNo, int* h1, int* h2, double* R1, double* R2, double* A, double* L,
                      double* V, double* cantBase, double* k);
  int (*getCantRounding)();
};

// Values handed to calculateHor.
constexpr int kSolveCant = 999;
constexpr double kSolveSpeed = 999999.0;
constexpr double kNotApplicable = -999999.0;
constexpr double kPreviousNotTransition = 999998.0;
// The requirement type of the custom file and section.
constexpr int kCustomRequirementType = 999;
// The open ends of the station axis.
constexpr double kStationAxisEnd = 1e15;

const RequirementRules& CurrentRequirementRules();
// rules (copied) replaces the functions in force; NULL restores the rules
// library's own.
void SetRequirementRules(const RequirementRules* rules);

}  // namespace survey
