// The LandXML import: CgPoints into the document's point map and from there
// into a point list; alignments (CoordGeom), their profiles (ProfAlign) and
// their cant into the caller's alignment and profile list.
#include <base/DT_Nodeliste.h>
#include <base/DT_Punkt.h>
#include <algorithm>
#include <cmath>
#include <numbers>

#include <exchange/LandXml.h>
#include <geometry/CqPolyLine.h>
#include <geometry/CqTransCurveOk.h>
#include <platform/msgbox.h>
#include <platform/numfmt.h>
#include <survey/CqSporopPoint.h>
#include <survey/CqSporopPointList.h>
#include <survey/TierTabElementSporop.h>

#include "LandXmlImEx.h"

using platform::XmlNode;

namespace {

// A length below this counts as not given: the curve's length is computed.
constexpr double kMinGivenLength = 0.0009;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr const char* kInfiniteRadius = "INF";
constexpr const char* kSpiralBoxCaption = "LandXML Import/Export";

// A new tier-table element with the fields every element kind sets.
TierTabElementSporop* NewElement(double station, double length, const GeoPoint& start,
                                 const GeoPoint& end, int number) {
  // Both station pairs get the same start and end values, the end station being the start station
  // plus the length, and both points are flattened to z = 0.
  auto* element = new TierTabElementSporop();
  const DT_Double startStation(station);
  const DT_Double endStation(station + length);
  const DT_Double elementLength(length);
  element->StartSTA(&startStation);
  element->StartSTA2(&startStation);
  const DT_Punkt startPoint(start.X(), start.Y(), 0.0);
  const DT_Punkt endPoint(end.X(), end.Y(), 0.0);
  element->StartPoint(&startPoint);
  element->EndPoint(&endPoint);
  element->EndSTA(&endStation);
  element->EndSTA2(&endStation);
  element->Length(&elementLength);
  element->ElementNumber(number);
  return element;
}

void SetRadii(TierTabElementSporop* element, double startRadius, double endRadius) {
  const DT_Double r1(startRadius);
  const DT_Double r2(endRadius);
  element->StartRadius(&r1);
  element->EndRadius(&r2);
}

// The angle of the point seen from the centre, counter-clockwise on the map
// (x is the northing, y the easting).
double MapAngle(const GeoPoint& centre, const GeoPoint& point) {
  // With x as northing, atan2 of the northing difference over the easting difference measures from
  // east; a point due north of the centre gives pi/2.
  return std::atan2(point.X() - centre.X(), point.Y() - centre.Y());
}

// std::fmod keeps the sign of the angle, so a negative result is lifted by a full turn: -pi/2
// becomes 3pi/2. An exact multiple of a turn folds to 0.
double FoldTurn(double angle) {
  angle = std::fmod(angle, kTwoPi);
  return angle < 0.0 ? angle + kTwoPi : angle;
}

}  // namespace

// ---- entries ----

int LandXmlImEx::ImportLandXmlAlignment(CString path, CqPolyLine* horizontal,
                                        DT_Nodeliste* vertical) {
  // Null targets are refused before anything is loaded. Otherwise 0 is returned whatever the load
  // did, and callers check Completed().
  if (horizontal == nullptr || vertical == nullptr) return -1;
  horizontalTarget_ = horizontal;
  verticalTarget_ = vertical;
  // The targets must be set first because the alignment readers write straight into them while the
  // file is read.
  LoadLandXml(path, true);
  return 0;
}

int LandXmlImEx::ImportLandXmlPoints(const CString& path, CqSporopPointList* pointList) {
  if (pointList == nullptr) return 0;
  // Clears targets left by an earlier alignment import on this object, so only the point map is
  // filled.
  horizontalTarget_ = nullptr;
  verticalTarget_ = nullptr;
  LoadLandXml(path, true);
  // Keys are code, separator, name, as built in ReadCgPointElements. A key without a separator
  // becomes the code alone. A key starting with the separator (empty code) leaves both code and
  // name unset.
  for (const auto& [key, point] : cgPoints_) {
    auto* p = new CqSporopPoint();
    // A point without a third coordinate gets height 0.
    p->Init(point.X(), point.Y(), point.HasZ() ? point.Z() : 0.0);
    const size_t separator = key.find(kKeySeparator);
    if (separator == std::string::npos) {
      p->code = CString(key.c_str());
    } else if (separator > 0) {
      p->code = CString(key.substr(0, separator).c_str());
      p->name = CString(key.substr(separator + 1).c_str());
    }
    pointList->LeggTil(p);
  }
  // Both feet leave the points in feet.
  const double unit = ConvertLinear(1.0);
  // Point coordinates are never passed through ConvertLinear, so the list is tagged with the
  // file's own unit. The comparison is exact, so only these exact factors mark feet.
  pointList->units = unit == 0.3048 || unit == kUSSurveyFootMetres
                         ? CqSporopPointList::kUnitsFeet
                         : CqSporopPointList::kUnitsMetres;
  return 1;
}

