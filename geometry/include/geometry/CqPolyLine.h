#pragma once
// CqPolyLine: the horizontal alignment ("element table"), an ordered list of
// alignment elements with a cursor, plus what ties it to its source: the
// data-source attributes, origin and changed flags, the file it came from,
// the drawing handle and entity names, an init point, the map-coordinate
// flag and one attached object of the caller's. Other deliverables derive
// from this class, so the field order and the order of the virtual
// operations are kept as they are.
#include <cstdint>

#include <base/DT_Double.h>
#include <base/DT_Nodeliste.h>
#include <base/DT_Punkt.h>
#include <base/Streng.h>
#include <base/StrengListe.h>
#include <geometry/CqLirumData.h>
#include <geometry/CqPolyElement.h>
#include <geometry/geoline_export.h>

class AdsRealListe;
class CqResBuffer;
class DT_PointList;
class Filnavn;

class GEOLINE_API CqPolyLine : public DT_Nodeliste {
 public:
  // Origin flags (InitiatedFrom): the drawing, the data store, a file, a LIN
  // file.
  static constexpr int kFromDrawing = 2 | 4 | 8;
  static constexpr int kFromLirum = 16;
  static constexpr int kFromFile = 32;
  static constexpr int kFromLinFile = 64;
  // Error codes of the element-table writers: the file itself could not be
  // written (the old one stays); the table was written but its ZZZ heights
  // file, its SEG segments file or both side files were not.
  static constexpr int kFileNotWritten = 3;
  static constexpr int kHeightsFileNotWritten = 5;
  static constexpr int kSegmentsFileNotWritten = 6;
  static constexpr int kSideFilesNotWritten = 7;

  // autoDelete 1: the alignment owns its elements.
  explicit CqPolyLine(int autoDelete = 1);
  CqPolyLine(const CqPolyLine&) = delete;
  CqPolyLine& operator=(const CqPolyLine&) = delete;
  // Deletes the attached object, then (when it owns them) the elements.
  ~CqPolyLine() override;  // slot 0

