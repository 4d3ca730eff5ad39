// Railex with a document of the host's own: the host fills the document
// record with project texts, a short alignment of tier-table elements with
// their cants, measured points and a profile, all built from the survey
// model it builds in (Tessmar::survey_model); saves it as a project file
// and as the KESO files; loads the project file into a second document and
// finds there what it saved.
#include <base/DT_Double.h>
#include <base/DT_Nodeliste.h>
#include <base/DT_Punkt.h>
#include <exchange/Keso.h>
#include <exchange/Railex.h>
#include <exchange/TrackDocument.h>
#include <geometry/CqPolyElement.h>
#include <geometry/CqPolyLine.h>
#include <platform/cfile.h>
#include <survey/CqSporopPoint.h>
#include <survey/TierTabElementSporop.h>

#include <cmath>
#include <string>

#include "check.h"

namespace {

// The files hold stations, coordinates and radii to four decimals or more.
constexpr double kTolerance = 1e-4;

struct ElementValues {
  double startStation, endStation;
  double startX, startY, endX, endY;
  double radius;  // positive: centre right of the direction of travel
  double startCant, endCant;
};

// A straight of 100 m along x (the northing), then an arc of radius 500 m
// turning right, clockwise towards +y (the easting), over 100 m: a curve
// with a cant of 80 mm.
constexpr double kRadius = 500.0;
constexpr double kArcAngle = 100.0 / kRadius;
const double kArcEndX = 100.0 + kRadius * std::sin(kArcAngle);
const double kArcEndY = kRadius - kRadius * std::cos(kArcAngle);
const ElementValues kElements[] = {
    {0.0, 100.0, 0.0, 0.0, 100.0, 0.0, 0.0, 0.0, 0.0},
    {100.0, 200.0, 100.0, 0.0, kArcEndX, kArcEndY, kRadius, 80.0, 80.0},
};
const char* const kTexts[] = {"Outside line", "Outside engineer", "Saved from outside", "Section 7",
                              "Track 2"};

bool Near(double a, double b) { return std::fabs(a - b) < kTolerance; }

TierTabElementSporop* NewElement(const ElementValues& v, int number) {
  auto* e = new TierTabElementSporop();
  const DT_Double s0(v.startStation), s1(v.endStation), r(v.radius);
  const DT_Double length(v.endStation - v.startStation);
  const DT_Punkt p0(v.startX, v.startY, 0.0), p1(v.endX, v.endY, 0.0);
  e->StartSTA(&s0);
  e->EndSTA(&s1);
  e->StartSTA2(&s0);
  e->EndSTA2(&s1);
  e->StartPoint(&p0);
  e->EndPoint(&p1);
  e->StartRadius(&r);
  e->EndRadius(&r);
  e->Length(&length);
  e->ElementNumber(number);
  e->startCant.Init(v.startCant);
  e->endCant.Init(v.endCant);
  return e;
}

void Fill(TrackDocument& doc) {
  CString* texts[] = {&doc.ProjectText1, &doc.ProjectText2, &doc.ProjectText3, &doc.ProjectText4,
                      &doc.ProjectText5};
  for (int i = 0; i < 5; ++i) *texts[i] = kTexts[i];
  int number = 1;
  for (const ElementValues& v : kElements) doc.ResultAlignment.AddElement(NewElement(v, number++));
  // Three measured points along the straight.
  for (int i = 0; i < 3; ++i)
    doc.MeasuredPoints.LeggTil(new CqSporopPoint(20.0 * i, 0.01 * i, 10.0 + 0.1 * i, "CL",
                                                 ("M" + std::to_string(i)).c_str()));
  // The profile: a grade with one vertex of radius 5000 m.
  doc.PldPoints.LeggTil(new DT_Punkt(0.0, 10.0, 0.0));
  doc.PldPoints.LeggTil(new DT_Punkt(100.0, 10.5, 5000.0));
  doc.PldPoints.LeggTil(new DT_Punkt(200.0, 10.2, 0.0));
  doc.SectionFrom = 0.0;
  doc.SectionTo = 200.0;
  doc.Gauge = 1.435;
  doc.CantBase = 1.5;
}

// The elements of alignment as the values the host gave; tierTable: each
// is a tier-table element with the cants given.
bool SameElements(CqPolyLine& alignment, bool tierTable) {
  if (alignment.GetCount() != 2) return false;
  const int kinds[] = {CqPolyElement::kStraight, CqPolyElement::kArc};
  int i = 0;
  for (CqPolyElement* e = alignment.ActivateHead(); e; e = alignment.ActivateNext(), ++i) {
    const ElementValues& v = kElements[i];
    if (e->ElementType() != kinds[i] || !Near(e->StartSTA()->Get(), v.startStation) ||
        !Near(e->EndSTA()->Get(), v.endStation) || !Near(e->StartPoint()->x(), v.startX) ||
        !Near(e->StartPoint()->y(), v.startY) || !Near(e->EndPoint()->x(), v.endX) ||
        !Near(e->EndPoint()->y(), v.endY) || !Near(e->StartRadius()->Get(), v.radius) ||
        !Near(e->EndRadius()->Get(), v.radius))
      return false;
    if (!tierTable) continue;
    TierTabElementSporop* t = TierTabElementSporop::From(e);
    if (!t || !Near(t->startCant.Get(), v.startCant) || !Near(t->endCant.Get(), v.endCant))
      return false;
  }
  return true;
}

bool SameTexts(TrackDocument& doc) {
  const CString* texts[] = {&doc.ProjectText1, &doc.ProjectText2, &doc.ProjectText3,
                            &doc.ProjectText4, &doc.ProjectText5};
  for (int i = 0; i < 5; ++i)
    if (!(*texts[i] == kTexts[i])) return false;
  return true;
}

// The measured points came back as the survey model's points, names and
// codes with them.
bool SameMeasuredPoints(TrackDocument& doc) {
  if (doc.MeasuredPoints.Antall() != 3) return false;
  int i = 0;
  for (HovedObjekt* o = doc.MeasuredPoints.AktiverForste(); o;
       o = doc.MeasuredPoints.AktiverNeste(), ++i) {
    auto* p = dynamic_cast<CqSporopPoint*>(o);
    if (!p || !Near(p->x(), 20.0 * i) || !Near(p->y(), 0.01 * i) || !Near(p->z(), 10.0 + 0.1 * i) ||
        !(p->name == ("M" + std::to_string(i)).c_str()) || !(p->code == "CL"))
      return false;
  }
  return true;
}

// A store through the host's plain file: the file, empty, is removed and
// each writer of the type writes a file of its own named after it.
void Save(TrackDocument& doc, const std::string& path, int type) {
  CFile file;
  Check(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite), "CFile::Open for a store");
  KelvaroSave(&file, &doc, type, 0, 0, 0);
  Check(!file.IsOpen(), "KelvaroSave closes the host's file");
}

}  // namespace