void LandXmlImEx::CopyCgPoints(std::map<std::string, GeoPoint>* map) const {
  // Replaces the caller's whole map with a copy of the points read.
  if (map != nullptr) *map = cgPoints_;
}

extern "C" int railex_GetLandXMLAlignment(CString& path, CqPolyLine* horizontal,
                                          DT_Nodeliste* vertical) {
  // The document is local, so everything it read is dropped on return. 1 means the import was
  // accepted and the document reports completion.
  LandXmlImEx document;
  const int result = document.ImportLandXmlAlignment(path, horizontal, vertical);
  return result == 0 && document.Completed() ? 1 : 0;
}

// ---- points ----

bool LandXmlImEx::ReadCgPoints(XmlNode root) {
  std::vector<XmlNode> groups;
  // Returns false only when the selection fails. The results of the per-group reads are ignored.
  if (!root.SelectNodes(Select("CgPoints").c_str(), &groups)) return false;
  for (const XmlNode& group : groups) {
    // The points of a named group are not the survey's.
    if (group.NodeType() == XmlNode::kElement && !group.HasAttribute("name"))
      ReadCgPointElements(group);
  }
  return true;
}

bool LandXmlImEx::ReadCgPointElements(XmlNode cgPoints) {
  std::vector<XmlNode> points;
  if (!cgPoints.SelectNodes(Select("CgPoint").c_str(), &points)) return false;
  for (const XmlNode& node : points) {
    std::string name;
    // A CgPoint without a name is skipped. A missing code leaves the key starting with the
    // separator.
    if (!GetAttributeText(&name, node, "name")) continue;
    std::string key;
    GetAttributeText(&key, node, "code");
    key += kKeySeparator;
    key += name;
    // A later point with the same code and name replaces the earlier one. Because points are
    // stored in document order, a pntRef can only resolve to a point stored before it.
    cgPoints_.insert_or_assign(key, ReadPoint(node));
  }
  return true;
}

GeoPoint LandXmlImEx::ReadPoint(XmlNode node) const {
  // A null node yields (0, 0) with no height.
  GeoPoint point(0.0, 0.0, kReadPointTolerance);
  if (!node.IsNull()) ReadPointText(node, &point);
  return point;
}

void LandXmlImEx::ReadPointText(XmlNode node, GeoPoint* point) const {
  double values[3] = {0.0, 0.0, 0.0};
  // Coordinates stay in file units. "5000.0 2000.0 12.5" sets x, y and z. Two numbers leave z
  // unset. Fewer than two fall back to the pntRef attribute, and without one the point stays as it
  // came in.
  const int count = platform::ScanDoubles(node.Text().c_str(), values, 3);
  if (count >= 2) {
    point->SetX(values[0]);
    point->SetY(values[1]);
    if (count == 3) point->SetZ(values[2]);
    return;
  }
  std::string reference;
  if (GetAttributeText(&reference, node, "pntRef")) LookupCgPoint(reference, point);
}

bool LandXmlImEx::LookupCgPoint(const std::string& key, GeoPoint* point) const {
  // The reference is first matched against the name part of each key, in the map's sorted key
  // order, so the smallest key sharing that name wins. Only then is it tried as a whole key.
  for (const auto& [storedKey, stored] : cgPoints_) {
    const size_t separator = storedKey.find(kKeySeparator);
    if (separator != std::string::npos &&
        storedKey.compare(separator + 1, std::string::npos, key) == 0) {
      *point = stored;
      return true;
    }
  }
  const auto found = cgPoints_.find(key);
  if (found == cgPoints_.end()) return false;
  *point = found->second;
  return true;
}

