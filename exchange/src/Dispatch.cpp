// The host's one door to every file type: a store runs each writer of the
// chosen type in a fixed order, each into a file of its own beside the
// host's file; a load reads a point file into the process-wide point lists,
// or a project file into the document.
#include "Dispatch.h"

#include <cerrno>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>

#include <base/DT_IntListe.h>
#include <base/DT_PointList.h>
#include <base/Streng.h>
#include <base/StrengListe.h>
#include <exchange/Keso.h>
#include <exchange/Railex.h>
#include <exchange/SpwFile.h>
#include <exchange/TrackDocument.h>
#include <geometry/PathFunctions.h>
#include <machine/CqTrackout.h>
#include <platform/cfile.h>
#include <platform/files.h>
#include <platform/msgbox.h>
#include <survey/CqSporopPoint.h>
#include <survey/QS_LinjePaalegg2.h>
#include <survey/TraceDebug.h>

#include "FeatureCodes.h"
#include "LandXmlImEx.h"
#include "PointFiles.h"
#include "RailexState.h"
#include "TxtAlignment.h"

namespace railex {

namespace {

// The vertex list of the store is built from the vertical elements with
// this tolerance, without parabolic curves.
constexpr double kVertexTolerance = 0.001;
constexpr int kCircularCurves = 0;
// What the KOF writer gets: the point code of its records.
constexpr int kKofWriterPointCode = 7101;
// The last argument of the track-machine writers, not looked at.
constexpr int kWriterSpare = 1;
// The geometry file writers overwrite and leave the heights out.
constexpr int kOverwrite = 1;
constexpr int kNoHeights = 0;
// A KESO GTD file of type 28 keeps its heights.
constexpr int kGtdKeepHeight = 1;
constexpr int kGtdLowerHeight = 0;
constexpr int kKesoRead = 1;
// What the KESO writers answer when they wrote their file, and when they did
// not (the user kept the old one, or it could not be written).
constexpr int kKesoWritten = 1;
constexpr int kKesoNotWritten = 0;
// The extension of the element table's segments file.
constexpr const char* kSegmentsExtension = "SEG";
// Shown, with the file's name, when the host's own file could not be
// closed whole: what the host wrote did not all reach it, or it could not
// be put in place of the file it replaces.
constexpr const char* kHostFileFailure = "Write file failed";

// railex_LoadFile's file dialog.
constexpr const char* kLoadDefaultExt = "KOF-files";
constexpr const char* kLoadInitialName = "*.KOF";

LandXmlWriter& InstalledLandXmlWriter() {
  static LandXmlWriter writer;
  return writer;
}

StoreStepObserver& InstalledObserver() {
  static StoreStepObserver observer;
  return observer;
}

bool True(unsigned char flag) { return flag != 0; }

// The writers of a store.
enum class Writer {
  kSpw,
  kKof,
  kLft,
  kAlc,
  kCsv,
  kTit,
  kLineFile,
  kPeld,
  kZolk,
  kTxt,
  kGeo,
  kVer,
  kTdt,
  kHdt,
  kUdt,
  kXml,
};

// How a failure message reads: its text alone, or its text followed by the
// name of each file that could not be written, so that a user who saved
// several files learns which one is missing.
enum FailureText { kTextOnly, kNamesFiles };

// One step of a store: the writer, the file type of its extension, the
// types that run it (0 ends the list), whether it needs the railway mode,
// and the message shown when it could not write its file.
struct StoreStep {
  Writer writer;
  int extensionType;
  int runsFor[3];
  bool railwayOnly;
  const char* failure;
  FailureText failureText;
};

// The steps in their fixed order. The line file is one step with the
// extension of its type, LIN or DAT.
constexpr StoreStep kStoreSteps[] = {
    {Writer::kSpw, kFileSpw, {kFileSpw, kFileAll, 0}, false, "Write SPW failed", kTextOnly},
    {Writer::kKof, kFileKof, {kFileKof, kFileAll, 0}, false, "Write KOF failed", kTextOnly},
    {Writer::kLft, kFileLft, {kFileLft, kFileAll, 0}, true, "[::Serialize] Writing LFT", kTextOnly},
    {Writer::kAlc,
     kFileAlc,
     {kFileAlc, kFileAll, 0},
     true,
     "::Serialize] aTrackoutServer.WriteALC() failed.",
     kTextOnly},
    {Writer::kCsv, kFileCsv, {kFileCsv, kFileAll, 0}, true, "[::Serialize] Writing CSV", kTextOnly},
    {Writer::kTit, kFileTit, {kFileTit, kFileAll, 0}, false, "Write TIT failed", kNamesFiles},
    {Writer::kLineFile, kFileLin, {kFileLin, 0, 0}, false, "Write LIN failed", kNamesFiles},
    {Writer::kLineFile, kFileDat, {kFileDat, 0, 0}, false, "Write DAT failed", kNamesFiles},
    {Writer::kPeld, kFilePld, {kFilePld, kFileAll, 0}, false, "Write PELD failed", kTextOnly},
    {Writer::kZolk, kFileZkb, {kFileZkb, kFileAll, 0}, false, "Write ZOLK failed", kTextOnly},
    {Writer::kTxt, kFileTxt, {kFileTxt, 0, 0}, false, "Write TXT failed", kNamesFiles},
    {Writer::kGeo,
     kFileGeo,
     {kFileGeo, kFileAll, 0},
     true,
     "::Serialize] aTrackoutServer.WriteWinALC_GEO() failed.",
     kTextOnly},
    {Writer::kVer,
     kFileVer,
     {kFileVer, kFileAll, 0},
     true,
     "::Serialize] aTrackoutServer.WriteWinALC_VER() failed.",
     kTextOnly},
    {Writer::kTdt,
     kFileTdt,
     {kFileTdt, kFileAll, kFileKeso},
     false,
     "Write KESO TDT failed",
     kNamesFiles},
    {Writer::kHdt,
     kFileHdt,
     {kFileHdt, kFileAll, kFileKeso},
     false,
     "Write KESO HDT failed",
     kNamesFiles},
    {Writer::kUdt,
     kFileUdt,
     {kFileUdt, kFileAll, kFileKeso},
     false,
     "Write KESO UDT failed",
     kNamesFiles},
    {Writer::kXml, kFileXml, {kFileXml, kFileAll, 0}, false, "Write LandXML failed", kNamesFiles},
};

// The store types that ask for the section first.
constexpr int kSectionTypes[] = {kFileAlc, kFileLft, kFileCsv, kFileKof, kFileAll};
// The types a store refuses: read-only point files, and SPO.
constexpr int kRefusedStoreTypes[] = {kFilePxy, kFileMic, kFileGps, kFileSpo};

template <std::size_t N>
bool OneOf(int type, const int (&types)[N]) {
  for (int t : types)
    if (t != 0 && t == type) return true;
  return false;
}

// What every writer of one store shares.
struct Store {
  TrackDocument* doc = nullptr;
  unsigned char spwFlag = 0;
  CqTrackout trackout;
  QS_LinjePaalegg2 vertices{kVertexTolerance};
  DT_PointList points{1};
  // The host's own file (its native name), which the user chose to replace
  // when the host asked for the name.
  std::string hostFile;
};

// How a writer's step ended.
enum class StepOutcome {
  kWritten,
  kFailed,     // a file it was to write could not be written
  kLeftAlone,  // nothing to write, or the user chose to keep the old file
};

// The writers that answer 0 for a file they could not write and anything
// else for one written.
StepOutcome WrittenUnlessZero(int result) {
  return result != 0 ? StepOutcome::kWritten : StepOutcome::kFailed;
}

// A KESO writer: a document without elements has nothing to write, and a
// file the user kept is no failure.
StepOutcome KesoOutcome(int result, bool declined) {
  if (result == kKesoWritten) return StepOutcome::kWritten;
  return result == kKesoNotWritten && !declined ? StepOutcome::kFailed : StepOutcome::kLeftAlone;
}

// The LandXML export: 0 written, a negative code when there is nothing to
// export, a positive one when it failed.
StepOutcome LandXmlOutcome(int result) {
  if (result == 0) return StepOutcome::kWritten;
  return result < 0 ? StepOutcome::kLeftAlone : StepOutcome::kFailed;
}

// A KESO writer's step. The host's own file is replaced without a second
// question: the user chose to replace it when the host asked for the name.
template <typename WriteKeso>
StepOutcome RunKeso(Store& s, Streng& name, KesoFileHeader& header, WriteKeso write) {
  bool declined = false;
  const bool ask = platform::NativePath(name.c_str()) != s.hostFile;
  const int result = write(&header, s.doc, name.c_str(), &declined, ask);
  return KesoOutcome(result, declined);
}

// Runs one writer into the file name. When it fails, *failedFiles names
// each file it could not write, one a line (the file name unless the writer
// tells otherwise).
StepOutcome RunWriter(Store& s, Writer writer, Streng& name, std::string* failedFiles) {
  TrackDocument* doc = s.doc;
  CqTrackout& t = s.trackout;
  *failedFiles = name.c_str();
  switch (writer) {
    case Writer::kSpw: {
      CqSPW_File spw(name.c_str());
      return WrittenUnlessZero(spw.Write(doc, false, !True(s.spwFlag)));
    }
    case Writer::kKof:
      t.SetFilename(&name);
      return WrittenUnlessZero(t.WriteKOF05(&s.points, &doc->ResultAlignment, &s.vertices,
                                            kKofWriterPointCode, kWriterSpare));
    case Writer::kLft:
      t.SetFilename(&name);
      return WrittenUnlessZero(
          t.WriteLFT(&doc->ResultAlignment, &s.vertices, &s.points, kWriterSpare));
    case Writer::kAlc:
      t.SetFilename(&name);
      return WrittenUnlessZero(
          t.WriteALC(&doc->ResultAlignment, &s.vertices, &s.points, kWriterSpare));
    case Writer::kCsv:
      t.SetFilename(&name);
      return WrittenUnlessZero(
          t.WriteCSV(&doc->ResultAlignment, &s.vertices, &s.points, kWriterSpare));
    case Writer::kTit: {
      // Given a name and leave to overwrite, the writer neither asks nor
      // shows a dialog: its 0 is a file it could not write. Without heights
      // asked for, its one side file is the segments file, and its code says
      // when that is the file that failed.
      CqPolyLine& alignment = doc->ResultAlignment;
      if (alignment.ExportToTIT11File(&name, kOverwrite, kNoHeights) != 0)
        return StepOutcome::kWritten;
      if (alignment.ErrorKode() == CqPolyLine::kSegmentsFileNotWritten) {
        CString segments(name.c_str());
        PathChangeExtension(segments, kSegmentsExtension);
        *failedFiles = segments.c_str();
      }
      return StepOutcome::kFailed;
    }
    case Writer::kLineFile:
      return WrittenUnlessZero(doc->ResultAlignment.ExportToFile(&name, kOverwrite, kNoHeights));
    case Writer::kPeld:
      t.SetFilename(&name);
      return WrittenUnlessZero(t.WritePELD(&doc->PldPoints));
    case Writer::kZolk:
      t.SetFilename(&name);
      return WrittenUnlessZero(t.WriteZOLKFiles(&doc->ZolkCalculation));
    case Writer::kTxt:
      if (WriteTxtAlignment(name.c_str(), &doc->ResultAlignment, &doc->PldPoints))
        return StepOutcome::kWritten;
      // An alignment without elements gives no file: there is nothing to
      // write.
      return doc->ResultAlignment.GetCount() == 0 ? StepOutcome::kLeftAlone : StepOutcome::kFailed;
    case Writer::kGeo:
      t.SetFilename(&name);
      return WrittenUnlessZero(
          t.WriteWinALC_GEO(&doc->ResultAlignment, &s.vertices, &s.points, kWriterSpare));
    case Writer::kVer:
      t.SetFilename(&name);
      return WrittenUnlessZero(
          t.WriteWinALC_VER(&doc->ResultAlignment, &s.vertices, &s.points, kWriterSpare));
    case Writer::kTdt: {
      KesoFileHeader header;
      return RunKeso(s, name, header, WriteKesoTDT);
    }
    case Writer::kHdt: {
      KesoFileHeader header;
      return RunKeso(s, name, header, WriteKesoHDT);
    }
    case Writer::kUdt: {
      KesoFileHeader header;
      header.ReferenceGauge = doc->Gauge;
      header.CantBase = doc->CantBase;
      return RunKeso(s, name, header, WriteKesoUDT);
    }
    case Writer::kXml: {
      const LandXmlWriter& installed = InstalledLandXmlWriter();
      if (installed) return LandXmlOutcome(installed(doc, name.c_str()));
      LandXmlImEx xml;
      return LandXmlOutcome(xml.ExportLandXml(doc, name.c_str()));
    }
  }
  return StepOutcome::kFailed;
}

// Tells the user that a file could not be written, in the same plain box
// for every writer and for the host's own file.
void ShowFailure(const char* failure, FailureText failureText, const std::string& failedFiles) {
  std::string text = failure;
  if (failureText == kNamesFiles) text += ":\n" + failedFiles;
  platform::MessageBox(text.c_str(), "", platform::MB_OK);
}

// While a save holds the host's file, an exception that leaves the save
// (memory running out, from the save's first allocation on) drops what the
// file was to replace, before it leaves: a host that catches it within the
// file's scope leaves the file object to close with no exception on its
// way, and the file would then put its empty or partial bytes in place of
// the user's. A file the save has closed, or one that replaces nothing, is
// left as it is.
class HostFileOnException {
 public:
  explicit HostFileOnException(CFile* file)
      : file_(file), uncaughtAtEntry_(std::uncaught_exceptions()) {}
  ~HostFileOnException() {
    if (file_ != nullptr && std::uncaught_exceptions() > uncaughtAtEntry_) file_->DropReplacement();
  }
  HostFileOnException(const HostFileOnException&) = delete;
  HostFileOnException& operator=(const HostFileOnException&) = delete;