  // 0 or 1 sets; any other value only reads.
  virtual int Changed(int value);  // slot 26
  // Non-zero flags replace the origin flags; the origin text goes to text.
  virtual int InitiatedFrom(Streng* text, int flags);  // slot 27
  // set non-zero: stores the name upper-cased and the origin 32 or 64 (a LIN
  // extension); set 0: hands the stored name out. 1 when from a file.
  virtual int InitiatedFromFile(Streng* name, int set);  // slot 28
  // The LIN file of the alignment; overwrite 0 asks before replacing a file.
  virtual int Make_LIN_File(Streng* name, int overwrite);            // slot 29
  virtual int GetStartEndStation(DT_Double* start, DT_Double* end);  // slot 30
  // The box of the element end points (an arc's bulge is not counted).
  virtual int GetMaxMinCoord(DT_Punkt* min, DT_Punkt* max);  // slot 31
  // Appends copies of the other's elements (move: the elements themselves,
  // leaving other empty), then renumbers and re-chains.
  virtual int Add(CqPolyLine* other, int move);  // slot 32
  // result NULL: moves second's elements to the end of this one; otherwise
  // result holds copies of both.
  virtual int Merge(CqPolyLine* second, CqPolyLine* result);  // slot 33
  // The elements that contain the stations (cut: trimmed to them).
  virtual int Copy(CqPolyLine* source, DT_Double* from, DT_Double* to, int cut,
                   int plainTransitions);  // slot 34
  // The elements from first to last (NULL: the ends), with the attributes.
  virtual int Copy(CqPolyLine* source, CqPolyElement* first, CqPolyElement* last,
                   int plainTransitions);  // slot 35
  // Keeps the part between the stations; a station no element takes gives
  // 0 with code 10 (start) or 20 (end) and changes nothing.
  virtual int Cut(DT_Double* from, DT_Double* to, int clearTransitions, int messages);  // slot 36
  // Reverses the order and every element; restation numbers and stations it
  // from where it began.
  virtual int Turn(int restation);  // slot 37
  // Gives a closed figure a fixed sense of rotation: wanted non-zero turns
  // it when its turn sum is positive, 0 when negative. 0 without a code when
  // the turn sum is 0.
  virtual int PolygonDirection(int wanted);  // slot 38
  // 1 when equal pairwise; the failing code is -1, -2 (counts differ) or the
  // index of the first pair that differs.
  virtual int Equal(CqPolyLine* other, int mode);  // slot 39
  // mode < 0: the element itself; otherwise the first element equal to it
  // by Equal(..., mode, 0.01, ...).
  virtual int DeleteElement(CqPolyElement* element, int mode);  // slot 40
  // Deletes the elements before (after) the recognised element; one the
  // list does not hold changes nothing (code -1).
  virtual void DeleteElementsTo(CqPolyElement* element, int mode);    // slot 41
  virtual void DeleteElementsFrom(CqPolyElement* element, int mode);  // slot 42
  // mode 1: no station span; 0: no length; other: end points coincide.
  virtual int DeleteElemWithZeroLength(int mode, double tolerance);  // slot 43
  // Appends the handle of from (or of this alignment) to the picked handles.
  virtual int StoreHandle(CqPolyLine* from);  // slot 44
  virtual int EkstremalVerdier(DT_Punkt* min, DT_Punkt* max) {
    return GetMaxMinCoord(min, max);
  }                                                                                   // slot 45
  virtual int LeggTilTiTab(CqPolyLine* other, int move) { return Add(other, move); }  // slot 46
  virtual int LeggSammenTiTab(CqPolyLine* second, CqPolyLine* result) {
    return Merge(second, result);
  }  // slot 47
  virtual int KopierTiTab(CqPolyLine* source, DT_Double* from, DT_Double* to, int cut,
                          int plainTransitions) {
    return Copy(source, from, to, cut, plainTransitions);
  }  // slot 48
  virtual int KopierTiTab(CqPolyLine* source, CqPolyElement* first, CqPolyElement* last,
                          int plainTransitions) {
    return Copy(source, first, last, plainTransitions);
  }  // slot 49
  virtual int KlippTiTab(DT_Double* from, DT_Double* to, int clearTransitions, int messages) {
    return Cut(from, to, clearTransitions, messages);
  }  // slot 50
  virtual int SlettElement(CqPolyElement* element, int mode) {
    return DeleteElement(element, mode);
  }  // slot 51
  virtual int SlettTitElemMedLengdeNull(int mode, double tolerance) {
    return DeleteElemWithZeroLength(mode, tolerance);
  }                                                                // slot 52
  virtual int SnuTiTab(int restation) { return Turn(restation); }  // slot 53
  virtual void SlettElementeneFremTil(CqPolyElement* element, int mode) {
    DeleteElementsTo(element, mode);
  }  // slot 54
  virtual void SlettElementeneFra(CqPolyElement* element, int mode) {
    DeleteElementsFrom(element, mode);
  }  // slot 55

  CqLirumData* LirumData() { return &m_lirumData; }
  // A given object is attached and owned; NULL with clear detaches the
  // attached one without deleting it.
  HovedObjekt* PrivateData(HovedObjekt* object = nullptr, int clear = 0);

  // Navigation. Every member but GetCount, GetNext, GetPriv and GetIndex
  // records the element it returns as the current element.
  int GetCount() const { return Antall(); }
  CqPolyElement* HeadElem();
  CqPolyElement* TailElem();
  CqPolyElement* ActiveElem();
  CqPolyElement* PrivElem();
  CqPolyElement* NextElem();
  CqPolyElement* ActivateHead();
  CqPolyElement* ActivateTail();
  CqPolyElement* ActivateNext();
  CqPolyElement* ActivatePrev();
  CqPolyElement* ActivateElem(CqPolyElement* element);
  // The first element with the number.
  CqPolyElement* ActivateElem(int number);
  // The first element that contains the station (within about 1e-8).
  CqPolyElement* ActivateElem(DT_Double* station);
  // By the shortest walk from the cursor, or from the first with fromFirst.
  CqPolyElement* ActivateIndex(int index, int fromFirst);
  // *element := the active element, then one step; -1 NULL, -2 off the list.
  int GetNext(CqPolyElement** element);
  int GetPriv(CqPolyElement** element);
  int GetIndex(CqPolyElement** element, int index);

