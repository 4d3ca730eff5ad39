// Cant between the LandXML Cant element and the cants of the horizontal
// elements (millimetres): read onto the elements of an imported alignment,
// written from the railway values of the export's boundary records.
#include <algorithm>
#include <cmath>

#include <geometry/CqPolyLine.h>
#include <survey/CqSporopElementList.h>
#include <survey/TierTabElementSporop.h>
#include <survey/TraceDebug.h>

#include "LandXmlImEx.h"

using platform::XmlNode;

namespace {

// An applied cant of at least this is millimetres; below it, metres.
constexpr double kMillimetreCantMin = 1.0;
// A station this little above the asked one still applies there.
constexpr double kStationAhead = 0.05;
// A gauge inside (-kGaugeMin, kGaugeMin) is not set: the standard is written.
constexpr double kGaugeMin = 0.01;
// AddCantStation stores this back into cantGauge when the gauge is unset, so every later station
// of the export sees it as set.
constexpr double kDefaultExportGauge = 1.5;
// Decimals of applied cant, cant deficiency and speed.
constexpr int kCantDecimals = 3;

}  // namespace

// Gauge, constant and rotation point are filled from the Cant element's attributes; its
// CantStation and SpeedStation children become records in file order, with every other child kind
// skipped. The records are not sorted here.
std::vector<CantStation> LandXmlImEx::ReadCantStations(XmlNode alignment, double factor, int scale,
                                                       double* gauge, double* constant,
                                                       std::string* rotationPoint) {
  std::vector<CantStation> stations;
  const XmlNode cant = alignment.SelectSingleNode(Select("Cant").c_str());
  if (!cant.IsNull()) {
    GetAttributeDouble(gauge, cant, "gauge");
    GetAttributeDouble(constant, cant, "appliedCantConstant");
    GetAttributeText(rotationPoint, cant, "rotationPoint");
  }
  std::vector<XmlNode> children;
  alignment.SelectNodes(Select("Cant/*").c_str(), &children);
  for (const XmlNode& child : children) {
    const std::string kind = ElementName(child);
    if (kind == "CantStation") {
      CantStation record;
      GetAttributeDouble(&record.station, child, "station");
      GetAttributeDouble(&record.appliedCant, child, "appliedCant");
      std::string text;
      if (GetAttributeText(&text, child, "adverse")) record.adverse = text == "true" || text == "1";
      // With scale set, the value is scaled by factor and taken as metres: 0.1 with factor 1 gives
      // 100. With scale 0, a value of 1 or more is already millimetres (95.4 gives 95), and a
      // smaller one is metres (0.125 gives 125).
      double& c = record.appliedCant;
      if (scale != 0)
        c = std::floor(c * factor * 1000.0 + 0.5);
      else if (c >= kMillimetreCantMin)
        c = std::floor(c + 0.5);
      else
        c = std::floor(c * 1000.0 + 0.5);
      GetAttributeDouble(&record.cantDeficiency, child, "cantDeficiency");
      GetAttributeDouble(&record.speed, child, "speed");
      std::string curvature;
      GetAttributeText(&curvature, child, "curvature");
      // A positive cant keeps its sign for cw curvature and turns negative for ccw; adverse turns
      // it back, so an adverse ccw cant ends positive and an adverse cw cant ends negative.
      if (curvature == "ccw") {
        record.clockwise = 0;
        c = -c;
        if (record.adverse && c < 0.0) c = -c;
      } else {
        record.clockwise = 1;
        if (record.adverse && c > 0.0) c = -c;
      }
      stations.push_back(record);
    } else if (kind == "SpeedStation") {
      CantStation record;
      GetAttributeDouble(&record.station, child, "station");
      GetAttributeDouble(&record.speed, child, "speed");
      stations.push_back(record);
    }
  }
  return stations;
}

// The binary search needs stations in ascending order. Of stations 0, 100 and 200, asking for
// 99.97 gives 100 (only 0.03 ahead), asking for 100.03 or 150 gives 100, asking for -5 gives 0 and
// asking for 250 gives 200. An empty list yields a fresh record at the asked station.
CantStation LandXmlImEx::FindCantStation(const std::vector<CantStation>& stations, double station) {
  if (stations.empty()) return CantStation(station, 0.0, 0.0, 0.0, 1, 0);
  const auto found =
      std::lower_bound(stations.begin(), stations.end(), station,
                       [](const CantStation& record, double s) { return record.station < s; });
  if (found == stations.end()) return stations.back();
  if (found == stations.begin()) return stations.front();
  return found->station - station < kStationAhead ? *found : *(found - 1);
}

