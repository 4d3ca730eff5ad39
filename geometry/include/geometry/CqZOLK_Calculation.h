#pragma once
// CqZOLK_Calculation computes an alignment with the alignment calculation
// engine: it writes the alignment's elements as ZOLK input records, runs the
// engine in memory through the engine adapter, reads the computed elements
// back into an alignment and re-stations it. It also runs an existing input
// record file, writes any of its three record lists to a file, and keeps the
// segment types that say how firmly each element is given.
//
// Ownership of segment types: an element that carries a segment type owns
// it (its private datum with auto-delete set); the segment list only names
// the segment types of the held alignment's elements, in element order. So
// the alignment and the calculation may be destroyed in either order: the
// segment types go with their elements, and the calculation never deletes
// one that an element still refers to. The remembered segment list holds
// copies of its own.
#include <base/DT_Double.h>
#include <base/DT_Punkt.h>
#include <base/Filnavn.h>
#include <base/HovedObjekt.h>
#include <base/Streng.h>
#include <base/StrengListe.h>
#include <geometry/CqPolyElement.h>
#include <geometry/CqPolyLine.h>
#include <geometry/SegmentType.h>
#include <geometry/geoline_export.h>

class GEOLINE_API CqZOLK_Calculation : public HovedObjekt {
 public:
  // The engine takes at most this many elements.
  static constexpr int kMaxElements = 1000;
  // Lists of LagFil.
  enum ListKind { kInputList = 0, kReportList = 1, kResultList = 2 };

  explicit CqZOLK_Calculation(CqPolyLine* alignment = nullptr);
  CqZOLK_Calculation(const CqZOLK_Calculation&) = delete;
  CqZOLK_Calculation& operator=(const CqZOLK_Calculation&) = delete;
  ~CqZOLK_Calculation() override;

  // A given alignment becomes the held one (never owned); returns it.
  CqPolyLine* RefTiTab(CqPolyLine* alignment = nullptr);
  // Texts of records 90 to 93 and 01: a given text is copied in.
  Streng* Linje90(Streng* text = nullptr);
  Streng* Linje91(Streng* text = nullptr);
  Streng* Linje92(Streng* text = nullptr);
  Streng* Linje93(Streng* text = nullptr);
  Streng* Linje01(Streng* text = nullptr);
  StrengListe* zolkINN() { return &m_input; }
  StrengListe* zolkRES() { return &m_report; }
  StrengListe* zolkTIT() { return &m_results; }
  // The segment types of the held alignment's elements, in element order.
  StrengListe* SegmentListe();
  Filnavn* InnFilNavn(Streng* name = nullptr);
  Filnavn* ResFilNavn(Streng* name = nullptr);
  Filnavn* TitFilNavn(Streng* name = nullptr);

  // The name in the calculation's temporary folder (the setting TESMTMP,
  // joined with '\'); held in one string shared by all calls. NULL returns
  // that string unchanged.
  static Streng* TMP_FilNavn(Streng* name);
  static Streng* TMP_FilNavn(const char* name);
  // 1 when a file can be made in the temporary folder; else an error box, 0.
  int SjekkTesmTmp();
  // 1 when the alignment has at most 1000 elements.
  int SjekkMaxAntallElementer(CqPolyLine* alignment, int showMessage);

  // Calculates the alignment (written with its segment types); 1 good.
  int Beregn(CqPolyLine* alignment, int useSegments, int swapAxes, int showMessages,
             CqPolyLine* result);
  // Calculates the held alignment with the writer without segment types.
  int Beregn(int swapAxes, int endOpen, int showMessages, int useLastCode, int lastCode);
  // Runs the engine over zolkINN and reads the computed elements into the
  // result alignment (the held one when NULL); afterwards that alignment
  // holds exactly the computed elements. 0 leaves it untouched.
  int CalculateDLL(CqPolyLine* result);
  int BeregnVedInvoke(CqPolyLine* result, int ignored);
  // Runs an input record file; error codes 1 to 14 and 100.
  int CalculateZKB(CqPolyLine& alignment, Streng* file, int clearAlignment);
  // Writes one list to a file (through a temporary file renamed over it);
  // fails with code 3, the old file kept, when a result record holds a value
  // too wide for its element-table column.
  int LagFil(int list, Streng* name, int askOverwrite, int inTempFolder);
  // Writes the report lines to a file and hands it to the file viewer; 0.
  int VisFeilMeldinger(int ignored, int useResultName);

  // The ZOLK input records of the held alignment into zolkINN.
  int LagZOLKInn(int noSwap, int useSegments, int withTitles);
  int LagZOLK_Inn(int noSwap, int endOpen, int useLastCode, int lastCode, int withTitles);
  // The quarter point of an arc longer than half its circle, measured from
  // the element's start point, into point.
  int TilbaketrukketFastPkt(CqPolyElement* element, DT_Punkt* point, int noSwap);
  // Removes every blank and '-' at the end; then a '\n' with addNewline.
  void FjernSpaceOgMinusBakerst(Streng* line, int addNewline);
  // The clothoid parameter from a length and the radii at its ends.
  int Lengde2KlotParam(DT_Double* length, DT_Double* parameter, DT_Double* startRadius,
                       DT_Double* endRadius);
  int Lengde2KlotParam(DT_Double* length, DT_Double* parameter, CqPolyElement* element);
  int Lengde2KlotParam(CqPolyElement* element);

  // Segment types of the held alignment's elements.
  int OpprettSegmentListe(CqPolyLine* alignment);
  int OpprettSegmentListe(CqPolyElement* from, CqPolyLine* alignment);
  int OpprettSegmentListe(CqPolyElement* from, CqPolyElement* to, CqPolyLine* alignment);
  int SlettSegmentListe(CqPolyLine* alignment);
  int GetSegmentListeFraFil(Filnavn* file, CqPolyLine* alignment);
  int HuskSegmentListe(CqPolyLine* alignment);
  int LeggTilbakeSegmentListe(CqPolyLine* alignment, int deleteCurrent);

 private:
  void Hold(CqPolyLine* alignment) {
    if (alignment != nullptr) m_alignment = alignment;
  }

  CqPolyLine* m_alignment;
  StrengListe m_input;
  StrengListe m_report;
  StrengListe m_results;
  StrengListe m_segments;
  StrengListe m_remembered;
  Filnavn m_inputName;
  Filnavn m_resultName;
  Filnavn m_elementName;
  Streng m_line90;
  Streng m_line91;
  Streng m_line92;
  Streng m_line93;
  Streng m_line01;
};
