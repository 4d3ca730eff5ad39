#pragma once
// CqTrackout: the public face of the track machine export. One object holds
// what every export of one alignment needs (the output file name, five
// project texts and the section, a station range) and offers one Write...
// per output format: lift list (LFT), ALC, CSV track table, KOF records,
// WinALC geometry (GEO) and shift/lift (VER) files, the PELD profile file,
// the ZOLK engine files and the requirement report. Each Write... builds its
// writer for the one call and gives 1 (written) or 0 (failed, with the
// writer's negative code in the base library's error cell).
#include <base/DT_Double.h>
#include <base/DT_PointList.h>
#include <base/HovedObjekt.h>
#include <base/QS_LinjePaalegg.h>
#include <base/Streng.h>
#include <geometry/CqPolyLine.h>
#include <geometry/CqZOLK_Calculation.h>
#include <machine/Trackout.h>
#include <machine/trackout_export.h>

class TRACKOUT_API CqTrackout : public HovedObjekt {
 public:
  CqTrackout();
  CqTrackout(const CqTrackout& other);
  CqTrackout& operator=(const CqTrackout& other);
  ~CqTrackout() override;

  // 0 for NULL; else the name is copied, 1.
  int SetFilename(Streng* name);
  // 0 (nothing stored) when any is NULL; else all five are copied, 1.
  int SetProjectData(char* project, char* trackNumber, char* section, char* note,
                     char* calculatedBy);
  // Both values are stored at once; with ask the section dialog shows them
  // ("%.3f") and, after OK, the two texts as typed become the section.
  // 0 for a NULL value or a cancelled dialog.
  int SetSection(double* from, double* to, bool ask);

  // The last int of every Write... is not looked at. The alignment versions
  // give 0 and write nothing when one of their three pointers is NULL.
  int WriteLFT(CqPolyLine* alignment, QS_LinjePaalegg* profile, DT_PointList* points, int unused);
  int WriteLFT(CommonBlock* horizontal, VertDataCB* vertical, int unused);
  int WriteALC(CqPolyLine* alignment, QS_LinjePaalegg* profile, DT_PointList* points, int unused);
  // The ALC header only, after a message box naming the file.
  int WriteALC(CommonBlock* horizontal, VertDataCB* vertical, int unused);
  int WriteCSV(CqPolyLine* alignment, QS_LinjePaalegg* profile, DT_PointList* points, int unused);
  int WriteCSV(CommonBlock* horizontal, VertDataCB* vertical, int unused);
  int WriteKOF05(DT_PointList* measured, CqPolyLine* alignment, QS_LinjePaalegg* profile,
                 int pointCode, int unused);
  int WriteWinALC_GEO(CqPolyLine* alignment, QS_LinjePaalegg* profile, DT_PointList* points,
                      int unused);
  int WriteWinALC_VER(CqPolyLine* alignment, QS_LinjePaalegg* profile, DT_PointList* points,
                      int unused);
  // The PELD profile file; 0 for NULL or a file that could not be written
  // (code -4).
  int WritePELD(QS_LinjePaalegg* profile);
  // The calculation's input records under the file name and its report
  // lines beside it (".RES"); 0 for NULL or a file that could not be written
  // (code -4).
  int WriteZOLKFiles(CqZOLK_Calculation* calculation);
  // The report of the requirement set, written only when the set was read;
  // 1 written, else 0 with the reading's or the writing's code.
  int WriteREQ(int reqType, int unused);

  // The section, in metres along the alignment.
  double SectionStart() const { return m_sectionStart.Get(); }
  double SectionEnd() const { return m_sectionEnd.Get(); }

 private:
  // Hands the settings to the writers (in the library's own source).
  friend struct TrackoutWriterAccess;

  Streng m_fileName;
  Streng m_projectName;
  Streng m_trackNumber;
  Streng m_sectionText;
  Streng m_note;
  Streng m_calculatedBy;
  DT_Double m_sectionStart;
  DT_Double m_sectionEnd;
};
