#pragma once
// The host's document record: what the host hands to the save and load
// entry points. The host owns it; the exchange library reads and fills its
// members and never creates or frees one. The members stand in this order,
// and SpwImage stands at the very start, so that the record can be used as
// the list of the project file's lines.
#include <base/DT_Nodeliste.h>
#include <base/DT_Punkt.h>
#include <base/QS_LinjePaalegg.h>
#include <base/StrengListe.h>
#include <geometry/CqPolyLine.h>
#include <geometry/CqZOLK_Calculation.h>
#include <platform/cstring.h>
#include <survey/CqSporopPointList.h>

struct TrackDocument {
  // The number of view offset pairs.
  static constexpr int kOffsetViews = 5;

  StrengListe SpwImage;                // the project file's lines kept in memory
  CqSporopPointList MeasuredPoints;    // the points handed to the track-machine writers
  CqPolyLine InputAlignment;           // project file only
  CqPolyLine ResultAlignment;          // the horizontal alignment of the store writers
  CqZOLK_Calculation ZolkCalculation;  // the engine files' writer
  CqPolyLine PreviousAlignment;
  CqPolyLine PldAlignment;  // vertical elements: the vertex list is built from it
  CqPolyLine PldEditAlignment;
  QS_LinjePaalegg PldPoints;  // vertical points
  DT_Nodeliste GivenSpeeds;   // of DT_Punkt
  DT_Nodeliste RequirementPoints;
  // Calculated by, note, project name, section text, track number.
  CString ProjectText2;
  CString ProjectText3;
  CString ProjectText1;
  CString ProjectText4;
  CString ProjectText5;
  CqSporopPointList SplitPoints;
  int DivInt2 = 0;
  int DivInt3 = 0;
  int DivInt4 = 0;
  int DivInt11 = 0;
  int DivInt5 = 0;
  int DivInt7 = 0;
  int DivInt8 = 0;
  int DivInt6 = 0;
  int DivInt9 = 0;
  int DivInt10 = 0;
  double SectionFrom = 0.0;
  double SectionTo = 0.0;
  double DivReal1 = 0.0;
  double DivReal2 = 0.0;
  double DivReal3 = 0.0;
  double DivReal4 = 0.0;
  double DivReal5 = 0.0;
  double DivReal6 = 0.0;
  double DivReal7 = 0.0;
  double DivReal8 = 0.0;
  double DivReal10 = 0.0;
  double DivReal11 = 0.0;
  DT_Punkt DivPoint;
  double DivReal9 = 0.0;  // a GTD load stores the start station here too
  double DivReal12 = 0.0;
  double DivReal13 = 0.0;
  double DivReal14 = 0.0;
  double DivReal15 = 0.0;
  double DivReal16 = 0.0;
  double DivReal17 = 0.0;
  int DivInt1 = 0;
  int KofLoadFlag = 0;  // 1 while a KOF load runs
  double Gauge = 0.0;
  double CantBase = 0.0;
  double StartStation = 0.0;
  CString UserProfileFile;
  CString UserProfileText;
  int DivInt12 = 0;  // unit code of an imported LandXML point list
  CString RotationPoint;
  int OffsetView[kOffsetViews][2] = {};
};
