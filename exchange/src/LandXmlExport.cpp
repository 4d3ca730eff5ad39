// The LandXML export of a document's alignment: the alignment and profile
// go through text lines into records, from which one Alignment (CoordGeom,
// Cant, Profile) under Alignments is written into a new LandXML 1.1 file.
#include "LandXmlExport.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <base/Filnavn.h>
#include <platform/appprofile.h>
#include <platform/numfmt.h>
#include <survey/TierTabElementSporop.h>

using platform::XmlNode;

namespace {

constexpr const char* kSettingsSection = "Settings";
constexpr const char* kPrecisionEntry = "Export Precision";
constexpr int kDefaultPrecision = 6;
// Record code of the blank-separated TIT lines.
constexpr int kTitRecordCode = 11;
// The whole alignment: no station window.
constexpr double kStationFromAll = -999999.999;
constexpr double kStationToAll = 999999.999;
// The cant offset before the first element: far from any real one.
constexpr double kNoPreviousCantOffset = -999999.999;
// A cant offset this close to the previous element's end offset is none.
constexpr double kSameCantOffset = 1e-9;
// Stations are compared with this slack against the window.
constexpr double kStationSlack = 0.001;
// A vertical radius at or below this is a plain vertex.
constexpr double kVerticalRadiusMin = 0.001;

// Fields of a RecordList record.
enum RecordField {
  kNumber,
  kStartStation,
  kStartRadius,
  kEndRadius,
  kParameter,
  kStartX,
  kStartY,
  kEndX,
  kEndY,
  kEndStation,
};

// The last component of a path of either kind of separator.
std::string LastPathComponent(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Returns 0 on success, -1 without a document, -2 for an empty alignment, 3 when the text lines or
// the alignment cannot be built, 4 when the XML document cannot be created and 5 when saving
// fails. The gauge, rotation point, name, author and precision are stored in members before any
// XML is written.
int LandXmlImEx::ExportLandXml(TrackDocument* document, const char* fileName) {
  if (document == nullptr) return -1;
  CqPolyLine& horizontal = document->ResultAlignment;
  if (horizontal.GetCount() == 0) return -2;

  cantGauge = document->Gauge;
  cantRotationPoint = XmlText(static_cast<const char*>(document->RotationPoint));
  // The alignment name is the first project text; when it is empty, the Navn part of the file name
  // is used instead.
  if (!document->ProjectText1.IsEmpty()) {
    alignmentName = static_cast<const char*>(document->ProjectText1);
  } else {
    Filnavn file(fileName);
    alignmentName = static_cast<const char*>(*file.Navn());
  }
  if (!document->ProjectText2.IsEmpty())
    createdBy = static_cast<const char*>(document->ProjectText2);
  // Without a current application, precision_ keeps its previous value. The profile value is
  // clamped, so a stored 20 is cut to kPrecisionMax.
  if (const platform::AppProfile* app = platform::CurrentApplication()) {
    const int precision =
        static_cast<int>(app->GetProfileInt(kSettingsSection, kPrecisionEntry, kDefaultPrecision));
    precision_ = std::clamp(precision, 0, kPrecisionMax);
  }

  std::vector<std::string> horizontalLines, verticalLines;
  // Line building fails only when an element's TIT lines cannot be formed, and lastError_ then
  // names that element.
  if (!BuildExportLines(document, &horizontalLines, &verticalLines)) return 3;
  if (!CreateLandXmlDocument(false)) return 4;
  // This exports the whole alignment in mode 0 with both plan and profile and no rail data name.
  // In mode 0, stored railway data is applied and the alignment is inserted first under
  // Alignments.
  if (!ExportAlignment(horizontalLines, verticalLines, kStationFromAll, kStationToAll, 0, true,
                       true, ""))
    return 3;
  return SaveLandXml(fileName) ? 0 : 5;
}

// Each alignment element gives three horizontal lines: its two TIT lines and a cant line
// "startCant speed 0.0 offsetStart offsetEnd 0.0". Each profile point gives one vertical line of
// its three coordinates. Both lists' cursors are restored afterwards.
bool LandXmlImEx::BuildExportLines(TrackDocument* document,
                                   std::vector<std::string>* horizontalLines,
                                   std::vector<std::string>* verticalLines) {
  CqPolyLine& horizontal = document->ResultAlignment;
  // Three lines an element, walked without moving the document's cursor.
  const int cursor = horizontal.Index();
  // This starts far from any real offset, so the first element's start offset is always written as
  // it is.
  double previousOffsetEnd = kNoPreviousCantOffset;
  for (HovedObjekt* node = horizontal.AktiverForste(); node; node = horizontal.AktiverNeste()) {
    auto* element = static_cast<CqPolyElement*>(node);
    Streng line1, line2;
    if (!element->GetLinesTIT(&line1, &line2, kTitRecordCode)) {
      lastError_ = platform::FormatString("Element %d cannot be written: a value is not a number",
                                          element->ElementNumber());
      // The walk moved the cursor, so it is restored on this early return too.
      horizontal.DT_Nodeliste::GetIndex(cursor);
      return false;
    }
    // An element that is not a TierTabElementSporop is written with zero cant, speed and offsets.
    double startCant = 0.0, speed = 0.0, offsetStart = 0.0, offsetEnd = 0.0;
    if (TierTabElementSporop* track = TierTabElementSporop::From(element)) {
      startCant = track->startCant.Get();
      speed = track->speed.Get();
      // Each offset is the STA2 station minus the STA station at that end of the element.
      offsetStart = track->StartSTA2()->Get() - track->StartSTA()->Get();
      offsetEnd = track->EndSTA2()->Get() - track->EndSTA()->Get();
    }
    // A start offset that repeats the previous element's end offset is written as 0, so only a
    // change shows. For example, a previous end of 0.25 and a start of 0.25 give 0.0, while a
    // start of 0.30 stays 0.30.
    if (std::fabs(offsetStart - previousOffsetEnd) < kSameCantOffset) offsetStart = 0.0;
    previousOffsetEnd = offsetEnd;
    horizontalLines->emplace_back(static_cast<const char*>(line1));
    horizontalLines->emplace_back(static_cast<const char*>(line2));
    // For example, cant 0.1, speed 80 and offsets 0 and 0.25 give "0.100 80.0 0.0 0.000000
    // 0.250000 0.0".
    horizontalLines->push_back(platform::FormatString("%.3f %.1f 0.0 %.6f %.6f 0.0", startCant,
                                                      speed, offsetStart, offsetEnd));
  }
  horizontal.DT_Nodeliste::GetIndex(cursor);

  QS_LinjePaalegg& profile = document->PldPoints;
  const int profileCursor = profile.Index();
  for (HovedObjekt* node = profile.AktiverForste(); node; node = profile.AktiverNeste()) {
    const auto* point = static_cast<DT_Punkt*>(node);
    verticalLines->push_back(
        platform::FormatString("%.15f %.15f %.15f", (*point)[0], (*point)[1], (*point)[2]));
  }
  profile.GetIndex(profileCursor);

  return true;
}

// The lines are parsed into record and point lists and turned into element and vertical records.
// Start stations are chosen, then the Alignment is built with CoordGeom, optional Cant, and
// Profile/ProfAlign, and attached. It returns false only when WriteCoordGeom fails.
bool LandXmlImEx::ExportAlignment(const std::vector<std::string>& horizontalLines,
                                  const std::vector<std::string>& verticalLines, double stationFrom,
                                  double stationTo, int mode, bool withHorizontal,
                                  bool withVertical, const std::string& railDataName) {
  RecordList recordList;
  Point3DList pointList;
  ParseExportLines(&horizontalLines, &verticalLines, &railwayStore_, railDataName, &recordList,
                   &pointList);
  std::vector<ElementRecord> records;
  std::vector<VerticalRecord> verticalRecords;
  if (withHorizontal)
    BuildHorizontalRecords(&records, alignmentName, &recordList, stationFrom, stationTo);
  if (withVertical) BuildVerticalRecords(&verticalRecords, alignmentName, &pointList);

  // The plan start is the first boundary record. Without plan records, the profile start is the
  // vertex just before stationFrom. For example, vertical stations 0, 100 and 200 with stationFrom
  // 150 stop i at 2 and step back to 100. When every vertex lies before stationFrom, the first
  // station stays.
  if (!records.empty()) {
    horizontalStartStation_ = records.front().station;
    verticalStartStation_ =
        verticalRecords.empty() ? horizontalStartStation_ : verticalRecords.front().station;
  } else if (!verticalRecords.empty()) {
    horizontalStartStation_ = verticalStartStation_ = verticalRecords.front().station;
    std::size_t i = 0;
    while (i < verticalRecords.size() && stationFrom - kStationSlack > verticalRecords[i].station)
      ++i;
    if (i < verticalRecords.size()) {
      if (i > 0) --i;
      horizontalStartStation_ = verticalStartStation_ = verticalRecords[i].station;
    }
  }

  CreateAlignmentElement(alignmentName);
  if (withHorizontal) {
    // Rail data is taken only in mode 0, and only from the first stored entry.
    if (mode == 0 && !railwayStore_.empty())
      ApplyRailwayData(railwayStore_.begin()->second, &records);
    // cantMade is cleared so that Cant is attached only when this WriteCoordGeom call sets it.
    cantMade = false;
    if (!WriteCoordGeom(records)) return false;
    if (cantMade) AttachCant();
  }
  if (withVertical) {
    // Profile must exist before ProfAlign, because CreateProfAlignElement looks it up under
    // alignmentElement.
    CreateProfileElement();
    CreateProfAlignElement(alignmentName);
    WriteProfileElements(verticalRecords);
  }
  AttachAlignment(alignmentName, mode <= 0);
  return true;
}

// Every record becomes an element of internalAlignment_, window or not, so the projection covers
// the whole alignment. Only elements overlapping the window give boundary records: the first gives
// its start and end, each later one its end. So n elements give n+1 records, each carrying the
// radii and parameter of the element ending there.
void LandXmlImEx::BuildHorizontalRecords(std::vector<ElementRecord>* records,
                                         const std::string& name, RecordList* recordList,
                                         double stationFrom, double stationTo) {
  projection_.Clear();
  internalAlignment_.SlettAlleIListen(1);
  bool inWindow = false;
  RecordList::Record r{};
  // The walk also stops as soon as Current cannot deliver a record.
  for (bool more = recordList->First(); more && recordList->Current(&r);
       more = recordList->Next()) {
    auto* element = new CqPolyElement();
    element->ElementNumber(static_cast<int>(r[kNumber]));
    const DT_Punkt start(r[kStartX], r[kStartY], 0.0);
    const DT_Punkt end(r[kEndX], r[kEndY], 0.0);
    const DT_Double startRadius(r[kStartRadius]), endRadius(r[kEndRadius]);
    const DT_Double startStation(r[kStartStation]), endStation(r[kEndStation]);
    const DT_Double parameter(r[kParameter]);
    element->StartPoint(&start);
    element->EndPoint(&end);
    element->StartRadius(&startRadius);
    element->EndRadius(&endRadius);
    element->StartSTA(&startStation);
    element->EndSTA(&endStation);
    element->TransParameter(&parameter);
    // For example, radius 100 with a station span of 350 exceeds pi·100 ≈ 314.16, so CalcLength(2)
    // is used.
    element->CalcLength(1);
    // The plan length of an arc is its shorter arc; an arc longer than half
    // its circle keeps the longer one, or the projection would take the
    // other centre and turn its directions the wrong way.
    if (element->ElementType() == CqPolyElement::kArc &&
        std::fabs(r[kEndStation] - r[kStartStation]) >
            std::numbers::pi * std::fabs(r[kStartRadius]))
      element->CalcLength(2);
    internalAlignment_.AddElement(element);

    // The overlap test has 0.001 of slack. With stationFrom 100, an element ending at 99.9995 is
    // kept (100.0005 > 100), while one ending at 99.998 is skipped.
    if (!(r[kEndStation] + kStationSlack > stationFrom &&
          r[kStartStation] - kStationSlack < stationTo))
      continue;
    ElementRecord boundary;
    boundary.name = name;
    boundary.elementNumber = static_cast<int>(r[kNumber]);
    boundary.startRadius = r[kStartRadius];
    boundary.endRadius = r[kEndRadius];
    boundary.parameter = r[kParameter];
    if (!inWindow) {
      inWindow = true;
      boundary.x = r[kStartX];
      boundary.y = r[kStartY];
      boundary.station = r[kStartStation];
      records->push_back(boundary);
    }
    boundary.x = r[kEndX];
    boundary.y = r[kEndY];
    boundary.station = r[kEndStation];
    records->push_back(boundary);
  }
  // Stations and coordinates are recomputed only after all elements are added, and only then is
  // the projection built.
  internalAlignment_.ResetSTA(nullptr, 0, 1);
  internalAlignment_.MapCoord(0, 1);
  projection_.Build(&internalAlignment_);
}

void LandXmlImEx::BuildVerticalRecords(std::vector<VerticalRecord>* records,
                                       const std::string& name, Point3DList* pointList) {
  Point3DList::Record p{};
  for (bool more = pointList->First(); more && pointList->Current(&p); more = pointList->Next()) {
    VerticalRecord record;
    record.name = name;
    record.station = p[0];
    record.height = p[1];
    record.radius = p[2];
    records->push_back(record);
  }
}

// This makes Alignment the current parent and resets runningLength_. Because staStart is taken
// from horizontalStartStation_, the start stations must be chosen before this call. Trailing
// blanks of the name are trimmed.
void LandXmlImEx::CreateAlignmentElement(const std::string& name) {
  alignmentElement = document_.CreateElement("Alignment", namespaceAddress_.c_str());
  CString trimmed(name.c_str());
  trimmed.TrimRight();
  alignmentElement.SetAttribute("name", XmlText(static_cast<const char*>(trimmed)));
  coordGeomElement = document_.CreateElement("CoordGeom", namespaceAddress_.c_str());
  alignmentElement.AppendChild(coordGeomElement);
  currentParent = alignmentElement;
  SetNumberAttribute(alignmentElement, "staStart", horizontalStartStation_);
  runningLength_ = 0.0;
}

void LandXmlImEx::CreateProfileElement() {
  XmlNode profile = document_.CreateElement("Profile", namespaceAddress_.c_str());
  alignmentElement.AppendChild(profile);
  currentParent = profile;
  SetNumberAttribute(profile, "staStart", verticalStartStation_);
}

void LandXmlImEx::CreateProfAlignElement(const std::string& name) {
  profAlignElement = document_.CreateElement("ProfAlign", namespaceAddress_.c_str());
  profAlignElement.SetAttribute("name", XmlText(name));
  // When no Profile child is found, ProfAlign stays detached but still becomes the current parent.
  XmlNode profile = alignmentElement.SelectSingleNode("lx:Profile");
  if (!profile.IsNull()) profile.AppendChild(profAlignElement);
  currentParent = profAlignElement;
}

// u and v run from the vertex to its neighbours, and θ is the angle between them. The tangent
// length is r / tan(θ/2), scaled by each leg's horizontal share. Example: legs (-100, 0) and (100,
// 100) give cos -0.7071 and θ = 135°; r = 1000 gives T = 414.2 and a length of 414.2·(1 + 0.7071)
// = 707.1. Zero legs or a zero dot product give 0.
double LandXmlImEx::VerticalCurveLength(const VerticalRecord& prev, const VerticalRecord& cur,
                                        const VerticalRecord& next, double r) {
  const double us = prev.station - cur.station, uh = prev.height - cur.height;
  const double vs = next.station - cur.station, vh = next.height - cur.height;
  const double u = std::hypot(us, uh), v = std::hypot(vs, vh);
  const double dot = us * vs + uh * vh;
  if (u * v == 0.0 || dot == 0.0) return 0.0;
  const double cosine = std::clamp(dot / (u * v), -1.0, 1.0);
  const double tangent = r / std::tan(std::acos(cosine) / 2.0);
  return tangent * (std::fabs(us) / u + std::fabs(vs) / v);
}

// The first and last records are always PVIs. An interior record is a CircCurve when its radius
// exceeds 0.001 and its station lies strictly between its neighbours'. This returns false for no
// records and also for one record, which is still written.
bool LandXmlImEx::WriteProfileElements(const std::vector<VerticalRecord>& records) {
  auto write = [this](const VerticalRecord& record, bool curve, double length) {
    XmlNode element =
        document_.CreateElement(curve ? "CircCurve" : "PVI", namespaceAddress_.c_str());
    if (curve) {
      SetNumberAttribute(element, "length", length);
      SetNumberAttribute(element, "radius", record.radius);
    }
    const int decimals = precision_ < 0 ? 0 : precision_;
    // The text is "station height"; for example, precision 3 gives "120.000 45.250".
    element.AppendChild(document_.CreateTextNode(
        platform::FormatString("%.*f %.*f", decimals, record.station, decimals, record.height)));
    profAlignElement.AppendChild(element);
  };
  if (records.empty()) return false;
  write(records.front(), false, 0.0);
  if (records.size() == 1) return false;
  for (std::size_t i = 1; i + 1 < records.size(); ++i) {
    const VerticalRecord& prev = records[i - 1];
    const VerticalRecord& cur = records[i];
    const VerticalRecord& next = records[i + 1];
    if (std::fabs(cur.radius) > kVerticalRadiusMin && prev.station < cur.station &&
        cur.station < next.station)
      write(cur, true, std::fabs(VerticalCurveLength(prev, cur, next, cur.radius)));
    else
      write(cur, false, 0.0);
  }
  write(records.back(), false, 0.0);
  return true;
}

void LandXmlImEx::AttachCant() {
  if (alignmentElement.IsNull() || cantElement.IsNull()) return;
  alignmentElement.AppendChild(cantElement);
  // The handle is cleared so that a later call cannot append Cant a second time.
  cantElement = XmlNode();
}

// For each handle, this climbs to the topmost ancestor below the document node. A subtree not
// under the document is appended to the document element, or becomes the document element when
// there is none. A second handle in an already attached subtree then finds it in the tree and is
// skipped. All handles are cleared at the end.
void LandXmlImEx::ReleaseDetachedElements() {
  const XmlNode handles[] = {alignmentElement, coordGeomElement, profAlignElement, cantElement,
                             currentParent};
  for (XmlNode node : handles) {
    if (node.IsNull()) continue;
    while (!node.Parent().IsNull() && node.Parent().NodeType() != XmlNode::kDocument)
      node = node.Parent();
    if (!node.Parent().IsNull()) continue;  // in the tree
    XmlNode root = document_.DocumentElement();
    if (root.IsNull())
      document_.SetDocumentElement(node);
    else
      root.AppendChild(node);
  }
  alignmentElement = coordGeomElement = profAlignElement = cantElement = currentParent = XmlNode();
}

// Without a document element, the Alignment keeps its attributes but stays detached. A missing
// Alignments element is created and named from the last path component of the Project name, or
// left unnamed when that attribute is absent.
void LandXmlImEx::AttachAlignment(const std::string&, bool insertFirst) {
  SetNumberAttribute(alignmentElement, "length", runningLength_);
  SetNumberAttribute(alignmentElement, "staStart", horizontalStartStation_);
  XmlNode root = document_.DocumentElement();
  if (root.IsNull()) return;
  XmlNode alignments = root.SelectSingleNode(Select("Alignments").c_str());
  if (alignments.IsNull()) {
    std::string projectName;
    const XmlNode project = root.SelectSingleNode(Select("Project").c_str());
    if (!project.IsNull() && project.GetAttribute("name", &projectName))
      projectName = LastPathComponent(projectName);
    alignments = document_.CreateElement("Alignments", namespaceAddress_.c_str());
    alignments.SetAttribute("name", XmlText(projectName));
    root.AppendChild(alignments);
  }
  if (insertFirst && alignments.HasChildNodes())
    alignments.InsertBefore(alignmentElement, alignments.FirstChild());
  else
    alignments.AppendChild(alignmentElement);
}

// Control bytes below 0x20, other than tab, LF and CR, become '?', so "A\x01B" gives "A?B". Bytes
// of 0x80 and above are kept.
std::string LandXmlImEx::XmlText(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 && c != '\t' && c != '\n' && c != '\r') c = '?';
  }
  return out;
}
