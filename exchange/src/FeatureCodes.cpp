// The feature-code selection: the profile lists, the list helpers, the
// scans of a survey file's codes and the selection around the dialog.
#include "FeatureCodes.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <base/DT_Double.h>
#include <base/Filnavn.h>
#include <dialogs/CqDialogThemeCodes.h>
#include <exchange/Railex.h>
#include <geometry/CqPolyLine.h>
#include <platform/appprofile.h>
#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/numfmt.h>
#include <platform/textconv.h>
#include <survey/CqSporopPoint.h>
#include <survey/CqSporopPointList.h>

#include "PointFiles.h"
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

// The feature-code organiser, modal and without a parent window: it shows
// the request's lists (the kind not offered is NULL and so left out) and
// rewrites them itself on OK.
FeatureCodeDialogAnswer ShowThemeCodesDialog(FeatureCodeDialogRequest& request) {
  CqDialogThemeCodes dialog;
  dialog.m_pictureSelector = request.pictureSelector;
  if (request.hasCaption) dialog.m_captionText = request.caption;
  dialog.InitLists(request.unplaced, request.left, request.centre, request.right);
  dialog.InitLists(request.unplacedTexts, request.leftTexts, request.centreTexts,
                   request.rightTexts);
  FeatureCodeDialogAnswer answer;
  answer.ok = dialog.DoModal() == platform::kIdOk;
  answer.useHorizontal = dialog.IsUseHorizontal() != 0;
  answer.turnHorizontal = dialog.IsTurnHorizontal() != 0;
  return answer;
}

