#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <base/DT_Double.h>
#include <base/DT_Punkt.h>
#include <platform/numfmt.h>

#include "LandXmlExport.h"
#include "landxml_export_fixture.h"
#include "landxml_fixture.h"

using namespace landxmltest;
using platform::XmlNode;

namespace {

constexpr double kPi = std::numbers::pi;

// A document object ready for geometry elements.
struct Writer {
  Writer() {
    EXPECT_TRUE(object.CreateLandXmlDocument(false));
    object.CreateAlignmentElement("A");
  }
  std::vector<XmlNode> Elements() const { return object.coordGeomElement.ChildNodes(); }
  LandXmlImEx object;
};

std::string Attr(const XmlNode& element, const char* name) {
  std::string value = "(none)";
  element.GetAttribute(name, &value);
  return value;
}

std::string Child(const XmlNode& element, const char* name) {
  return element.SelectSingleNode((std::string("lx:") + name).c_str()).Text();
}

}  // namespace

TEST(LandXmlGeometry, ElementKinds) {
  const struct {
    const char* label;
    ElementRecord end;
    const char* kind;  // NULL: no element, the writer fails
  } cases[] = {
      {"parameter 0.0009, no radius", BoundaryRecord(10, 0, 10, 0, 0, 0.0009), "Line"},
      {"parameter just above 0.0009", BoundaryRecord(10, 0, 10, 0, 0, 0.00091), "Spiral"},
      // A curve of radius R1; its half chord lies within the tolerance of
      // the radius, so the centre is the chord's middle.
      {"radius 0.0009 at the start", BoundaryRecord(0.001, 0, 0.001, 0.0009, 0, 0), "Curve"},
      // A curve of radius R1 = 0, which has no centre.
      {"radius 0.0009 at the end", BoundaryRecord(0.001, 0, 0.001, 0, 0.0009, 0), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Writer w;
    EXPECT_EQ(w.object.WriteCoordGeom({BoundaryRecord(0, 0, 0), c.end}), c.kind != nullptr);
    const std::vector<XmlNode> elements = w.Elements();
    if (c.kind == nullptr) {
      EXPECT_TRUE(elements.empty());
      continue;
    }
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].NodeName(), c.kind);
    if (std::string(c.kind) == "Curve") {
      EXPECT_EQ(Child(elements[0], "Center"), "0.000500 0.000000");
      EXPECT_EQ(Attr(elements[0], "radius"), "0.000500");
    }
  }
}

// Fewer than two records give no element, but the cant writer still runs.
TEST(LandXmlGeometry, FewerThanTwoRecords) {
  Writer w;
  EXPECT_TRUE(w.object.WriteCoordGeom({}));
  ElementRecord only = BoundaryRecord(0, 0, 25);
  only.end.cant = 60;
  only.end.speed = 100;
  EXPECT_TRUE(w.object.WriteCoordGeom({only}));
  EXPECT_TRUE(w.Elements().empty());
  EXPECT_EQ(w.object.HorizontalStartStation(), 25.0);
  ASSERT_TRUE(w.object.cantMade);
  EXPECT_EQ(Attr(w.object.cantElement.FirstChild(), "appliedCant"), "60.000");
}

TEST(LandXmlGeometry, Lines) {
  const struct {
    double x0, y0, x1, y1;
    const char* dir;
  } cases[] = {{0, 0, 0, 10, "1.570796"},
               {10, 0, 0, 0, "3.141593"},
               {0, 0, 10, 0, "0.000000"},
               {0, 0, 0, -10, "4.712389"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dir);
    Writer w;
    ASSERT_TRUE(
        w.object.WriteCoordGeom({BoundaryRecord(c.x0, c.y0, 5), BoundaryRecord(c.x1, c.y1, 15)}));
    const XmlNode line = w.Elements().at(0);
    EXPECT_EQ(Attr(line, "dir"), c.dir);
    EXPECT_EQ(Attr(line, "length"), "10.000000");
    EXPECT_EQ(Attr(line, "staStart"), "5.000000");
    EXPECT_EQ(w.object.RunningLength(), 10.0);
  }
}