 private:
  CFile* file_;
  int uncaughtAtEntry_;
};

// Removes the host's own file, which the save is to leave no file of (a
// regular file only: a device or a FIFO under the name stays); a removal
// that fails (but for a file already gone) is the host file's failure,
// shown as a write of it that failed is, and heard by the host's own
// Close: the file stays as it was.
void RemoveHostFile(CFile* file, const CString& path) {
  if (platform::RemoveFileKeepingLinks(path.c_str()) == 0 || errno == ENOENT) return;
  file->NoteCloseFailed();
  ShowFailure(kHostFileFailure, kNamesFiles, path.c_str());
}

// The store of Serialize and KelvaroSave. ar is Serialize's archive (closed
// before the file), NULL for KelvaroSave.
void StoreDocument(CArchive* ar, CFile* file, TrackDocument* doc, int type, unsigned char spwFlag,
                   unsigned char railwayMode) {
  // A store that writes nothing leaves the host's file open for the host to
  // close, and the user's file as it was: made anew over it, the host's
  // file would otherwise put an empty file in its place at that close.
  if (OneOf(type, kRefusedStoreTypes) || doc == nullptr) {
    if (file != nullptr) file->KeepOldFileIfLeftEmpty();
    return;
  }
  Store s;
  s.doc = doc;
  s.spwFlag = spwFlag;
  s.vertices.BuildFromVertical(&doc->PldAlignment, kCircularCurves);

  // Every file is named after the host's path: a file object that was never
  // opened names nothing to write beside.
  if (file == nullptr || file->GetFilePath().IsEmpty()) return;
  // The host's own file is closed, and removed when nothing was written into
  // it: the file it made (through a link, the file the link names; the link
  // stays). An existing file that the host opened to make anew is kept as it
  // was while the writers run, so that one of them that writes its name
  // replaces it whole, or leaves it as it was when it fails; when none
  // writes it, it is removed after them, as the same save to a new name
  // leaves no file.
  const CString path = file->GetFilePath();
  const uint64_t length = file->GetLength();
  if (ar != nullptr) ar->Close();
  const bool keptAsItWas = length == 0 && file->DropReplacement();
  // What the host wrote and could not keep is shown as a writer's failure
  // is; the host's own Close says so again.
  if (!file->Close()) ShowFailure(kHostFileFailure, kNamesFiles, path.c_str());
  if (length == 0 && !keptAsItWas) RemoveHostFile(file, path);

  s.hostFile = platform::NativePath(path.c_str());
  Streng hostName(path.c_str());
  s.trackout.SetFilename(&hostName);
  std::string project = doc->ProjectText1.str(), track = doc->ProjectText5.str(),
              section = doc->ProjectText4.str(), note = doc->ProjectText3.str(),
              calculatedBy = doc->ProjectText2.str();
  s.trackout.SetProjectData(project.data(), track.data(), section.data(), note.data(),
                            calculatedBy.data());
  for (HovedObjekt* h = doc->MeasuredPoints.AktiverForste(); h != nullptr;
       h = doc->MeasuredPoints.AktiverNeste())
    s.points.LeggTil(new DT_Punkt(static_cast<DT_Punkt*>(h)));

  // A section the user cancelled writes nothing, and leaves the user's
  // file, kept as it was above, as it is.
  if (OneOf(type, kSectionTypes) &&
      s.trackout.SetSection(&doc->SectionFrom, &doc->SectionTo, true) == 0)
    return;

  // Whether a writer wrote the host's own name, or failed to and said so.
  bool hostFileWritten = false;
  for (const StoreStep& step : kStoreSteps) {
    if (!OneOf(type, step.runsFor)) continue;
    if (step.railwayOnly && !True(railwayMode)) continue;
    Streng name(path.c_str());
    SetFileExtFromFileType2(step.extensionType, &name, nullptr);
    if (const StoreStepObserver& observer = InstalledObserver())
      observer(step.extensionType, name.c_str());
    std::string failedFiles;
    const StepOutcome outcome = RunWriter(s, step.writer, name, &failedFiles);
    if (outcome == StepOutcome::kFailed) ShowFailure(step.failure, step.failureText, failedFiles);
    if (outcome != StepOutcome::kLeftAlone && platform::NativePath(name.c_str()) == s.hostFile)
      hostFileWritten = true;
  }
  if (keptAsItWas && !hostFileWritten) RemoveHostFile(file, path);
}

CqSporopPoint* NewPoint(const PointRecord& r) {
  return new CqSporopPoint(r.x, r.y, r.z, r.code, r.name);
}

// The lines of the archive, each handed to read with its number from 0.
template <typename Read>
void ForEachLine(CArchive* ar, Read read) {
  CString line;
  for (int number = 0; ar->ReadString(line); ++number) read(number, line.str());
}

// Tells the trace how many point records of a load were dropped because
// their x or y is not a number.
void TraceUnreadable(const char* kind, int count) {
  if (count > 0)
    TraceDebug("\n[Serialize] %s: %d point records dropped: x or y is not a number", kind, count);
}

void LoadKof(CArchive* ar, TrackDocument* doc, unsigned char showCodeDialog) {
  RailexState& st = State();
  if (doc != nullptr) doc->KofLoadFlag = 1;
  CqPolyLine externalAlignment(1);
  if (st.CentreCodeList.Antall() == 0 && st.LeftCodeList.Antall() == 0 &&
      st.RightCodeList.Antall() == 0 &&
      !SelectFeatureCodes(&st.CentreCodeList, &st.LeftCodeList, &st.RightCodeList, ar,
                          showCodeDialog, &externalAlignment)) {
    // A cancelled selection leaves in the lists what the profile placed
    // before the dialog; kept, it would pass for the user's choice and the
    // next load would not ask again.
    railex_ClearFeatureCodesLists();
    if (doc != nullptr) doc->KofLoadFlag = 0;
    return;
  }
  constexpr int kNoCode = 0;
  PointRecord r;
  int unreadable = 0;
  ForEachLine(ar, [&](int, const std::string& line) {
    bool noNumber = false;
    if (!ReadKofPoint(line, &r, &noNumber)) {
      unreadable += noNumber ? 1 : 0;
      return;
    }
    if (IntListeContains(&st.LeftCodeList, r.codeNumber)) st.LeftRailList.LeggTil(NewPoint(r));
    if (IntListeContains(&st.RightCodeList, r.codeNumber)) st.RightRailList.LeggTil(NewPoint(r));
    if (IntListeContains(&st.CentreCodeList, r.codeNumber) || r.codeNumber == kNoCode)
      st.CentreLineList.LeggTil(NewPoint(r));
  });
  TraceUnreadable("KOF", unreadable);
  CheckCenterCoordinateList(&externalAlignment);
}

void LoadPxy(CArchive* ar) {
  RailexState& st = State();
  PointRecord r;
  int unreadable = 0;
  ForEachLine(ar, [&](int number, const std::string& line) {
    if (number < kPxyHeadingLines) return;
    bool noNumber = false;
    if (ReadPxyPoint(line, &r, &noNumber))
      st.CentreLineList.LeggTil(NewPoint(r));
    else
      unreadable += noNumber ? 1 : 0;
  });
  TraceUnreadable("PXY", unreadable);
  CheckCenterCoordinateList(nullptr);
}

void LoadGps(CArchive* ar) {
  RailexState& st = State();
  PointRecord r;
  ForEachLine(ar, [&](int, const std::string& line) {
    if (ReadGpsPoint(line, &r)) st.CentreLineList.LeggTil(NewPoint(r));
  });
  CheckCenterCoordinateList(nullptr);
}

void LoadMic(CArchive* ar, unsigned char showCodeDialog) {
  RailexState& st = State();
  DT_IntListe centreCodes(1), leftCodes(1), rightCodes(1);
  // A cancelled selection loads nothing, as for a KOF file: the lists would
  // hold only what the profile placed, not what the user chose.
  if (!SelectFeatureCodes(&centreCodes, &leftCodes, &rightCodes, ar, showCodeDialog, nullptr))
    return;
  PointRecord r;
  ForEachLine(ar, [&](int, const std::string& line) {
    if (!ReadMicPoint(line, &r)) return;
    if (IntListeContains(&leftCodes, r.codeNumber)) st.LeftRailList.LeggTil(NewPoint(r));
    if (IntListeContains(&rightCodes, r.codeNumber)) st.RightRailList.LeggTil(NewPoint(r));
    if (IntListeContains(&centreCodes, r.codeNumber)) st.CentreLineList.LeggTil(NewPoint(r));
  });
  CheckCenterCoordinateList(nullptr);
}

void LoadGtd(CArchive* ar, TrackDocument* doc, int type) {
  KesoFileHeader header;
  const int keepHeight = type == kFileGtdHeights ? kGtdKeepHeight : kGtdLowerHeight;
  if (ReadKesoGTD(&header, ar->GetFile(), &State().CentreLineList, keepHeight) != kKesoRead) return;
  CheckCenterCoordinateList(nullptr);
  if (doc == nullptr) return;
  doc->Gauge = header.ReferenceGauge;
  doc->CantBase = header.CantBase;
  doc->StartStation = header.StartStation;
  doc->DivReal9 = header.StartStation;
}

// The archive's path, the archive and its file closed; empty without a file.
CString ClosePath(CArchive* ar) {
  CFile* file = ar->GetFile();
  if (file == nullptr) return CString();
  CString path = file->GetFilePath();
  ar->Close();
  file->Close();
  return path;
}

void LoadSpw(CArchive* ar, TrackDocument* doc, unsigned char spwFlag) {
  if (ar->GetFile() == nullptr) return;
  const CString path = ClosePath(ar);
  CqSPW_File spw(path.c_str());
  spw.Read(doc, false, false, !True(spwFlag));
}

void LoadXml(CArchive* ar, TrackDocument* doc, unsigned char showCodeDialog) {
  RailexState& st = State();
  const CString path = ClosePath(ar);
  CqSporopPointList points(1);
  {
    LandXmlImEx xml;
    if (xml.ImportLandXmlPoints(path, &points) == 0) return;
  }
  StrengListe centre(1), left(1), right(1);
  CqPolyLine externalAlignment(1);
  if (SelectFeatureCodesStr(&centre, &left, &right, showCodeDialog, &externalAlignment, &points)) {
    for (HovedObjekt* h = points.AktiverForste(); h != nullptr; h = points.AktiverNeste()) {
      auto* p = static_cast<CqSporopPoint*>(h);
      CqSporopPointList* target = nullptr;
      if (StrengListeContains(&centre, p->code.c_str()))
        target = &st.CentreLineList;
      else if (StrengListeContains(&left, p->code.c_str()))
        target = &st.LeftRailList;
      else if (StrengListeContains(&right, p->code.c_str()))
        target = &st.RightRailList;
      if (target != nullptr)
        target->LeggTil(new CqSporopPoint((*p)[0], (*p)[1], (*p)[2], p->code, p->name));
    }
  } else {
    for (HovedObjekt* h = points.AktiverForste(); h != nullptr; h = points.AktiverNeste())
      st.CentreLineList.LeggTil(new CqSporopPoint(static_cast<CqSporopPoint*>(h)));
  }
  CheckCenterCoordinateList(&externalAlignment);
  if (doc != nullptr) doc->DivInt12 = points.units;
}

void LoadDocument(CArchive* ar, TrackDocument* doc, int type, unsigned char spwFlag,
                  unsigned char showCodeDialog) {
  switch (type) {
    case kFileSpw:
      LoadSpw(ar, doc, spwFlag);
      break;
    case kFileKof:
      LoadKof(ar, doc, showCodeDialog);
      break;
    case kFilePxy:
      LoadPxy(ar);
      break;
    case kFileGps:
      LoadGps(ar);
      break;
    case kFileMic:
      LoadMic(ar, showCodeDialog);
      break;
    case kFileGtd:
    case kFileGtdHeights:
      LoadGtd(ar, doc, type);
      break;
    case kFileXml:
      LoadXml(ar, doc, showCodeDialog);
      break;
    default:
      break;
  }
}

}  // namespace

LandXmlWriter SetLandXmlWriter(LandXmlWriter writer) {
  return std::exchange(InstalledLandXmlWriter(), std::move(writer));
}

StoreStepObserver SetStoreStepObserver(StoreStepObserver observer) {
  return std::exchange(InstalledObserver(), std::move(observer));
}

}  // namespace railex