  // Swaps x and y of every element and toggles the map-coordinate flag.
  int SubstituteXYCoord();
  int LinesOnly();
  int ArcsOnly();
  int GetHandle(Streng* handle);
  int SetHandle(Streng* handle);
  int GetInitPoint(DT_Punkt* point);
  int SetInitPoint(DT_Punkt* point);
  int SetEntName(int32_t first[2], int32_t second[2]);
  int EntityName(int32_t first[2], int32_t second[2]);
  int ResetPickedHandles();
  int PickedHandles(StrengListe** list);
  int AddElement(CqPolyElement* element);
  // A new element from two TIT lines, appended whatever its reading gave.
  int AddNewElement(Streng* line1, Streng* line2);
  // Two strings of type 5005 per element (record code 10 with fixedFormat,
  // else 11); append 0 frees the chain first. Fails with code 2, adding
  // nothing, when an element's values cannot be written in the layout.
  int PLine2ResBuff(CqResBuffer* buffer, int append, int fixedFormat);
  int ResBuff2PLine(CqResBuffer* buffer, int append);

  // Stationing and projection.
  int PosAtStation(DT_Punkt* point, DT_Double* direction, DT_Double* station, DT_Double* offset,
                   CqPolyElement** element, int fromActive);
  int StationAtPos(DT_Punkt* point, DT_Double* station, DT_Double* offset, DT_Punkt* foot,
                   DT_Double* direction, CqPolyElement** element, int fromActive, int firstHit);
  int TangentAngleAtPos(DT_Punkt* point, DT_Double* direction);
  // The sum of the elements' stored lengths.
  DT_Double* GetLength();
  // Re-chains the stations from start (NULL: the first element's start).
  void ResetSTA(DT_Double* start, int useChord, int direction);
  void ResetElemNumbers(int first, int step, int separate);
  void SetElemNumbersTo0();
  int InitElemDataAs0(CqPolyElement* element);
  // The element the point projects onto best; the point becomes the foot.
  CqPolyElement* GetNearestElem(DT_Punkt* point, DT_Double* direction, DT_Double* station);
  // 1 when second lies later in the list than first.
  int IsNextElem(CqPolyElement* first, CqPolyElement* second, int mode);

  // Transitions. MapCoord(0, 1) goes to the calculation state (transitions as
  // arc pieces, x and y exchanged), MapCoord(1, 1) back; convert 0 only sets
  // the flag, a state other than 0 and 1 only reads it.
  int MapCoord(int state, int convert);
  // Transitions to arc pieces and back, coordinates and flag untouched.
  int TransCurves2Arcs();
  int Arcs2TransCurves();
  // 1 when an element is a transition (smallParameterOnly: with a parameter
  // of at most 1), or with withPieces an arc piece.
  int PLineWithTransCurves(int smallParameterOnly, int withPieces);
  // 1 when a transition or piece lies between the stations (NULL: the ends).
  int TransCurveBetween(DT_Double* from, DT_Double* to);
  int TransCurveBetween(double from, double to);
  // The smallest parameter of a transition between the radii.
  int CalcTransCurveParam(DT_Double* a, double r1, double r2);
  // factor := sqrt(|a| / |b|), reciprocal := 1 / factor (0 for 0).
  int CalcTurningTransCurveParam(double a, double b, DT_Double* factor, DT_Double* reciprocal);
  // The transition from the end of previous to the start of next: 1; a
  // reverse curve gives two, meeting at curvature 0: 2.
  int InitTransitionElement(CqPolyElement* previous, CqPolyElement* next, CqPolyElement* transition,
                            CqPolyElement* second);
  // Inserts a transition into every gap of more than 1 mm; the count.
  int InsertTransitionCurves();
  int Klotoider2Buer();
  int Buer2Klotoider();

  // count blank elements numbered from 1.
  int CreateElements(int count);