// Radius 100 over 400 m: more than half the circle, so the centre lies on
// the other side of the chord than for the short arc.
TEST(LandXmlGeometry, LargeArcCentre) {
  const double p1x = 100.0 * std::cos(4.0 - kPi / 2.0);
  const double p1y = 100.0 + 100.0 * std::sin(4.0 - kPi / 2.0);
  const struct {
    double radius, length;
    const char* centre;
    const char* rot;
  } cases[] = {
      {100, 400, "0.000000 100.000000", "cw"},
  };
  for (const auto& c : cases) {
    Writer w;
    ASSERT_TRUE(w.object.WriteCoordGeom(
        {BoundaryRecord(0, 0, 0), BoundaryRecord(p1x, p1y, c.length, c.radius, c.radius)}));
    const XmlNode curve = w.Elements().at(0);
    EXPECT_EQ(Child(curve, "Center"), c.centre);
    EXPECT_EQ(Attr(curve, "rot"), c.rot);
    EXPECT_EQ(Attr(curve, "length"), "400.000000");
    EXPECT_EQ(Attr(curve, "radius"), "100.000000");
  }
  // The same chord as a short arc of the same sense takes the other centre.
  GeoPoint centre(0, 0, 0.001);
  ASSERT_TRUE(ArcCentre(GeoPoint(0, 0, 0.001), GeoPoint(p1x, p1y, 0.001), 100, false, &centre));
  EXPECT_GT(std::hypot(centre.X(), centre.Y() - 100.0), 1.0);
  // Counter-clockwise mirrors the choice; radius 0 and a chord beyond the
  // diameter have none.
  ASSERT_TRUE(ArcCentre(GeoPoint(0, 0, 0.001), GeoPoint(p1x, -p1y, 0.001), -100, true, &centre));
  EXPECT_NEAR(centre.X(), 0.0, 1e-9);
  EXPECT_NEAR(centre.Y(), -100.0, 1e-9);
  EXPECT_FALSE(ArcCentre(GeoPoint(0, 0, 0.001), GeoPoint(10, 0, 0.001), 0, false, &centre));
  EXPECT_FALSE(ArcCentre(GeoPoint(0, 0, 0.001), GeoPoint(10, 0, 0.001), 4.99, false, &centre));
  // A half circle, to the tolerance, touches.
  EXPECT_TRUE(ArcCentre(GeoPoint(0, 0, 0.001), GeoPoint(10, 0, 0.001), 4.9995, false, &centre));
}

TEST(LandXmlGeometry, CurveWithoutCentreStopsTheExport) {
  Writer w;
  EXPECT_FALSE(
      w.object.WriteCoordGeom({BoundaryRecord(0, 0, 0), BoundaryRecord(20, 0, 20, 0, 0, 0, 1),
                               BoundaryRecord(40, 0, 40, 5, 5, 0, 2)}));
  EXPECT_NE(w.object.LastError().find("element 2"), std::string::npos) << w.object.LastError();
}

TEST(LandXmlGeometry, Spirals) {
  // From a straight heading north into radius 300 clockwise, A 150: 75 m,
  // tangent angle 0.125 at the end.
  double along = 0, across = 0;
  exchange::testing::ClothoidPoint(75.0, 150.0, &along, &across);
  {
    Writer w;
    ASSERT_TRUE(w.object.WriteCoordGeom(
        {BoundaryRecord(0, 0, 0), BoundaryRecord(along, across, 75, 0, 300, 150)}));
    const XmlNode spiral = w.Elements().at(0);
    EXPECT_EQ(Attr(spiral, "radiusStart"), "INF");
    EXPECT_EQ(Attr(spiral, "radiusEnd"), "300.000000");
    EXPECT_EQ(Attr(spiral, "constant"), "150.000000");
    EXPECT_EQ(Attr(spiral, "rot"), "cw");
    EXPECT_EQ(Attr(spiral, "spiType"), "clothoid");
    EXPECT_EQ(Attr(spiral, "length"), "75.000000");
    // The PI on the start tangent (y = 0), where the end tangent meets it.
    const std::string pi =
        platform::FormatString("%.6f %.6f", along - across / std::tan(0.125), 0.0);
    EXPECT_EQ(Child(spiral, "PI"), pi);
  }
  {  // Out of radius 300 counter-clockwise into a straight.
    Writer w;
    ASSERT_TRUE(w.object.WriteCoordGeom(
        {BoundaryRecord(0, 0, 0), BoundaryRecord(along, -across, 75, -300, 0, 150)}));
    const XmlNode spiral = w.Elements().at(0);
    EXPECT_EQ(Attr(spiral, "rot"), "ccw");
    EXPECT_EQ(Attr(spiral, "radiusStart"), "300.000000");
    EXPECT_EQ(Attr(spiral, "radiusEnd"), "INF");
  }
  {  // Equal radii at both ends give parallel tangents: the middle of the ends.
    Writer w;
    ASSERT_TRUE(w.object.WriteCoordGeom(
        {BoundaryRecord(0, 0, 0), BoundaryRecord(10, 4, 10.8, 300, 300, 150)}));
    EXPECT_EQ(Child(w.Elements().at(0), "PI"), "5.000000 2.000000");
  }
}

