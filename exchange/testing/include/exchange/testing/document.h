#pragma once
// A track document built from a generated design, for the exchange tests,
// benchmarks and fuzz targets: the design's elements as the result
// alignment (with a cant on every curve), a profile along its grade with one
// vertical curve, the vertical elements made from that profile, the
// measured points of a survey of the design, the project texts, the section
// and the gauge. Every writer of a store accepts it.
#include <cmath>
#include <vector>

#include <base/DT_Double.h>
#include <base/DT_Punkt.h>
#include <exchange/TrackDocument.h>
#include <exchange/testing/track_document.h>
#include <survey/QS_LinjePaalegg2.h>
#include <survey/TierTabElementSporop.h>
#include <testsupport/survey_generator.h>

namespace exchange::testing {

// The cant of a curve of radius 1000 m, in millimetres, in proportion to the
// curvature.
inline constexpr double kCantAtRadius1000 = 100.0;
// The rise of the profile's middle vertex above the grade, and its curve.
inline constexpr double kCrestRise = 0.5;
inline constexpr double kCrestRadius = 20000.0;

inline double CantOf(double radius) {
  return radius == 0.0 ? 0.0 : kCantAtRadius1000 * 1000.0 / std::fabs(radius);
}

// The design's elements, with stations from its start station.
inline void AppendDesignElements(const testsupport::TrackDesign& design, CqPolyLine& alignment) {
  const std::vector<testsupport::DesignPoint> tangents = testsupport::DesignTangentPoints(design);
  for (std::size_t i = 0; i < design.elements.size(); ++i) {
    const testsupport::TrackElement& d = design.elements[i];
    const testsupport::DesignPoint& a = tangents[i];
    const testsupport::DesignPoint& b = tangents[i + 1];
    ElementSpec spec{a.station, b.station, a.x, a.y, b.x, b.y, d.start_radius, d.end_radius, 0.0};
    if (d.kind == testsupport::TrackElement::Kind::kClothoid) {
      // A^2 = R L, R the radius of the curved end.
      const double radius = d.start_radius != 0.0 ? d.start_radius : d.end_radius;
      spec.parameter = std::sqrt(std::fabs(radius) * d.length);
    }
    spec.startCant = CantOf(d.start_radius);
    spec.endCant = CantOf(d.end_radius);
    alignment.AddElement(NewTrackElement(spec, static_cast<int>(i) + 1));
  }
}

inline void FillDocument(TrackDocument& doc, const testsupport::TrackDesign& design,
                         const testsupport::SurveyOptions& survey) {
  AppendDesignElements(design, doc.ResultAlignment);
  const double first = design.start_station;
  const double length = design.Length();
  const auto height = [&](double along) { return design.start_z + design.grade * along; };
  doc.PldPoints.LeggTil(new DT_Punkt(first, height(0.0), 0.0));
  doc.PldPoints.LeggTil(
      new DT_Punkt(first + length / 2.0, height(length / 2.0) + kCrestRise, kCrestRadius));
  doc.PldPoints.LeggTil(new DT_Punkt(first + length, height(length), 0.0));
  QS_LinjePaalegg2 vertices(0.001);
  for (HovedObjekt* h = doc.PldPoints.AktiverForste(); h != nullptr;
       h = doc.PldPoints.AktiverNeste())
    vertices.LeggTil(new DT_Punkt(static_cast<DT_Punkt*>(h)));
  vertices.CreateVerticalElements(&doc.PldAlignment, 0);
  for (const testsupport::SurveyPoint& p : testsupport::GenerateSurvey(design, survey))
    doc.MeasuredPoints.LeggTil(new CqSporopPoint(p.x, p.y, p.z, "", ""));
  doc.ProjectText1 = "Project";
  doc.ProjectText2 = "Engineer";
  doc.ProjectText3 = "Note";
  doc.ProjectText4 = "Section";
  doc.ProjectText5 = "Track 1";
  doc.SectionFrom = first;
  doc.SectionTo = first + length;
  doc.Gauge = 1.435;
  doc.CantBase = 1.5;
}

}  // namespace exchange::testing