  // Heights. SetZ gives the end points in the station range the height;
  // InterpolateZ interpolates between the heights at the range's ends.
  int SetZ(double z, DT_Double* from, DT_Double* to);
  int SetZ(double z, CqPolyElement* first, CqPolyElement* last);
  int SetZ(double z, int firstIndex, int lastIndex);
  int InterpolateZ(DT_Double* from, DT_Double* to, DT_Double* zFrom, DT_Double* zTo);
  int InterpolateZ(CqPolyElement* first, CqPolyElement* last);
  int InterpolateZ(int firstIndex, int lastIndex);
  int InterpolateZ();
  // Each element's init point becomes its start point (atEnd: end point).
  void SetInitPoints(int atEnd);

  // Element-table files (TIT, INH, LIN, LI, DAT with the SEG and ZZZ side
  // files). A reader fills target (NULL: this alignment), emptied first unless
  // appending, and changes nothing when it fails; a NULL name or ask non-zero
  // asks for the file.
  int InitFrom_TXT_File(Filnavn* name, int ask, int append);
  int InitFrom_TIT_File(Filnavn* name, int ask, int append, CqPolyLine* target);
  int InitFrom_LIN_File(Filnavn* name, int ask, int append, CqPolyLine* target);
  // The heights of the element end points from a ZZZ file.
  int GetZFromFile(Streng* name);
  // The layout follows the extension (TIT code 10, LIN, LI or DAT); every
  // writer replaces the file only when the whole file is written. An element
  // whose values cannot be written in the layout (not a number, too wide
  // for a code-10 column) fails the TIT, LI and DAT writers with code 2 (the
  // LIN writer with code 4), the old file kept. A file that cannot be
  // written fails with kFileNotWritten; a TIT side file that cannot be, with
  // the code that names it, the table written and the alignment not counted
  // as saved.
  int ExportToFile(Streng* name, int overwrite, int heights);
  int ExportToTIT11File(Streng* name, int overwrite, int heights);

  // The outside data store's exchange: does nothing here, 0.
  int InitFromLirum(Streng* name, HovedObjekt* store);
  int ExportToLirum(Streng* name, int a, int b, HovedObjekt* store);

  // Intersections. The element the point lies on (offset 0), or NULL.
  CqPolyElement* PointOnPolyLine(DT_Punkt* point, DT_Double* direction);
  // The line search: where the ray from point in direction (both ways:
  // the line) meets the straights and arcs, with the directions there;
  // stopEarly ends after the first element that gave exactly one point.
  int GetIntersections(DT_Punkt* point, DT_Double* direction, DT_PointList* points,
                       AdsRealListe* directions, int bothWays, int stopEarly);
  // Of the line search's points, the nearest to the point (ties: earlier).
  int GetNearestIntersection(DT_Punkt* point, DT_Double* direction, DT_Punkt* out,
                             DT_Double* outDirection, int bothWays, int stopEarly);
  int GetIntersection(CqPolyElement* first, CqPolyElement* second, DT_Punkt* point, int onBoth,
                      DT_Double* stationFirst, DT_Double* stationSecond);
  // The first element of this alignment that meets the element.
  int GetIntersection(CqPolyElement* element, DT_Punkt* point, int onBoth, DT_Double* stationHere,
                      DT_Double* stationElement, CqPolyElement** hit);
  // The first crossing with the other alignment, in the other's order.
  int GetIntersection(CqPolyLine* other, DT_Punkt* point, DT_Double* stationHere,
                      DT_Double* stationOther, CqPolyElement** hitHere, CqPolyElement** hitOther);
  // Every crossing with the other alignment (one per element of the other)
  // into the lists that are given; the first also into the first five.
  int GetIntersections(CqPolyLine* other, DT_Punkt* firstPoint, DT_Double* firstStationHere,
                       DT_Double* firstStationOther, CqPolyElement** firstHere,
                       CqPolyElement** firstOther, DT_PointList* points, AdsRealListe* stationsHere,
                       AdsRealListe* stationsOther);
  // The first pair of elements (i before j) that cross other than at a
  // shared joint.
  int GetSelfIntersection(CqPolyElement** first, CqPolyElement** second, DT_Punkt* point,
                          DT_Double* stationFirst, DT_Double* stationSecond);
  // The perpendicular from the station onto the other alignment.
  int DistFromSTA_PerpToPLine(DT_Double* station, CqPolyLine* other, B_Linje* segment,
                              DT_Double* stationOther, DT_Double* directionOther);