FeatureCodeDialogAnswer ShowDialog(FeatureCodeDialogRequest& request) {
  const FeatureCodeDialog& dialog = InstalledDialog();
  if (!dialog) return ShowThemeCodesDialog(request);
  return dialog(request);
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

// The code of one line of a KOF or MIC file; kNoCode when it gives none.
int CodeOfLine(int fileType, const std::string& line) {
  if (fileType == kFileKof) return IsKofPointRecord(line) ? KofCodeNumber(line) : kNoCode;
  int code = kNoCode;
  if (fileType == kFileMic && MicRecordCarriesPoints(line, &code)) return code;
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

// The two kinds of code list: numeric codes of KOF and MIC files, code
// texts of LandXML points. Every list operation below is written once for
// both.
struct IntCodes {
  using List = DT_IntListe;
  using Value = int;
  static Value ValueOf(HovedObjekt* h) { return static_cast<DT_Int*>(h)->Get(); }
  static void Append(List* list, const Value& v) { list->LeggTil(new DT_Int(v)); }
  static bool Same(const Value& a, const Value& b) { return a == b; }
  static Value FromItem(const std::string& item) { return platform::AtoI(item.c_str()); }
  static std::string ToItem(const Value& v) { return platform::FormatString("%d", v); }
  static void Offer(FeatureCodeDialogRequest& r, List* unplaced, List* left, List* centre,
                    List* right) {
    r.unplaced = unplaced;
    r.left = left;
    r.centre = centre;
    r.right = right;
  }
};

// Texts are held when equal as whole texts, case-sensitively, as
// StrengListe::Finnes and Streng::Lik compare them.
struct TextCodes {
  using List = StrengListe;
  using Value = CString;
  static Value ValueOf(HovedObjekt* h) { return CString(static_cast<Streng*>(h)->c_str()); }
  static void Append(List* list, const Value& v) { list->LeggTilStreng(v.c_str()); }
  static bool Same(const Value& a, const Value& b) { return a.Compare(b.c_str()) == 0; }
  static Value FromItem(const std::string& item) { return CString(item.c_str()); }
  static std::string ToItem(const Value& v) { return v.str(); }
  static void Offer(FeatureCodeDialogRequest& r, List* unplaced, List* left, List* centre,
                    List* right) {
    r.unplacedTexts = unplaced;
    r.leftTexts = left;
    r.centreTexts = centre;
    r.rightTexts = right;
  }
};

// The values of a list (none for NULL), read before the list is changed.
template <class Codes>
std::vector<typename Codes::Value> ValuesOf(typename Codes::List* list) {
  std::vector<typename Codes::Value> out;
  if (list == nullptr) return out;
  for (HovedObjekt* h = list->AktiverForste(); h != nullptr; h = list->AktiverNeste())
    out.push_back(Codes::ValueOf(h));
  return out;
}

template <class Codes>
bool Holds(const std::vector<typename Codes::Value>& values, const typename Codes::Value& value) {
  for (const auto& v : values)
    if (Codes::Same(v, value)) return true;
  return false;
}

template <class Codes>
void Difference(typename Codes::List* a, typename Codes::List* b, typename Codes::List* out) {
  if (out == nullptr) return;
  const auto other = ValuesOf<Codes>(b);
  const auto mine = ValuesOf<Codes>(a);
  out->SlettAlleIListen(1);
  for (const auto& v : mine)
    if (!Holds<Codes>(other, v)) Codes::Append(out, v);
}

template <class Codes>
void Merge(typename Codes::List* a, typename Codes::List* b) {
  if (a == nullptr) return;
  auto held = ValuesOf<Codes>(a);
  for (const auto& v : ValuesOf<Codes>(b)) {
    if (Holds<Codes>(held, v)) continue;
    Codes::Append(a, v);
    held.push_back(v);
  }
  a->Sorter(1);
}

template <class Codes>
void Remove(typename Codes::List* a, typename Codes::List* b) {
  if (a == nullptr) return;
  const auto gone = ValuesOf<Codes>(b);
  std::vector<HovedObjekt*> doomed;
  for (HovedObjekt* h = a->AktiverForste(); h != nullptr; h = a->AktiverNeste())
    if (Holds<Codes>(gone, Codes::ValueOf(h))) doomed.push_back(h);
  for (HovedObjekt* h : doomed) a->SlettObjekt(h);
}

// Appends each value that list does not hold yet.
template <class Codes>
void AppendNew(typename Codes::List* list, const std::vector<typename Codes::Value>& values) {
  auto held = ValuesOf<Codes>(list);
  for (const auto& v : values) {
    if (Holds<Codes>(held, v)) continue;
    Codes::Append(list, v);
    held.push_back(v);
  }
}

// Moves every unplaced code that an available list holds into the result
// list beside it (into several when several hold it).
template <class Codes>
void PlaceKnown(typename Codes::List* unplaced, typename Codes::List* centre,
                typename Codes::List* left, typename Codes::List* right,
                typename Codes::List* availableCentre, typename Codes::List* availableLeft,
                typename Codes::List* availableRight) {
  const auto knownCentre = ValuesOf<Codes>(availableCentre);
  const auto knownLeft = ValuesOf<Codes>(availableLeft);
  const auto knownRight = ValuesOf<Codes>(availableRight);
  typename Codes::List placed(1);
  for (const auto& code : ValuesOf<Codes>(unplaced)) {
    bool moved = false;
    const std::pair<const std::vector<typename Codes::Value>*, typename Codes::List*> groups[] = {
        {&knownCentre, centre}, {&knownLeft, left}, {&knownRight, right}};
    for (const auto& [known, result] : groups) {
      if (!Holds<Codes>(*known, code)) continue;
      if (result != nullptr) Codes::Append(result, code);
      moved = true;
    }
    if (moved) Codes::Append(&placed, code);
  }
  Remove<Codes>(unplaced, &placed);
}

template <class Codes>
int WriteProfileList(typename Codes::List* list, const CString& section, const CString& entry) {
  const platform::AppProfile* app = platform::CurrentApplication();
  if (app == nullptr || list == nullptr) return 0;
  std::string text;
  for (const auto& v : ValuesOf<Codes>(list)) text += Codes::ToItem(v) + kItemEnd;
  app->WriteProfileString(section, entry, text.c_str());
  return 1;
}

template <class Codes>
int ReadProfileList(typename Codes::List* list, const CString& section, const CString& entry) {
  if (list == nullptr) return 0;
  list->SlettAlleIListen(1);
  const platform::AppProfile* app = platform::CurrentApplication();
  if (app == nullptr) return 0;
  for (const std::string& item : Items(app->GetProfileString(section, entry, "")))
    Codes::Append(list, Codes::FromItem(item));
  return 1;
}

// The profile entries of the available centre, left and right lists.
using ProfileEntries = const char* const[3];
constexpr ProfileEntries kCodeEntries = {kAvailableCentreCodes, kAvailableLeftCodes,
                                         kAvailableRightCodes};
constexpr ProfileEntries kTextEntries = {kAvailableCentreTexts, kAvailableLeftTexts,
                                         kAvailableRightTexts};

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

// What sets a selection of one kind apart: how the codes are scanned, when
// the dialog is shown, its caption.
template <class Codes>
struct SelectionKind {
  std::function<void(typename Codes::List* unplaced, typename Codes::List* centre,
                     typename Codes::List* left, typename Codes::List* right,
                     typename Codes::List* availableCentre, typename Codes::List* availableLeft,
                     typename Codes::List* availableRight)>
      scan;
  const ProfileEntries& entries;
  bool onlyWithCodes;  // the dialog is shown only when some list holds a code
  bool hasCaption;
  CString caption;
};

// The selection: the result lists from the file and the available lists
// of the profile, then, with the dialog, the user's choice, kept in the
// profile: every available code stays available unless the user took it
// out of its group, and every code put into a group is added.
template <class Codes>
bool Select(typename Codes::List* centre, typename Codes::List* left, typename Codes::List* right,
            unsigned char showDialog, CqPolyLine* externalAlignment,
            const SelectionKind<Codes>& kind) {
  using List = typename Codes::List;
  if (centre == nullptr || left == nullptr || right == nullptr) return false;
  List* results[] = {centre, left, right};
  for (List* r : results) r->SlettAlleIListen(1);

  List available[] = {List(1), List(1), List(1)};
  for (int i = 0; i < 3; ++i)
    ReadProfileList<Codes>(&available[i], kSettingsSection, kind.entries[i]);

  List unplaced(1);
  kind.scan(&unplaced, centre, left, right, &available[0], &available[1], &available[2]);

  List earlier[] = {List(1), List(1), List(1)};
  for (int i = 0; i < 3; ++i) AppendNew<Codes>(&earlier[i], ValuesOf<Codes>(results[i]));

  if (showDialog == kShowDialog &&
      (!kind.onlyWithCodes || AnyHolds({&unplaced, left, right, centre}))) {
    FeatureCodeDialogRequest request;
    request.pictureSelector = State().RailwayMode;
    request.hasCaption = kind.hasCaption;
    request.caption = kind.caption;
    Codes::Offer(request, &unplaced, left, centre, right);
    const FeatureCodeDialogAnswer answer = ShowDialog(request);
    if (!answer.ok) return false;

    for (int i = 0; i < 3; ++i) {
      List takenOut(1);
      Difference<Codes>(&earlier[i], results[i], &takenOut);
      Merge<Codes>(results[i], &available[i]);
      Remove<Codes>(results[i], &takenOut);
    }
    for (int i = 0; i < 3; ++i)
      WriteProfileList<Codes>(results[i], kSettingsSection, kind.entries[i]);

    if (answer.useHorizontal && externalAlignment != nullptr)
      ReadExternalAlignment(externalAlignment, answer.turnHorizontal);
  }
  return AnyHolds({centre, left, right});
}

}  // namespace

FeatureCodeDialog SetFeatureCodeDialog(FeatureCodeDialog dialog) {
  return std::exchange(InstalledDialog(), std::move(dialog));
}

int StrengListeToRegistry(StrengListe* list, const CString& section, const CString& entry) {
  return WriteProfileList<TextCodes>(list, section, entry);
}

int StrengListeFromRegistry(StrengListe* list, const CString& section, const CString& entry) {
  return ReadProfileList<TextCodes>(list, section, entry);
}

int IntListeContains(DT_IntListe* list, int value) {
  return Holds<IntCodes>(ValuesOf<IntCodes>(list), value);
}

void IntListeDifference(DT_IntListe* a, DT_IntListe* b, DT_IntListe* out) {
  Difference<IntCodes>(a, b, out);
}

void MergeIntListe(DT_IntListe* a, DT_IntListe* b) { Merge<IntCodes>(a, b); }

void RemoveIntListe(DT_IntListe* a, DT_IntListe* b) { Remove<IntCodes>(a, b); }

int StrengListeContains(StrengListe* list, const char* text) {
  return Holds<TextCodes>(ValuesOf<TextCodes>(list), CString(text));
}

void StrengListeDifference(StrengListe* a, StrengListe* b, StrengListe* out) {
  Difference<TextCodes>(a, b, out);
}

void MergeStrengListe(StrengListe* a, StrengListe* b) { Merge<TextCodes>(a, b); }

void RemoveStrengListe(StrengListe* a, StrengListe* b) { Remove<TextCodes>(a, b); }

void ScanFileFeatureCodes(CArchive* ar, DT_IntListe* unplaced, DT_IntListe* centre,
                          DT_IntListe* left, DT_IntListe* right, DT_IntListe* availableCentre,
                          DT_IntListe* availableLeft, DT_IntListe* availableRight) {
  if (unplaced == nullptr) return;
  AppendNew<IntCodes>(unplaced, FileCodes(ar));
  PlaceKnown<IntCodes>(unplaced, centre, left, right, availableCentre, availableLeft,
                       availableRight);
}

void ScanPointFeatureCodes(CqSporopPointList* points, StrengListe* unplaced, StrengListe* centre,
                           StrengListe* left, StrengListe* right, StrengListe* availableCentre,
                           StrengListe* availableLeft, StrengListe* availableRight) {
  if (unplaced == nullptr) return;
  std::vector<CString> texts;
  if (points != nullptr) {
    for (HovedObjekt* h = points->AktiverForste(); h != nullptr; h = points->AktiverNeste()) {
      const CString& code = static_cast<CqSporopPoint*>(h)->code;
      if (!code.IsEmpty()) texts.push_back(code);
    }
  }
  AppendNew<TextCodes>(unplaced, texts);
  PlaceKnown<TextCodes>(unplaced, centre, left, right, availableCentre, availableLeft,
                        availableRight);
}

void CollectUnknownFeatureCodes(CArchive* ar, DT_IntListe* out, DT_IntListe* first,
                                DT_IntListe* second, DT_IntListe* third) {
  if (out == nullptr) return;
  std::vector<int> unknown;
  for (int code : FileCodes(ar)) {
    if (IntListeContains(first, code) || IntListeContains(second, code) ||
        IntListeContains(third, code))
      continue;
    unknown.push_back(code);
  }
  AppendNew<IntCodes>(out, unknown);
}

bool SelectFeatureCodes(DT_IntListe* centre, DT_IntListe* left, DT_IntListe* right, CArchive* ar,
                        unsigned char showDialog, CqPolyLine* externalAlignment) {
  SelectionKind<IntCodes> kind{
      [ar](DT_IntListe* unplaced, DT_IntListe* c, DT_IntListe* l, DT_IntListe* r, DT_IntListe* ac,
           DT_IntListe* al,
           DT_IntListe* ar2) { ScanFileFeatureCodes(ar, unplaced, c, l, r, ac, al, ar2); },
      kCodeEntries, false, false, CString()};
  if (ar != nullptr && ar->GetFile() != nullptr) {
    kind.hasCaption = true;
    const std::string name = platform::UpperCaseName(ar->GetFile()->GetFileName().c_str());
    kind.caption.Format(kCaptionFormat, name.c_str());
  }
  return Select<IntCodes>(centre, left, right, showDialog, externalAlignment, kind);
}

bool SelectFeatureCodesStr(StrengListe* centre, StrengListe* left, StrengListe* right,
                           unsigned char showDialog, CqPolyLine* externalAlignment,
                           CqSporopPointList* points) {
  const SelectionKind<TextCodes> kind{
      [points](StrengListe* unplaced, StrengListe* c, StrengListe* l, StrengListe* r,
               StrengListe* ac, StrengListe* al,
               StrengListe* ar) { ScanPointFeatureCodes(points, unplaced, c, l, r, ac, al, ar); },
      kTextEntries, true, false, CString()};
  return Select<TextCodes>(centre, left, right, showDialog, externalAlignment, kind);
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
  return railex::WriteProfileList<railex::IntCodes>(list, section, entry);
}

int IntListeFromRegistry(DT_IntListe* list, const CString& section, const CString& entry) {
  return railex::ReadProfileList<railex::IntCodes>(list, section, entry);
}
