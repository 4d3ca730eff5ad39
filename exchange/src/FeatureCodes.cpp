// The feature-code selection: the profile lists, the list helpers, the
// scans of a survey file's codes and the selection around the dialog.
#include "FeatureCodes.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <base/DT_Double.h>
#include <base/Filnavn.h>
#include <exchange/Railex.h>
#include <geometry/CqPolyLine.h>
#include <platform/appprofile.h>
#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/numfmt.h>
#include <platform/textconv.h>
#include <survey/CqSporopPoint.h>
#include <survey/CqSporopPointList.h>

#include "RailexState.h"

namespace railex {

namespace {

// The one separator of the profile's list items.
constexpr char kItemEnd = '\n';
constexpr char kSectionSign = '\xA7';
// The dialog is shown only for exactly this value of the show flag.
constexpr unsigned char kShowDialog = 1;
// A code of 0 is no code.
constexpr int kNoCode = 0;

// The fields of a KOF " 05" record and of a MIC record that give a code.
constexpr const char* kKofPointRecord = " 05";
constexpr std::size_t kKofCodeAt = 15;
constexpr std::size_t kMicKindAt = 0;
constexpr std::size_t kMicCountAt = 8;
constexpr std::size_t kMicCodeAt = 16;
constexpr std::size_t kCodeWidth = 8;
// MIC record kinds that carry points: 1, and 11 and above.
constexpr int kMicPointKind = 1;
constexpr int kMicFirstOtherPointKind = 11;

constexpr const char* kCaptionFormat = "%s contains these feature codes:";

// The file dialog of the external horizontal alignment.
constexpr const char* kTitTitle = "Select horizontal alignment";
constexpr const char* kTitDefaultExt = "TenTable file";
constexpr const char* kTitInitialName = "*.tit";
constexpr char kTitFilter[] = "TenTable Files (*.tit)\0*.tit\0All Files (*.*)\0*.*\0";
// InitFrom_TIT_File: the name is given, nothing appended, into the alignment.
constexpr int kDoNotAsk = 0;
constexpr int kReplace = 0;
// CqPolyLine::Turn: re-station the turned alignment.
constexpr int kRestation = 1;

FeatureCodeDialog& InstalledDialog() {
  static FeatureCodeDialog dialog;
  return dialog;
}

FeatureCodeDialogAnswer ShowDialog(FeatureCodeDialogRequest& request) {
  const FeatureCodeDialog& dialog = InstalledDialog();
  if (!dialog) return FeatureCodeDialogAnswer{};
  return dialog(request);
}

std::vector<int> Values(DT_IntListe* list) {
  std::vector<int> out;
  if (list == nullptr) return out;
  for (HovedObjekt* h = list->AktiverForste(); h != nullptr; h = list->AktiverNeste())
    out.push_back(static_cast<DT_Int*>(h)->Get());
  return out;
}

std::vector<CString> Texts(StrengListe* list) {
  std::vector<CString> out;
  if (list == nullptr) return out;
  for (HovedObjekt* h = list->AktiverForste(); h != nullptr; h = list->AktiverNeste())
    out.emplace_back(static_cast<Streng*>(h)->c_str());
  return out;
}

bool HoldsValue(const std::vector<int>& values, int value) {
  for (int v : values)
    if (v == value) return true;
  return false;
}

// Whole-text, case-sensitive equality, as Streng::Lik compares.
bool HoldsText(const std::vector<CString>& texts, const char* text) {
  for (const CString& t : texts)
    if (t.Compare(text) == 0) return true;
  return false;
}

void CopyIntListe(DT_IntListe* from, DT_IntListe& to) {
  for (int v : Values(from)) to.LeggTil(new DT_Int(v));
}

void CopyStrengListe(StrengListe* from, StrengListe& to) {
  for (const CString& t : Texts(from)) to.LeggTilStreng(t.c_str());
}

// The list items of a profile text: the pieces between newlines, empty
// pieces skipped.
std::vector<std::string> Items(const CString& text) {
  std::vector<std::string> out;
  std::string piece;
  for (const char* p = text.c_str();; ++p) {
    if (*p == kItemEnd || *p == '\0') {
      if (!piece.empty()) out.push_back(piece);
      piece.clear();
      if (*p == '\0') break;
    } else {
      piece.push_back(*p);
    }
  }
  return out;
}

// The field of width characters from at, cut short where the line ends.
std::string Field(const std::string& line, std::size_t at, std::size_t width) {
  return at < line.size() ? line.substr(at, width) : std::string();
}

// The code of one line of a KOF or MIC file; kNoCode when it gives none.
int CodeOfLine(int fileType, const std::string& line) {
  if (fileType == kFileKof) {
    if (line.compare(0, 3, kKofPointRecord) != 0) return kNoCode;
    return platform::AtoI(Field(line, kKofCodeAt, kCodeWidth).c_str());
  }
  if (fileType == kFileMic) {
    const int kind = platform::AtoI(Field(line, kMicKindAt, kCodeWidth).c_str());
    const int count = platform::AtoI(Field(line, kMicCountAt, kCodeWidth).c_str());
    if (count > 0 && (kind == kMicPointKind || kind >= kMicFirstOtherPointKind))
      return platform::AtoI(Field(line, kMicCodeAt, kCodeWidth).c_str());
  }
  return kNoCode;
}

// The codes of the archive's file, in file order (repeats included). The
// file is opened by its path, so that the host's file object stays as it
// is for the load that follows; a file that cannot be opened gives none.
// Whole lines are read: a piece of a long line is no record.
std::vector<int> FileCodes(CArchive* ar) {
  std::vector<int> codes;
  if (ar == nullptr || ar->GetFile() == nullptr) return codes;
  CString path = ar->GetFile()->GetFilePath();
  int fileType = kFileAll;
  GetFileTypeFromFileExt(path, &fileType);
  if (fileType != kFileKof && fileType != kFileMic) return codes;
  std::FILE* in = platform::OpenFile(path.c_str(), "r");
  if (in == nullptr) return codes;
  std::string line;
  int c = 0;
  do {
    c = std::getc(in);
    if (c == '\n' || c == EOF) {
      const int code = CodeOfLine(fileType, line);
      if (code != kNoCode) codes.push_back(code);
      line.clear();
    } else {
      line.push_back(static_cast<char>(c));
    }
  } while (c != EOF);
  std::fclose(in);
  return codes;
}

// Moves every unplaced code that an available list holds into the result
// list beside it (into several when several hold it).
void PlaceKnownCodes(DT_IntListe* unplaced, DT_IntListe* centre, DT_IntListe* left,
                     DT_IntListe* right, DT_IntListe* availableCentre, DT_IntListe* availableLeft,
                     DT_IntListe* availableRight) {
  const std::vector<int> knownCentre = Values(availableCentre);
  const std::vector<int> knownLeft = Values(availableLeft);
  const std::vector<int> knownRight = Values(availableRight);
  DT_IntListe placed(1);
  for (int code : Values(unplaced)) {
    bool moved = false;
    const std::pair<const std::vector<int>*, DT_IntListe*> groups[] = {
        {&knownCentre, centre}, {&knownLeft, left}, {&knownRight, right}};
    for (const auto& [known, result] : groups) {
      if (!HoldsValue(*known, code)) continue;
      if (result != nullptr) result->LeggTil(new DT_Int(code));
      moved = true;
    }
    if (moved) placed.LeggTil(new DT_Int(code));
  }
  RemoveIntListe(unplaced, &placed);
}

void PlaceKnownTexts(StrengListe* unplaced, StrengListe* centre, StrengListe* left,
                     StrengListe* right, StrengListe* availableCentre, StrengListe* availableLeft,
                     StrengListe* availableRight) {
  const std::vector<CString> knownCentre = Texts(availableCentre);
  const std::vector<CString> knownLeft = Texts(availableLeft);
  const std::vector<CString> knownRight = Texts(availableRight);
  StrengListe placed(1);
  for (const CString& text : Texts(unplaced)) {
    bool moved = false;
    const std::pair<const std::vector<CString>*, StrengListe*> groups[] = {
        {&knownCentre, centre}, {&knownLeft, left}, {&knownRight, right}};
    for (const auto& [known, result] : groups) {
      if (!HoldsText(*known, text.c_str())) continue;
      if (result != nullptr) result->LeggTilStreng(text.c_str());
      moved = true;
    }
    if (moved) placed.LeggTilStreng(text.c_str());
  }
  RemoveStrengListe(unplaced, &placed);
}

// After the dialog: every available code stays available unless the user
// took it out of its group, and every code put into a group is added.
void KeepChoice(DT_IntListe* result, DT_IntListe* earlier, DT_IntListe* available) {
  DT_IntListe takenOut(1);
  IntListeDifference(earlier, result, &takenOut);
  MergeIntListe(result, available);
  RemoveIntListe(result, &takenOut);
}

void KeepTextChoice(StrengListe* result, StrengListe* earlier, StrengListe* available) {
  StrengListe takenOut(1);
  StrengListeDifference(earlier, result, &takenOut);
  MergeStrengListe(result, available);
  RemoveStrengListe(result, &takenOut);
}

// The external horizontal alignment from a TIT file the user picks, turned
// when asked.
void ReadExternalAlignment(CqPolyLine* alignment, bool turn) {
  platform::FileDialogRequest request;
  request.open = true;
  request.title = kTitTitle;
  request.defaultExt = kTitDefaultExt;
  request.initialName = kTitInitialName;
  request.filter.assign(kTitFilter, sizeof kTitFilter);
  request.overwritePrompt = true;
  std::string path;
  if (!platform::FileDialog(request, path)) return;
  Filnavn name(path.c_str());
  alignment->InitFrom_TIT_File(&name, kDoNotAsk, kReplace, nullptr);
  if (turn) alignment->Turn(kRestation);
}

bool AnyHolds(std::initializer_list<DT_Nodeliste*> lists) {
  for (DT_Nodeliste* l : lists)
    if (l != nullptr && l->Antall() > 0) return true;
  return false;
}

}  // namespace

FeatureCodeDialog SetFeatureCodeDialog(FeatureCodeDialog dialog) {
  return std::exchange(InstalledDialog(), std::move(dialog));
}

int StrengListeToRegistry(StrengListe* list, const CString& section, const CString& entry) {
  const platform::AppProfile* app = platform::CurrentApplication();
  if (app == nullptr || list == nullptr) return 0;
  std::string text;
  for (const CString& t : Texts(list)) {
    text += t.c_str();
    text += kItemEnd;
  }
  app->WriteProfileString(section, entry, text.c_str());
  return 1;
}

int StrengListeFromRegistry(StrengListe* list, const CString& section, const CString& entry) {
  if (list == nullptr) return 0;
  list->SlettAlleIListen(1);
  const platform::AppProfile* app = platform::CurrentApplication();
  if (app == nullptr) return 0;
  for (const std::string& item : Items(app->GetProfileString(section, entry, "")))
    list->LeggTilStreng(item.c_str());
  return 1;
}

int IntListeContains(DT_IntListe* list, int value) { return HoldsValue(Values(list), value); }

void IntListeDifference(DT_IntListe* a, DT_IntListe* b, DT_IntListe* out) {
  if (out == nullptr) return;
  const std::vector<int> other = Values(b);
  const std::vector<int> mine = Values(a);
  out->SlettAlleIListen(1);
  for (int v : mine)
    if (!HoldsValue(other, v)) out->LeggTil(new DT_Int(v));
}

void MergeIntListe(DT_IntListe* a, DT_IntListe* b) {
  if (a == nullptr) return;
  std::vector<int> held = Values(a);
  for (int v : Values(b)) {
    if (HoldsValue(held, v)) continue;
    a->LeggTil(new DT_Int(v));
    held.push_back(v);
  }
  a->Sorter(1);
}

void RemoveIntListe(DT_IntListe* a, DT_IntListe* b) {
  if (a == nullptr) return;
  const std::vector<int> gone = Values(b);
  std::vector<HovedObjekt*> doomed;
  for (HovedObjekt* h = a->AktiverForste(); h != nullptr; h = a->AktiverNeste())
    if (HoldsValue(gone, static_cast<DT_Int*>(h)->Get())) doomed.push_back(h);
  for (HovedObjekt* h : doomed) a->SlettObjekt(h);
}

int StrengListeContains(StrengListe* list, const char* text) {
  return HoldsText(Texts(list), text);
}

void StrengListeDifference(StrengListe* a, StrengListe* b, StrengListe* out) {
  if (out == nullptr) return;
  const std::vector<CString> other = Texts(b);
  const std::vector<CString> mine = Texts(a);
  out->SlettAlleIListen(1);
  for (const CString& t : mine)
    if (!HoldsText(other, t.c_str())) out->LeggTilStreng(t.c_str());
}

void MergeStrengListe(StrengListe* a, StrengListe* b) {
  if (a == nullptr) return;
  std::vector<CString> held = Texts(a);
  for (const CString& t : Texts(b)) {
    if (HoldsText(held, t.c_str())) continue;
    a->LeggTilStreng(t.c_str());
    held.push_back(t);
  }
  a->Sorter(1);
}

void RemoveStrengListe(StrengListe* a, StrengListe* b) {
  if (a == nullptr) return;
  const std::vector<CString> gone = Texts(b);
  std::vector<HovedObjekt*> doomed;
  for (HovedObjekt* h = a->AktiverForste(); h != nullptr; h = a->AktiverNeste())
    if (HoldsText(gone, static_cast<Streng*>(h)->c_str())) doomed.push_back(h);
  for (HovedObjekt* h : doomed) a->SlettObjekt(h);
}

void ScanFileFeatureCodes(CArchive* ar, DT_IntListe* unplaced, DT_IntListe* centre,
                          DT_IntListe* left, DT_IntListe* right, DT_IntListe* availableCentre,
                          DT_IntListe* availableLeft, DT_IntListe* availableRight) {
  if (unplaced == nullptr) return;
  std::vector<int> seen = Values(unplaced);
  for (int code : FileCodes(ar)) {
    if (HoldsValue(seen, code)) continue;
    unplaced->LeggTil(new DT_Int(code));
    seen.push_back(code);
  }
  PlaceKnownCodes(unplaced, centre, left, right, availableCentre, availableLeft, availableRight);
}

void ScanPointFeatureCodes(CqSporopPointList* points, StrengListe* unplaced, StrengListe* centre,
                           StrengListe* left, StrengListe* right, StrengListe* availableCentre,
                           StrengListe* availableLeft, StrengListe* availableRight) {
  if (unplaced == nullptr) return;
  std::vector<CString> seen = Texts(unplaced);
  if (points != nullptr) {
    for (HovedObjekt* h = points->AktiverForste(); h != nullptr; h = points->AktiverNeste()) {
      const CString& code = static_cast<CqSporopPoint*>(h)->code;
      if (code.IsEmpty() || HoldsText(seen, code.c_str())) continue;
      unplaced->LeggTilStreng(code.c_str());
      seen.push_back(code);
    }
  }
  PlaceKnownTexts(unplaced, centre, left, right, availableCentre, availableLeft, availableRight);
}

void CollectUnknownFeatureCodes(CArchive* ar, DT_IntListe* out, DT_IntListe* first,
                                DT_IntListe* second, DT_IntListe* third) {
  if (out == nullptr) return;
  const std::vector<int> a = Values(first);
  const std::vector<int> b = Values(second);
  const std::vector<int> c = Values(third);
  std::vector<int> held = Values(out);
  for (int code : FileCodes(ar)) {
    if (HoldsValue(a, code) || HoldsValue(b, code) || HoldsValue(c, code) || HoldsValue(held, code))
      continue;
    out->LeggTil(new DT_Int(code));
    held.push_back(code);
  }
}

bool SelectFeatureCodes(DT_IntListe* centre, DT_IntListe* left, DT_IntListe* right, CArchive* ar,
                        unsigned char showDialog, CqPolyLine* externalAlignment) {
  if (centre == nullptr || left == nullptr || right == nullptr) return false;
  centre->SlettAlleIListen(1);
  left->SlettAlleIListen(1);
  right->SlettAlleIListen(1);

  DT_IntListe availableCentre(1), availableLeft(1), availableRight(1);
  IntListeFromRegistry(&availableCentre, kSettingsSection, kAvailableCentreCodes);
  IntListeFromRegistry(&availableLeft, kSettingsSection, kAvailableLeftCodes);
  IntListeFromRegistry(&availableRight, kSettingsSection, kAvailableRightCodes);

  DT_IntListe unplaced(1);
  ScanFileFeatureCodes(ar, &unplaced, centre, left, right, &availableCentre, &availableLeft,
                       &availableRight);

  DT_IntListe earlierCentre(1), earlierLeft(1), earlierRight(1);
  CopyIntListe(centre, earlierCentre);
  CopyIntListe(left, earlierLeft);
  CopyIntListe(right, earlierRight);

  if (showDialog == kShowDialog) {
    FeatureCodeDialogRequest request;
    request.pictureSelector = State().RailwayMode;
    if (ar != nullptr && ar->GetFile() != nullptr) {
      request.hasCaption = true;
      const std::string name = platform::UpperCaseName(ar->GetFile()->GetFileName().c_str());
      request.caption.Format(kCaptionFormat, name.c_str());
    }
    request.unplaced = &unplaced;
    request.left = left;
    request.centre = centre;
    request.right = right;
    const FeatureCodeDialogAnswer answer = ShowDialog(request);
    if (!answer.ok) return false;

    KeepChoice(centre, &earlierCentre, &availableCentre);
    KeepChoice(left, &earlierLeft, &availableLeft);
    KeepChoice(right, &earlierRight, &availableRight);
    IntListeToRegistry(centre, kSettingsSection, kAvailableCentreCodes);
    IntListeToRegistry(left, kSettingsSection, kAvailableLeftCodes);
    IntListeToRegistry(right, kSettingsSection, kAvailableRightCodes);

    if (answer.useHorizontal && externalAlignment != nullptr)
      ReadExternalAlignment(externalAlignment, answer.turnHorizontal);
  }
  return AnyHolds({centre, left, right});
}

bool SelectFeatureCodesStr(StrengListe* centre, StrengListe* left, StrengListe* right,
                           unsigned char showDialog, CqPolyLine* externalAlignment,
                           CqSporopPointList* points) {
  if (centre == nullptr || left == nullptr || right == nullptr) return false;
  centre->SlettAlleIListen(1);
  left->SlettAlleIListen(1);
  right->SlettAlleIListen(1);

  StrengListe availableCentre(1), availableLeft(1), availableRight(1);
  StrengListeFromRegistry(&availableCentre, kSettingsSection, kAvailableCentreTexts);
  StrengListeFromRegistry(&availableLeft, kSettingsSection, kAvailableLeftTexts);
  StrengListeFromRegistry(&availableRight, kSettingsSection, kAvailableRightTexts);

  StrengListe unplaced(1);
  ScanPointFeatureCodes(points, &unplaced, centre, left, right, &availableCentre, &availableLeft,
                        &availableRight);

  StrengListe earlierCentre(1), earlierLeft(1), earlierRight(1);
  CopyStrengListe(centre, earlierCentre);
  CopyStrengListe(left, earlierLeft);
  CopyStrengListe(right, earlierRight);

  if (showDialog == kShowDialog && AnyHolds({&unplaced, left, right, centre})) {
    FeatureCodeDialogRequest request;
    request.pictureSelector = State().RailwayMode;
    request.unplacedTexts = &unplaced;
    request.leftTexts = left;
    request.centreTexts = centre;
    request.rightTexts = right;
    const FeatureCodeDialogAnswer answer = ShowDialog(request);
    if (!answer.ok) return false;

    KeepTextChoice(centre, &earlierCentre, &availableCentre);
    KeepTextChoice(left, &earlierLeft, &availableLeft);
    KeepTextChoice(right, &earlierRight, &availableRight);
    StrengListeToRegistry(centre, kSettingsSection, kAvailableCentreTexts);
    StrengListeToRegistry(left, kSettingsSection, kAvailableLeftTexts);
    StrengListeToRegistry(right, kSettingsSection, kAvailableRightTexts);

    if (answer.useHorizontal && externalAlignment != nullptr)
      ReadExternalAlignment(externalAlignment, answer.turnHorizontal);
  }
  return AnyHolds({centre, left, right});
}

void SplitAtSectionSign(const CString& text, CString& head, CString& tail) {
  const int at = text.Find(kSectionSign);
  if (at < 0) {
    head = text;
  } else if (at >= 1) {
    head = text.Left(at);
    tail = text.Mid(at + 1);
  }
}

}  // namespace railex

int IntListeToRegistry(DT_IntListe* list, const CString& section, const CString& entry) {
  const platform::AppProfile* app = platform::CurrentApplication();
  if (app == nullptr || list == nullptr) return 0;
  std::string text;
  for (int v : railex::Values(list)) text += platform::FormatString("%d\n", v);
  app->WriteProfileString(section, entry, text.c_str());
  return 1;
}

int IntListeFromRegistry(DT_IntListe* list, const CString& section, const CString& entry) {
  if (list == nullptr) return 0;
  list->SlettAlleIListen(1);
  const platform::AppProfile* app = platform::CurrentApplication();
  if (app == nullptr) return 0;
  for (const std::string& item : railex::Items(app->GetProfileString(section, entry, "")))
    list->LeggTil(new DT_Int(platform::AtoI(item.c_str())));
  return 1;
}
