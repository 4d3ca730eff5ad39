// Survan: every plain export once, on small lists of the caller's own.
#include <analysis/Survan.h>
#include <base/B_Sirkel.h>
#include <base/DT_Double.h>
#include <base/DT_IntListe.h>
#include <base/DT_Nodeliste.h>
#include <base/DT_Punkt.h>
#include <geometry/CqPolyLine.h>
#include <geometry/CqZOLK_Calculation.h>

#include <cmath>
#include <string>

#include "check.h"

// Each check compares a result with numbers that follow from the lists built here; the calls
// without a Check only have to return. All four Show calls write to the one dump file under
// folder.
void UseAnalysis(const std::string& folder) {
  // Five points on a circle of radius 100 about (0, 100), and on a line.
  DT_Nodeliste arc(1), line(1), x(1), y(1);
  // Angles run from 0 to 0.4 rad, so the arc starts at the origin. line is y = 0.2x + 1, and y is
  // 3x + 2 over x = 0 to 4, so y runs 2, 5, 8, 11, 14.
  for (int i = 0; i < 5; ++i) {
    const double angle = 0.1 * i;
    arc.LeggTil(new DT_Punkt(100.0 * std::sin(angle), 100.0 - 100.0 * std::cos(angle), 0.0));
    line.LeggTil(new DT_Punkt(10.0 * i, 2.0 * i + 1.0, 0.0));
    x.LeggTil(new DT_Double(1.0 * i));
    y.LeggTil(new DT_Double(3.0 * i + 2.0));
  }
  B_Sirkel circle;
  Check(GetBestCircle(&arc, &circle) == 1, "GetBestCircle");
  double a = 0, b = 0, r = 0, sse = 0;
  // Since y is exactly 3x + 2, a must come out as the intercept 2 and b as the slope 3.
  RegrLists(&x, &y, &a, &b, &r, &sse, -1, -1);
  Check(std::fabs(a - 2.0) < 1e-9 && std::fabs(b - 3.0) < 1e-9, "RegrLists");
  RegrPoints(&line, &a, &b, &r, &sse, -1, -1);
  // line rises 2 for every 10 along x, a slope of 0.2.
  Check(std::fabs(b - 0.2) < 1e-9, "RegrPoints");
  double error = -1.0;
  // All five points of line lie on one line, so their largest offset from the chord of points 0 to
  // 4 is zero. The arc's points bulge off their chord, so its second largest offset is positive.
  Check(MaxPerpendicularError(&line, 0, 4, &error) == 1 && error < 1e-9, "MaxPerpendicularError");
  Check(secondMaxPerpendicularError(&arc, 0, 4, &error) == 1 && error > 0.0,
        "secondMaxPerpendicularError");
  // The last y value, 3 · 4 + 2.
  Check(GetMaxValue(&y) == 14.0, "GetMaxValue");
  DT_Nodeliste splits(1);
  GetMaxSlope(&x, &y, &splits, 1);
  DT_Double station(0.0);
  ActivatePointAtStation(&line, &station);
  DT_Nodeliste splitX(1), splitY(1);
  RemoveSplit(&splitX, &splitY, &x, &y);

  const std::string dump = folder + "/outside-dump.txt";
  ShowDoubleListe(&x, dump.c_str());
  DT_IntListe numbers(1);
  numbers.LeggTil(new DT_Int(3));
  ShowIntListe(&numbers, dump.c_str());
  ShowPointListe(&line, dump.c_str());
  ShowTwoDoubleLists(&x, &y, dump.c_str());

  // The element append and the engine run, on an empty alignment.
  CqPolyLine alignment(1);
  DT_Punkt start(0.0, 0.0, 0.0), end(100.0, 0.0, 0.0);
  // The element runs from (0, 0) to (100, 0), so the alignment must then hold exactly one element.
  CreateElementSP(1, &start, &end, 0.0, 0.0, 0, 0, &alignment, 1, 100.0, 0);
  Check(alignment.Antall() == 1, "CreateElementSP");
  CqZOLK_Calculation calculation(&alignment);
  DT_Nodeliste elements(1);
  CalculateZOLK(&alignment, &elements, &calculation, nullptr, 0);
}
