#pragma once
// The feature-code selection: which codes of a survey file are centre-line,
// left-rail and right-rail points. The choice is kept in the host's profile
// as lists of available codes and proposed again; the feature-code dialog
// lets the user place the codes the profile does not know and name an
// external horizontal alignment that tells the curve directions.
#include <functional>

#include <base/DT_IntListe.h>
#include <base/StrengListe.h>
#include <platform/cfile.h>
#include <platform/cstring.h>

class CqPolyLine;
class CqSporopPointList;

namespace railex {

// The profile section and entries of the available codes.
inline constexpr const char* kSettingsSection = "Settings";
inline constexpr const char* kAvailableCentreCodes = "Available Center Track Feature Codes";
inline constexpr const char* kAvailableLeftCodes = "Available Left Track Feature Codes";
inline constexpr const char* kAvailableRightCodes = "Available Right Track Feature Codes";
inline constexpr const char* kAvailableCentreTexts = "Available Center Track Feature Codes (str)";
inline constexpr const char* kAvailableLeftTexts = "Available Left Track Feature Codes (str)";
inline constexpr const char* kAvailableRightTexts = "Available Right Track Feature Codes (str)";

// What the feature-code dialog is shown over: the picture selector (not 0
// the railway picture, 0 the road picture), the caption when one is set,
// and the four lists (unplaced, left, centre, right) of integer codes or of
// code texts, the other kind NULL. On OK the dialog rewrites the four lists.
struct FeatureCodeDialogRequest {
  int pictureSelector = 1;
  bool hasCaption = false;
  CString caption;
  DT_IntListe* unplaced = nullptr;
  DT_IntListe* left = nullptr;
  DT_IntListe* centre = nullptr;
  DT_IntListe* right = nullptr;
  StrengListe* unplacedTexts = nullptr;
  StrengListe* leftTexts = nullptr;
  StrengListe* centreTexts = nullptr;
  StrengListe* rightTexts = nullptr;
};
// How it was closed, and its two check boxes (use the external horizontal
// alignment; turn its direction).
struct FeatureCodeDialogAnswer {
  bool ok = false;
  bool useHorizontal = false;
  bool turnHorizontal = false;
};
// Shows the feature-code dialog, modal, over the request's lists.
using FeatureCodeDialog = std::function<FeatureCodeDialogAnswer(FeatureCodeDialogRequest&)>;
// Installs the dialog and returns the previous one; an empty one restores
// the default, the feature-code organiser (CqDialogThemeCodes).
FeatureCodeDialog SetFeatureCodeDialog(FeatureCodeDialog dialog);

// Registry lists of texts (the integer ones are exported).
int StrengListeToRegistry(StrengListe* list, const CString& section, const CString& entry);
int StrengListeFromRegistry(StrengListe* list, const CString& section, const CString& entry);

// List helpers.
int IntListeContains(DT_IntListe* list, int value);
void IntListeDifference(DT_IntListe* a, DT_IntListe* b, DT_IntListe* out);
void MergeIntListe(DT_IntListe* a, DT_IntListe* b);
void RemoveIntListe(DT_IntListe* a, DT_IntListe* b);
int StrengListeContains(StrengListe* list, const char* text);
void StrengListeDifference(StrengListe* a, StrengListe* b, StrengListe* out);
void MergeStrengListe(StrengListe* a, StrengListe* b);
void RemoveStrengListe(StrengListe* a, StrengListe* b);

// The scans.
void ScanFileFeatureCodes(CArchive* ar, DT_IntListe* unplaced, DT_IntListe* centre,
                          DT_IntListe* left, DT_IntListe* right, DT_IntListe* availableCentre,
                          DT_IntListe* availableLeft, DT_IntListe* availableRight);
void ScanPointFeatureCodes(CqSporopPointList* points, StrengListe* unplaced, StrengListe* centre,
                           StrengListe* left, StrengListe* right, StrengListe* availableCentre,
                           StrengListe* availableLeft, StrengListe* availableRight);
void CollectUnknownFeatureCodes(CArchive* ar, DT_IntListe* out, DT_IntListe* first,
                                DT_IntListe* second, DT_IntListe* third);

// The selections of the KOF and MIC loads and of the LandXML points load.
bool SelectFeatureCodes(DT_IntListe* centre, DT_IntListe* left, DT_IntListe* right, CArchive* ar,
                        unsigned char showDialog, CqPolyLine* externalAlignment);
bool SelectFeatureCodesStr(StrengListe* centre, StrengListe* left, StrengListe* right,
                           unsigned char showDialog, CqPolyLine* externalAlignment,
                           CqSporopPointList* points);

// Splits text at its first section sign (0xA7): no sign, head is the whole
// text and tail is left alone; a sign after the first character, head the
// text before it and tail the text after it; a sign first, nothing changes.
void SplitAtSectionSign(const CString& text, CString& head, CString& tail);

}  // namespace railex