// ---- alignments ----

bool LandXmlImEx::ReadAlignments(XmlNode root) {
  std::vector<XmlNode> groups;
  // Selection results are not checked. The whole read stops at the first alignment that sets
  // aborted_.
  root.SelectNodes(Select("Alignments").c_str(), &groups);
  for (const XmlNode& group : groups) {
    std::vector<XmlNode> alignments;
    group.SelectNodes(Select("Alignment").c_str(), &alignments);
    for (const XmlNode& alignment : alignments) {
      ReadAlignment(alignment);
      if (aborted_) return false;
    }
  }
  return true;
}

bool LandXmlImEx::ReadAlignment(XmlNode alignment) {
  lastError_.clear();
  std::string name, lengthText, startText;
  // Name, length and staStart are all required. A missing one aborts the whole read, though the
  // length text is not used further.
  if (!GetAttributeText(&name, alignment, "name") ||
      !GetAttributeText(&lengthText, alignment, "length") ||
      !GetAttributeText(&startText, alignment, "staStart"))
    return Abort();
  // Both the plan and the profile start at the converted staStart.
  horizontalStartStation_ = verticalStartStation_ =
      ConvertLinear(platform::AtoF(startText.c_str()));

  const XmlNode coordGeom = alignment.SelectSingleNode(Select("CoordGeom").c_str());
  // An alignment without geometry returns false without aborting, so the next alignment is still
  // read.
  if (coordGeom.IsNull() || !coordGeom.HasChildNodes()) return false;
  bool ok = ReadCoordGeom(coordGeom);
  if (aborted_) return false;

  std::vector<XmlNode> profiles;
  alignment.SelectNodes(Select("Profile").c_str(), &profiles);
  for (const XmlNode& profile : profiles) {
    // Profiles are read only while everything so far succeeded. The first failing profile stops
    // the rest.
    if (!ok) break;
    ok = ReadProfAlign(profile);
    if (aborted_) return false;
  }
  // Cant is read even when the geometry or a profile failed, and its result does not change the
  // return value.
  if (!alignment.SelectSingleNode(Select("Cant").c_str()).IsNull())
    ReadAlignmentCant(name, alignment);
  return ok;
}

