#pragma once
// Utilities on alignments and point lists: arcs replaced by chords, heights
// interpolated along a chain of elements, a point list thinned by chord
// deviation, a profile from 3D points, the difference of two directions as
// slopes, and the texts of the string resources.
class CqPolyElement;
class CqPolyLine;
class DT_Nodeliste;
class DT_Punkt;
class Streng;

namespace survey {

// The height of the profile (x the station, y the height) at the station:
// the first crossing of the vertical line from 1000 m below; 0 when none.
double ProfileHeightAt(double station, CqPolyLine* profile);
double ProfileHeightAtStation(double station, CqPolyLine* profile, int swap, int* found);
// z of every element end of the horizontal alignment from the profile at
// its station. 1; 0 for an empty alignment.
int SetHeightsFromProfile(CqPolyLine* horizontal, CqPolyLine* profile);
// The chords split where the profile's chord ends fall (within 1 m), and
// every chord end given the profile's height. 1 when anything changed.
int SplitAtProfilePoints(CqPolyLine* chords, CqPolyLine* profileChords, CqPolyLine* horizontal,
                         CqPolyLine* profile);
// out: the horizontal alignment as 3D chords carrying the profile's heights.
int Build3DChords(CqPolyLine* horizontal, CqPolyLine* profile, CqPolyLine* out, int swap,
                  double maxSagitta);
// The box of the elements first .. last (arcs as chords).
int ExtremeCoordinates(CqPolyLine* alignment, DT_Punkt* min, DT_Punkt* max, CqPolyElement* first,
                       CqPolyElement* last, int swap);
int ExtremeCoordinatesByIndex(CqPolyLine* alignment, DT_Punkt* min, DT_Punkt* max, int a, int b,
                              int swap);

// Every arc and transition halved until each piece turns less than maxAngle
// and bulges at most maxSagitta from its chord; then every element becomes
// a straight. 1 when an element was split.
int ArcsToChords(CqPolyLine* alignment, double maxSagitta, double maxAngle);
// The largest distance of points a + 1 .. b - 1 from the line through
// points a and b (indexes out of range are taken as the ends).
double MaxChordDeviation(DT_Nodeliste* points, int a, int b);
// Copies of the points that keep every stretch within tolerance of its
// chord, and (when given) their indexes as DT_Int. 1 when out holds points.
int ThinPoints(DT_Nodeliste* points, DT_Nodeliste* out, double tolerance, DT_Nodeliste* indexes);
// (plan distance from the first point, z, 0) for every point; 0 for fewer
// than two points.
int ProfileFromPoints(DT_Nodeliste* points, DT_Nodeliste* out);
// Heights of the joints of elements a .. b spread linearly by plan length
// between the start height of a and the end height of b.
int InterpolateHeights(CqPolyLine* alignment, int a, int b);
// The objects of the list in reverse order.
void ReverseListOrder(DT_Nodeliste* list);
// The module carries no string resources here: an empty text, and 0.
Streng* LoadResourceString(int id);
int LoadResourceStringInto(Streng* text, int id);
// |slope(angle2) - slope(angle1)| in per cent (a vertical slope 200 %).
double SlopeDifferencePercent(double angle1, double angle2);

}  // namespace survey
