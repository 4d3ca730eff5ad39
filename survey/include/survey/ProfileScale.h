#pragma once
// A vertical profile (an alignment in the profile plane: x the station, y
// the height) drawn with its heights multiplied by a scale: vertical curves
// as chains of shorter elements whose radii follow the scaled picture, the
// heights and radii scaled and taken back, the profile sampled at regular
// stations, and the check that the elements run forwards.
class CqPolyElement;
class CqPolyLine;
class DT_Double;
class DT_Nodeliste;

namespace survey {

// The profile sampled every |step| from its start rounded down to its end
// rounded up: the point of the profile at each station (those outside give
// none), its height plus offset. 1; 0 for an empty profile, a step of 0 or
// not finite, or more than a million samples.
int SampleProfile(CqPolyLine* profile, DT_Nodeliste* points, double step, double offset, int swap);
// A vertical curve as circular arcs of the scaled picture (within tolerance)
// or as short pieces with scaled radii, into out. 1 converted (or copied
// when nothing is scaled); 0 for a straight, type 3 or a curve that cannot
// be converted. A scale of 0 is taken as 1 and written back.
int VerticalArcToArcs(CqPolyElement* element, CqPolyLine* out, DT_Double* scale, int parabolic,
                      double tolerance);
int VerticalArcToChords(CqPolyElement* element, CqPolyLine* out, DT_Double* scale, int parabolic);
// Every curve of source converted, the pieces joined to their neighbours,
// into target (NULL: source itself); *backwards tells whether an element
// now runs backwards. 1; 0 for an empty source.
int ConvertProfileElements(CqPolyLine* source, double scale, CqPolyLine* target, int* backwards,
                           int useArcs, double tolerance);
// Converted, then the heights scaled. 1.
int ProfileForDisplay(CqPolyLine* source, double scale, CqPolyLine* target, int* backwards,
                      int useArcs, double tolerance);

// value * scale (value / scale) for a scale above 0.00001, else the value.
double ScaleValue(double value, double scale);
double UnscaleValue(double value, double scale);
// The radius of the scaled picture: radius / scale, times chord / dx when
// dx > 0; a scale of 0 or 1 leaves it.
double ScaleRadius(double radius, double chord, double dx, double scale);
// Back from the picture: radius * scale / 1.1, divided by chord / dx when
// dx > 0, rounded towards zero to whole hundreds beyond +-100.
double UnscaleRadius(double radius, double chord, double dx, double scale);
// Both radii of a curve element unscaled; 0 for NULL, straights and type 3.
int UnscaleElementRadius(CqPolyElement* element, double scale);
// 1; 0 for a scale of 0. A scale of 1 changes nothing.
int UnscaleProfileRadii(CqPolyLine* profile, double scale);
// The heights of every element's end points scaled (1/scale: taken back).
// 1; 0 for an empty profile or a scale of 0. A scale of 1 changes nothing.
int ScaleProfileHeights(CqPolyLine* profile, double scale);
int UnscaleProfileHeights(CqPolyLine* profile, double scale);
// 1 when an element ends at least 0.0001 before its start or beyond the
// start of the next.
int HasBackwardElements(CqPolyLine* profile);
// Parabolic refits are never switched on: 0.
int CheckRefitOrder(CqPolyLine* profile, int swap);

}  // namespace survey