bool LandXmlImEx::ReadCoordGeom(XmlNode coordGeom) {
  // Where the next element starts when it carries no staStart. Each element advances it by its own
  // length.
  double running = horizontalStartStation_;
  int number = 1;
  const std::vector<XmlNode> children = coordGeom.ChildNodes();
  for (size_t i = 0; i < children.size(); ++i) {
    // Every child counts toward the number, comments and skipped kinds included. An element, a
    // comment, then an element are numbered 1 and 3.
    if (i > 0) ++number;
    const XmlNode element = children[i];
    if (element.NodeType() != XmlNode::kElement) continue;
    double station = 0.0;
    station = GetAttributeDouble(&station, element, "staStart") ? ConvertLinear(station) : running;
    const std::string kind = ElementName(element);

    if (kind == "Line") {
      const GeoPoint start = ReadPoint(element.SelectSingleNode(Select("Start").c_str()));
      const GeoPoint end = ReadPoint(element.SelectSingleNode(Select("End").c_str()));
      double length = 0.0;
      length = GetAttributeDouble(&length, element, "length") ? ConvertLinear(length)
                                                              : start.DistanceTo(end);
      horizontalTarget_->AddElement(NewElement(station, length, start, end, number));
      // The running station grows by the chord even when a length attribute gave the element a
      // different length.
      running += start.DistanceTo(end);
    } else if (kind == "Curve") {
      const XmlNode centreNode = element.SelectSingleNode(Select("Center").c_str());
      const GeoPoint start = ReadPoint(element.SelectSingleNode(Select("Start").c_str()));
      const GeoPoint centre = ReadPoint(centreNode);
      const GeoPoint end = ReadPoint(element.SelectSingleNode(Select("End").c_str()));
      std::string rotation;
      // A curve without a rotation aborts the whole read.
      if (!GetAttributeText(&rotation, element, "rot")) return Abort();
      double radius = 0.0;
      radius = GetAttributeDouble(&radius, element, "radius") ? ConvertLinear(radius)
                                                              : start.DistanceTo(centre);
      radius = RoundToDecimals(radius, precision_);
      const bool counterClockwise = rotation == "ccw";
      // Counter-clockwise curves are stored with a negative radius.
      if (counterClockwise && radius > 0.0) radius = -radius;
      double length = 0.0;
      if (GetAttributeDouble(&length, element, "length")) length = ConvertLinear(length);
      // A missing length or one below kMinGivenLength is computed, then rounded like the radius.
      if (length < kMinGivenLength) {
        const double r = std::fabs(radius);
        if (!centreNode.IsNull()) {
          // The sweep from start to end about the centre in the curve's
          // sense of rotation: an arc of more than half a turn keeps its
          // length.
          const double from = MapAngle(centre, start);
          const double to = MapAngle(centre, end);
          // Centre (0,0), start (100,0), end (0,100), which is north, then east: clockwise gives
          // pi/2 * 100 = 157.08, while counter-clockwise folds -pi/2 to 3pi/2 and gives 471.24.
          length = FoldTurn(counterClockwise ? to - from : from - to) * r;
        } else if (r > 0.0) {
          // Without a centre only the chord is known: the shorter arc.
          length = 2.0 * std::asin(std::min(1.0, start.DistanceTo(end) / (2.0 * r))) * r;
        } else {
          // Without a centre or a radius the curve is measured as its chord.
          length = start.DistanceTo(end);
        }
        length = RoundToDecimals(length, precision_);
      }
      running += length;
      TierTabElementSporop* arc = NewElement(station, length, start, end, number);
      SetRadii(arc, radius, radius);
      horizontalTarget_->AddElement(arc);
    } else if (kind == "Spiral") {
      const GeoPoint start = ReadPoint(element.SelectSingleNode(Select("Start").c_str()));
      const GeoPoint end = ReadPoint(element.SelectSingleNode(Select("End").c_str()));
      std::string lengthText, startText, endText, rotation, type;
      if (!GetAttributeText(&lengthText, element, "length") ||
          !GetAttributeText(&startText, element, "radiusStart") ||
          !GetAttributeText(&endText, element, "radiusEnd") ||
          !GetAttributeText(&rotation, element, "rot") ||
          !GetAttributeText(&type, element, "spiType"))
        return Abort();
      // Length, both radii, rotation and type are all required, or the read aborts.
      const double length = ConvertLinear(platform::AtoF(lengthText.c_str()));
      if (type != "clothoid") {
        const std::string text = "Spiral type \"" + type + "\" not supported";
        platform::MessageBox(text.c_str(), kSpiralBoxCaption, platform::MB_OK);
        // The spiral is dropped: it adds no element and does not advance the running station, but
        // it has used up its number.
        continue;
      }
      double r1, r2;
      if (startText == kInfiniteRadius) {
        // A radius of 0 stands for the infinite radius at the straight end.
        r1 = 0.0;
        r2 = RoundToDecimals(ConvertLinear(platform::AtoF(endText.c_str())), precision_);
      } else if (endText == kInfiniteRadius) {
        r2 = 0.0;
        r1 = ConvertLinear(platform::AtoF(startText.c_str()));
      } else {
        r1 = ConvertLinear(platform::AtoF(startText.c_str()));
        r2 = ConvertLinear(platform::AtoF(endText.c_str()));
      }
      // As with curves, counter-clockwise turns negate both radii.
      if (rotation == "ccw") {
        r1 = -r1;
        r2 = -r2;
      }
      TierTabElementSporop* spiral = NewElement(station, length, start, end, number);
      SetRadii(spiral, r1, r2);
      // Only an element that classifies itself as a transition gets a parameter, derived from both
      // radii and the length.
      if (spiral->ElementType() == CqPolyElement::kTransition) {
        CqTransCurveOk rules;
        const DT_Double parameter(rules.ParameterFromLength(r1, r2, length));
        spiral->TransParameter(&parameter);
      }
      running += length;
      horizontalTarget_->AddElement(spiral);
    } else if (kind == "IrregularLine" || kind == "Feature") {
      // These kinds are skipped but still use up a number.
      continue;
    } else if (kind == "Chain") {
      // Chains and unknown kinds stop the reader with an error text instead of Abort(). Profiles
      // are then skipped, but cant is still read.
      lastError_ = kErrorChain;
      readerStopped_ = true;
      return false;
    } else {
      lastError_ = kErrorUnknownElement + kind;
      readerStopped_ = true;
      return false;
    }
  }
  return true;
}