TEST(LandXmlGeometry, SeriesAndFits) {
  // tau = 0.125: the five-term series against the integral's value.
  double along = 0, across = 0;
  exchange::testing::ClothoidPoint(0.5, 1.0, &along, &across);
  EXPECT_NEAR(ClothoidX(0.125), along, 1e-12);
  EXPECT_NEAR(ClothoidY(0.125), across, 1e-12);
  const struct {
    double a, b, angle;
  } cases[] = {
      {1, 0, 2 * 3.141592654},           {1, 1, kPi / 4},      {0, 1, kPi / 2},
      {-1, 1, 3.141592654 - kPi / 4},    {-1, 0, 3.141592654}, {0, -1, 3 * 3.141592654 / 2},
      {1, -1, 2 * 3.141592654 - kPi / 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    EXPECT_DOUBLE_EQ(RotationAngle(c.a, c.b), c.angle);
  }
  // A rotation by 90 degrees, doubling and a shift.
  const double x[2] = {1, 1}, y[2] = {2, 4}, p[2] = {0, 1}, q[2] = {0, 0};
  const Similarity s = FitTwoPointSimilarity(x, y, p, q);
  EXPECT_NEAR(s.a, 0.0, 1e-12);
  EXPECT_NEAR(s.b, 2.0, 1e-12);
  EXPECT_NEAR(s.tx, 1.0, 1e-12);
  EXPECT_NEAR(s.ty, 2.0, 1e-12);
  GeoPoint out(0, 0, 0.001);
  EXPECT_FALSE(IntersectLines({0, 0, 1, 0}, {0, 1, 1, 1.0005}, &out));
  ASSERT_TRUE(IntersectLines({0, 0, 1, 0}, {3, -1, 3, 1}, &out));
  EXPECT_DOUBLE_EQ(out.X(), 3.0);
  EXPECT_DOUBLE_EQ(out.Y(), 0.0);
}

TEST(LandXmlGeometry, PointChildren) {
  Writer w;
  w.object.SetPrecision(2);
  XmlNode parent = w.object.coordGeomElement;
  w.object.WritePointChild("P", parent, GeoPoint(1.005, -2, 0.001));
  GeoPoint withZ(3, 4, 0.001);
  withZ.SetZ(5.5);
  w.object.WritePointChild("Q", parent, withZ);
  w.object.WritePointChild("R", parent, GeoPoint(INFINITY, 0, 0.001));
  GeoPoint infiniteZ(1, 1, 0.001);
  infiniteZ.SetZ(-INFINITY);
  w.object.WritePointChild("S", parent, infiniteZ);
  const std::vector<XmlNode> children = w.Elements();
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(children[0].Text(), platform::FormatString("%.2f -2.00", 1.005));
  EXPECT_EQ(children[1].Text(), "3.00 4.00 5.50");
}

// The tangent directions of the export are those of the walk over its
// internal alignment (x and y exchanged), at every element boundary and at
// points about it, or none where the walk has none.
TEST(LandXmlGeometry, ElementDirectionsAreTheInternalAlignmentsOwn) {
  TrackDocument document;
  std::vector<ElementSpec> specs;
  // The golden alignment three times over, each copy moved on and turned.
  for (int copy = 0; copy < 3; ++copy) {
    const double shift = copy * 300.0;
    for (ElementSpec s : GoldenElements()) {
      s.startStation += copy * 500.0;
      s.endStation += copy * 500.0;
      s.startX += shift;
      s.endX += shift;
      specs.push_back(s);
    }
  }
  AddElements(&document, specs);
  LandXmlImEx object;
  std::vector<std::string> horizontal, vertical;
  ASSERT_TRUE(object.BuildExportLines(&document, &horizontal, &vertical));
  RecordList recordList;
  Point3DList points;
  object.ParseExportLines(&horizontal, &vertical, nullptr, "A", &recordList, &points);
  std::vector<ElementRecord> records;
  object.BuildHorizontalRecords(&records, "A", &recordList, -1e6, 1e6);
  CqPolyLine& line = object.InternalAlignment();

  std::vector<GeoPoint> queries;
  for (const ElementRecord& r : records) queries.emplace_back(r.x, r.y, 0.001);
  std::mt19937 random(7);
  std::uniform_real_distribution<double> east(-150, 150), north(-50, 1100);
  for (int i = 0; i < 400; ++i) {
    const double e = east(random);
    queries.emplace_back(north(random), e, 0.001);
  }
  int answered = 0;
  for (const GeoPoint& q : queries) {
    SCOPED_TRACE(platform::FormatString("%.3f %.3f", q.X(), q.Y()));
    DT_Punkt walkPoint(q.Y(), q.X(), 0.0);
    DT_Double station(0), offset(0), theta(0);
    const int walked =
        line.StationAtPos(&walkPoint, &station, &offset, nullptr, &theta, nullptr, 0, 0);
    double dirStart = -1.0, dirEnd = -1.0;
    ASSERT_EQ(object.ElementDirections(q, q, &dirStart, &dirEnd), walked == 1);
    if (walked != 1) continue;
    ++answered;
    DT_Double expected(2.0 * kPi - (theta.Get() - kPi / 2.0));
    NormalizeAngle2Pi(&expected);
    EXPECT_EQ(dirStart, expected.Get());
    EXPECT_EQ(dirEnd, expected.Get());
  }
  EXPECT_GT(answered, 100);
}
