#pragma once
// Utilities on alignments and point lists: arcs replaced by chords, heights
// interpolated along a chain of elements, a point list thinned by chord
// deviation, a profile from 3D points, the difference of two directions as
// slopes, and the texts of the string resources.
class CqPolyLine;
class DT_Nodeliste;
class Streng;

namespace survey {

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