void Serialize(CArchive* ar, TrackDocument* doc, int type, unsigned char spwFlag,
               unsigned char showCodeDialog, unsigned char railwayMode) {
  // Before anything that may allocate, the process-wide state included.
  const railex::HostFileOnException hostFile(ar != nullptr && ar->IsStoring() ? ar->GetFile()
                                                                              : nullptr);
  railex::RailexState& st = railex::State();
  st.CurrentDocument = doc;
  st.RailwayMode = railwayMode;
  // Without an archive there is neither a file to store beside nor one to read.
  if (ar == nullptr) return;
  if (ar->IsStoring())
    railex::StoreDocument(ar, ar->GetFile(), doc, type, spwFlag, railwayMode);
  else
    railex::LoadDocument(ar, doc, type, spwFlag, showCodeDialog);
}

void KelvaroSave(CFile* file, TrackDocument* doc, int type, unsigned char spwFlag, unsigned char,
                 unsigned char railwayMode) {
  // Before anything that may allocate, the process-wide state included.
  const railex::HostFileOnException hostFile(file);
  railex::State().CurrentDocument = doc;
  railex::StoreDocument(nullptr, file, doc, type, spwFlag, railwayMode);
}

int railex_LoadFile() {
  platform::FileDialogRequest request;
  request.open = true;
  request.defaultExt = railex::kLoadDefaultExt;
  request.initialName = railex::kLoadInitialName;
  request.overwritePrompt = true;
  std::string path;
  if (!platform::FileDialog(request, path)) return 0;
  CFile file;
  if (!file.Open(path.c_str(), CFile::modeRead)) return 0;
  CArchive ar(&file, CArchive::load);
  constexpr unsigned char kYes = 1;
  Serialize(&ar, nullptr, railex::kFileKof, kYes, kYes, kYes);
  ar.Close();
  file.Close();
  return 0;
}