  // Offsets and transforms (positive distances to the right).
  int Offset(double distance);
  int OffsetAsLinesOnly(double distance);
  int Move(double distance, double direction);
  int IncreaseZ(double dz);
  // Through the host's point translation; sameAxisOrder 0 hands the host
  // the points with x and y exchanged.
  int TransformCoordinates(int fromSystem, int toSystem, int sameAxisOrder);

  // Alignments from points (radius tolerance in hundredths) and back.
  int InitFromPointList(DT_PointList* points, int straightsOnly, double radiusTolerance);
  int InitFromPointListTang(DT_PointList* points, double radiusTolerance);
  int PLine2PointList(DT_PointList* points);

  // Gaps and kinks at the joints: shown for the user to accept (1) or
  // reject (0), or handed back in the lists (0).
  int CheckTangentPointsAndContinuity(int showReport, int sameAxisOrder, double tolerance,
                                      DT_PointList* kinks, DT_PointList* gaps);
  // Merges neighbouring straights of one direction and arcs of one radius.
  int Filtration(double radiusTolerance);
  // 1 already picked, -1 added, 0 otherwise.
  int AlreadyPickedPolyLine(Streng* handle, int add);

  // An arc of the radius into every corner between two straights.
  int InsertArcBetweenLines(double radius);
  // Every arc and transition as chords of at most maxAngle; straights cut
  // into pieces of maxLength (0: whole).
  int Arcs2Lines(double maxAngle, double maxLength);
  // Halves every element longer than maxLength until none is; fails with
  // code 1, changing nothing, when that would make more than 9999999
  // elements (more than an element table can number).
  int SplitLinesLongerThan(double maxLength);

  // Norwegian names.
  int ByttAlleXogYKoordinater();
  int AddNyttElement(Streng* line1, Streng* line2);
  int PosRetnIProfilAvsett(DT_Punkt* point, DT_Double* direction, DT_Double* station,
                           DT_Double* offset, CqPolyElement** element, int fromActive);
  int ProfilAvsettIPos(DT_Punkt* point, DT_Double* station, DT_Double* offset, DT_Punkt* foot,
                       DT_Double* direction, CqPolyElement** element, int fromActive, int firstHit);
  int GetNeste(CqPolyElement** element);
  int GetForrige(CqPolyElement** element);
  DT_Double* Lengde();
  void SettNyKjeding(DT_Double* start, int useChord, int direction);
  void SettNyeElemNr(int first, int step, int separate);
  CqPolyElement* AktiverDenne(CqPolyElement* element);
  CqPolyElement* ElementMedElemNr(int number);
  CqPolyElement* ElementMedProfilNr(DT_Double* station);
  CqPolyElement* NaermesteElement(DT_Punkt* point, DT_Double* direction, DT_Double* station);
  CqPolyElement* etPktPaaTierTabellen(DT_Punkt* point, DT_Double* direction);
  int InitierFraFil(Filnavn* name, int ask, int append);
  // ask 0 replaces the file without asking; the alignment is not used.
  int TierTabellTilFil(Streng* name, int ask, int heights, CqPolyLine* unused);
  int InitFromLirum(Streng* name, HovedObjekt* store, int unused);
  int SaveToLirum(Streng* name, int a, int b, HovedObjekt* store, int unused);

 protected:
  CqLirumData m_lirumData;
  int32_t m_origin;
  int32_t m_changed;
  Streng m_fileName;
  DT_Double m_length;
  int32_t m_mapCoord;
  HovedObjekt* m_privateData;
  CqPolyElement* m_current;
  DT_Punkt m_initPoint;
  Streng m_handle;
  StrengListe m_pickedHandles;
  int32_t m_entityName[2][2];
};