void LandXmlImEx::ImportCant(XmlNode alignment, double factor, CqPolyLine* target) {
  if (target == nullptr) return;
  // Only an analysis element list carries gauge, constant and rotation
  // point; a Cant element without them leaves the list's own values.
  auto* list = dynamic_cast<CqSporopElementList*>(target);
  // The list's current values seed the read, so a Cant attribute that is absent leaves them as
  // they were. For a target that is not an analysis list, the values read are dropped.
  double gauge = list ? list->cantBase : 0.0;
  double constant = list ? list->equilibriumConstant : 0.0;
  std::string rotationPoint = list ? std::string(list->extraText2.c_str()) : std::string();
  std::vector<CantStation> stations =
      ReadCantStations(alignment, factor, 0, &gauge, &constant, &rotationPoint);
  if (list != nullptr) {
    list->cantBase = gauge;
    list->equilibriumConstant = constant;
    list->extraText2 = CString(rotationPoint.c_str());
  }
  // Without stations, the elements keep their cants.
  if (stations.empty()) {
    TraceDebug("\n[ImportCant] No cant stations found.");
    return;
  }
  TraceDebug("\n[ImportCant] CantStations:");
  for (const CantStation& s : stations)
    TraceDebug("[ImportCant] Current interval: STA=%10.3f OH=%4.0f S=%8.3f\n", s.station,
               s.appliedCant, s.speed);
  // The lookup needs ascending stations; stations of one value keep the
  // file's order.
  std::stable_sort(
      stations.begin(), stations.end(),
      [](const CantStation& a, const CantStation& b) { return a.station < b.station; });

  // Each element's start cant is the size of the record in force at its start station, and the
  // same value closes the previous element, so the cant is continuous across joints. The last
  // element's end cant is not set here, and the sign from curvature and adverse is dropped.
  TierTabElementSporop* previous = nullptr;
  for (HovedObjekt* node = target->AktiverForste(); node != nullptr;
       node = target->AktiverNeste()) {
    TierTabElementSporop* element = TierTabElementSporop::From(static_cast<CqPolyElement*>(node));
    if (element == nullptr) continue;
    const double cant =
        std::fabs(FindCantStation(stations, element->StartSTA()->Get()).appliedCant);
    element->startCant.Init(cant);
    element->calcStartCant.Init(cant);
    if (previous != nullptr) {
      previous->endCant.Init(cant);
      previous->calcEndCant.Init(cant);
    }
    previous = element;
  }
  TraceDebug("\n[ImportCant] pHorizontal:");
  for (HovedObjekt* node = target->AktiverForste(); node != nullptr;
       node = target->AktiverNeste()) {
    TierTabElementSporop* element = TierTabElementSporop::From(static_cast<CqPolyElement*>(node));
    if (element == nullptr) continue;
    TraceDebug("\n[ImportCant] Current element: STA=%10.3f H1=%6.1f H2=%6.1f h1=%6.1f h2=%6.1f",
               element->StartSTA()->Get(), element->calcStartCant.Get(), element->calcEndCant.Get(),
               element->startCant.Get(), element->endCant.Get());
  }
}

// ---- export ----

void LandXmlImEx::WriteCantStations(const std::vector<ElementRecord>& records) {
  // Each record goes through with millimetres 0, so its cants reach the CantStation element
  // without the division by 1000.
  for (const ElementRecord& record : records) WriteBoundaryCant(record, 0);
}