void UseDocument(const std::string& folder) {
  TrackDocument doc;
  Fill(doc);
  Check(SameElements(doc.ResultAlignment, true), "TrackDocument filled by the host");

  // The project file, loaded back into a document of its own.
  const std::string project = folder + "/document.SPW";
  Save(doc, project, railex::kFileSpw);
  TrackDocument back;
  CFile file;
  Check(file.Open(project.c_str(), CFile::modeRead), "KelvaroSave SPW wrote the project file");
  CArchive ar(&file, CArchive::load);
  Serialize(&ar, &back, railex::kFileSpw, 0, 0, 0);
  Check(!file.IsOpen(), "Serialize SPW closes the host's file");
  Check(SameTexts(back), "Serialize SPW: the project texts");
  Check(SameElements(back.ResultAlignment, true), "Serialize SPW: the alignment and its cants");
  Check(SameMeasuredPoints(back), "Serialize SPW: the measured points");
  Check(back.PldPoints.Antall() == 3, "Serialize SPW: the profile");
  Check(back.Gauge == doc.Gauge && back.CantBase == doc.CantBase,
        "Serialize SPW: the gauge and the cant base");

  // The KESO files: the alignment, the profile and the cants read back.
  const std::string keso = folder + "/document.TDT";
  Save(doc, keso, railex::kFileKeso);
  CString tdt(keso.c_str());
  CqPolyLine alignment(1);
  Check(railex_GetKesoTDT(tdt, &alignment) == 1 && SameElements(alignment, false),
        "KelvaroSave KESO: the TDT alignment");
  CString hdt((folder + "/document.HDT").c_str());
  DT_Nodeliste profile(1);
  Check(railex_GetKesoHDT(hdt, &profile) == 1 && profile.Antall() == 3,
        "KelvaroSave KESO: the HDT profile");
  // The cants of the loaded document from the UDT file alone.
  for (CqPolyElement* e = back.ResultAlignment.ActivateHead(); e;
       e = back.ResultAlignment.ActivateNext())
    if (TierTabElementSporop* t = TierTabElementSporop::From(e)) {
      t->startCant.Init(0.0);
      t->endCant.Init(0.0);
    }
  CString udt((folder + "/document.UDT").c_str());
  Check(railex_GetKesoUDT(udt, &back) == 1 && SameElements(back.ResultAlignment, true),
        "KelvaroSave KESO: the UDT cants");
}