// Rounds half away from zero: 12.3456 to 2 decimals gives floor(1235.06) = 1235, which is 12.35,
// and -12.3456 gives -12.35.
double LandXmlImEx::RoundToDecimals(double value, int decimals) {
  const double p = std::pow(10.0, decimals);
  const double x = value * p;
  const double sign = x >= 0.0 ? 1.0 : -1.0;
  return std::floor(std::fabs(x) + 0.5) * sign / p;
}

// ---- profiles ----

bool LandXmlImEx::ReadProfAlign(XmlNode profile) {
  std::vector<XmlNode> profAligns;
  // Returns false only when no ProfAlign can be selected. Individual element failures are ignored,
  // and only an abort stops the loop.
  if (!profile.SelectNodes(Select("ProfAlign").c_str(), &profAligns)) return false;
  for (const XmlNode& profAlign : profAligns) {
    for (const XmlNode& child : profAlign.ChildNodes()) {
      if (child.NodeType() == XmlNode::kElement) ReadProfileElements(child);
      if (aborted_) return false;
    }
  }
  return true;
}

void LandXmlImEx::ReadStationElevation(XmlNode node, double* station, double* elevation) {
  // A null node leaves the outputs as they were. Text without numbers sets both outputs to 0.
  if (node.IsNull()) return;
  double values[3] = {0.0, 0.0, 0.0};
  platform::ScanDoubles(node.Text().c_str(), values, 3);
  *station = values[0];
  *elevation = values[1];
}

// Each profile element becomes a DT_Punkt of station, elevation and vertical curve radius. A PVI
// has radius 0. Unknown kinds, and a ParaCurve without both neighbours, add nothing.
bool LandXmlImEx::ReadProfileElements(XmlNode element) {
  if (verticalTarget_ == nullptr) return false;
  double station = 0.0, elevation = 0.0;
  ReadStationElevation(element, &station, &elevation);
  station = ConvertLinear(station);
  elevation = ConvertLinear(elevation);
  const std::string kind = ElementName(element);
  double radius = 0.0;
  if (kind == "PVI") {
    radius = 0.0;
  } else if (kind == "CircCurve") {
    std::string text;
    // A circular curve without a radius aborts the whole read.
    if (!GetAttributeText(&text, element, "radius")) return Abort();
    radius = ConvertLinear(platform::AtoF(text.c_str()));
  } else if (kind == "ParaCurve") {
    std::string text;
    if (!GetAttributeText(&text, element, "length")) return Abort();
    const double length = ConvertLinear(platform::AtoF(text.c_str()));
    const XmlNode previous = element.PreviousSibling();
    const XmlNode next = element.NextSibling();
    if (previous.IsNull() || next.IsNull()) return false;
    double s1 = 0.0, z1 = 0.0, s2 = 0.0, z2 = 0.0;
    ReadStationElevation(previous, &s1, &z1);
    ReadStationElevation(next, &s2, &z2);
    s1 = ConvertLinear(s1);
    z1 = ConvertLinear(z1);
    s2 = ConvertLinear(s2);
    z2 = ConvertLinear(z2);
    // Neighbours (0,100) and (200,101) around (100,102) with length 80 give g1 = 0.02, g2 = -0.01
    // and radius 80 / -0.03 = -2666.67, negative at a crest. Equal grades, or a neighbour at the
    // same station, give 0.
    const double g1 = station != s1 ? (elevation - z1) / (station - s1) : 0.0;
    const double g2 = s2 != station ? (z2 - elevation) / (s2 - station) : 0.0;
    radius = g2 != g1 ? length / (g2 - g1) : 0.0;
  } else {
    return false;
  }
  // Points are appended in document order, so the list follows the file's order of elements.
  verticalTarget_->LeggTil(new DT_Punkt(station, elevation, radius));
  return true;
}