// A record whose end block has no values writes nothing. Otherwise it writes up to three stations:
// the start block at its own end offset, the old cant at a step, and the end block.
void LandXmlImEx::WriteBoundaryCant(const ElementRecord& record, int millimetres) {
  const ElementRailData& s = record.start;
  const ElementRailData& m = record.middle;
  const ElementRailData& e = record.end;
  if (!e.HasValues()) return;
  if (e.cantOffsetStart != 0.0 && s.HasValues() && s.cantOffsetEnd != 0.0)
    WriteCantStationFromBlock(s, record.station + s.cantOffsetEnd, millimetres);
  // The offset is the end block's start offset, otherwise the start block's end offset, skipping
  // zero and unset values; with neither it is 0.
  double offset = 0.0;
  if (e.cantOffsetStart != 0.0 && e.cantOffsetStart != kRailDataUnset)
    offset = e.cantOffsetStart;
  else if (s.cantOffsetEnd != 0.0 && s.cantOffsetEnd != kRailDataUnset)
    offset = s.cantOffsetEnd;
  // A change of cant with no transition on either side is a step written as two stations at one
  // place. For example, s.cant 80 and e.cant 120 at station 500 with offset 0 give 500 with 80,
  // then 500 with 120.
  if (s.cant != e.cant && e.transition == 0 && s.transition == 0 && s.HasValues()) {
    ElementRailData before = e;
    before.cant = s.cant;
    WriteCantStationFromBlock(before, record.station + offset, millimetres);
  }
  if (m.HasValues() || s.HasValues())
    WriteCantStationFromBlock(e, record.station + offset, millimetres);
  else
    WriteCantStationFromBlock(e, record.station + e.cantOffsetEnd, millimetres);
}

// Unset values are written as 0, and a zero deficiency or speed is then left out of the element.
void LandXmlImEx::WriteCantStationFromBlock(const ElementRailData& block, double station,
                                            int millimetres) {
  double cant = block.cant == kRailDataUnset ? 0.0 : block.cant;
  double deficiency = block.cantDeficiency == kRailDataUnset ? 0.0 : block.cantDeficiency;
  const double speed = block.speed == kRailDataUnset ? 0.0 : block.speed;
  if (millimetres != 0) {
    cant /= 1000.0;
    deficiency /= 1000.0;
  }
  AddCantStation(station, cant, deficiency, speed, block.clockwise != 0, block.transition != 0);
}

// The first station creates the Cant element, and cantMade keeps it to one. The sign of the cant
// is dropped because the direction goes into the curvature attribute.
void LandXmlImEx::AddCantStation(double station, double cant, double cantDeficiency, double speed,
                                 bool clockwise, bool transition) {
  if (cantGauge > -kGaugeMin && cantGauge < kGaugeMin) cantGauge = kDefaultExportGauge;
  if (!cantMade) {
    WriteCantElement("", cantGauge);
    cantMade = true;
  }
  WriteCantStationElement(station, std::fabs(cant), cantDeficiency, speed, clockwise, transition);
}

// Below version 1.1, no Cant element is made and cantMade is still set. Each later station then
// finds the element as it was and, when it is null, is dropped. An empty name takes the alignment
// element's name.
void LandXmlImEx::WriteCantElement(const std::string& name, double gauge) {
  // Cant is a LandXML 1.1 element.
  if (!(versionMinor_ > 0 || versionMajor_ > 1)) return;
  cantElement = document_.CreateElement("Cant", namespaceAddress_.c_str());
  std::string cantName = name;
  if (cantName.empty()) alignmentElement.GetAttribute("name", &cantName);
  cantElement.SetAttribute("name", cantName);
  SetNumberAttribute(cantElement, "gauge", gauge);
  cantElement.SetAttribute("rotationPoint", cantRotationPoint);
}

void LandXmlImEx::WriteCantStationElement(double station, double cant, double cantDeficiency,
                                          double speed, bool clockwise, bool transition) {
  // When no Cant element exists, the station is not written.
  if (cantElement.IsNull()) return;
  XmlNode element = document_.CreateElement("CantStation", namespaceAddress_.c_str());
  SetNumberAttribute(element, "station", station);
  // Whole millimetres, as the import rounds them: a value below 1 would
  // read back as metres.
  SetNumberAttribute(element, "appliedCant", std::floor(cant + 0.5), kCantDecimals);
  if (cantDeficiency != 0.0)
    SetNumberAttribute(element, "cantDeficiency", cantDeficiency, kCantDecimals);
  if (speed != 0.0) SetNumberAttribute(element, "speed", speed, kCantDecimals);
  element.SetAttribute("curvature", clockwise ? "cw" : "ccw");
  if (transition) element.SetAttribute("transitionType", "clothoid");
  cantElement.AppendChild(element);
}
