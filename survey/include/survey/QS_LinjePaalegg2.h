#pragma once
// The survey model's vertical profile: the vertices of a vertical alignment
// (x the station, y the height, z the radius of the vertical curve at the
// vertex, 0 for none) with the conversions to and from the element form (an
// alignment of straights and arcs in the profile plane) and the profile as
// text lines.
#include <base/QS_LinjePaalegg.h>

class CqPolyLine;
class DT_Nodeliste;
class StrengListe;

class QS_LinjePaalegg2 : public QS_LinjePaalegg {
 public:
  // Line formats of CreateLines.
  static constexpr int kProfileText = 1;
  static constexpr int kElementTable = 2;

  explicit QS_LinjePaalegg2(double tolerance);
  ~QS_LinjePaalegg2() override;

  // The profile as text lines into out (emptied first): format 1 the
  // profile text, 2 the element table. 0 for another format, a profile
  // without vertices or overlapping vertical curves.
  virtual int CreateLines(StrengListe* out, int format);

  // Vertices from straights and arcs: the start, the tangents' crossing of
  // every curve (with its absolute radius, or with parabolic the radius of
  // its grades) and the end. 0 without an element of length.
  int BuildFromVertical(DT_Nodeliste* elements, int parabolic);
  // The vertices as straights and arcs into out (emptied first): a straight
  // between consecutive vertices, a curve of the radius at every vertex
  // that has one; with warn a message when a curve takes the whole
  // straight before it. 0 with fewer than two vertices or no output.
  int CreateVerticalElements(CqPolyLine* out, int warn);
  // Vertices at the start, at every crossing of consecutive straights (with
  // the radius of the last curve passed) and at the end. 0 without a
  // straight.
  int BuildFromGradeLines(DT_Nodeliste* elements);

  // Set from the constructor; nothing here reads them.
  double vertexTolerance[2];

 private:
  // Order non-zero: ascending stations; 0: descending. Equal stations never
  // swap, so that Sorter ends.
  int SorterObj(HovedObjekt* a, HovedObjekt* b, int order) override;
};
