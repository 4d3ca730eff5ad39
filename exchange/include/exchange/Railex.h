#pragma once
// The plain exports of the track data exchange that the host calls by name:
// the load and save dispatch, the file-type numbers and extensions, the process-wide point and
// feature-code lists, the centre line handed to and from the host, the sort
// statistics, the feature-code lists in the host's profile and the
// callbacks of numeric callers (every argument by pointer).
#include <exchange/railex_export.h>
#include <platform/cfile.h>
#include <platform/cstring.h>

class CqPolyLine;
class CqSporopPointList;
class DT_IntListe;
class DT_Nodeliste;
class Streng;
struct TrackDocument;

// File-type numbers shared by every entry point.
namespace railex {
enum FileType : int {
  kFileSpw = 1,
  kFileKof = 2,
  kFileLft = 3,
  kFileAlc = 4,
  kFileCsv = 5,
  kFileTit = 6,
  kFilePld = 7,
  kFileZkb = 8,
  kFileAll = 9,  // every type of a store; no match when a name is read
  kFilePxy = 10,
  kFileMic = 11,
  kFileTxt = 12,
  kFileLin = 13,
  kFileDat = 14,
  kFileGps = 15,
  kFileGeo = 16,
  kFileVer = 17,
  kFileSpo = 18,
  kFilePrf = 19,
  kFileGtd = 20,
  kFileTdt = 21,
  kFileHdt = 22,
  kFileUdt = 23,
  kFileKeso = 24,  // TDT, HDT and UDT together
  kFileXml = 25,
  kFileNone = 26,
  kFileDxf = 27,
  kFileGtdHeights = 28,  // a GTD file read with its heights
};
}  // namespace railex

extern "C" {

// The host's one door to every file type. In store mode (or KelvaroSave,
// on a plain file) the host's file is closed, removed when empty, and every
// writer of the type writes a file of its own named after it with the
// writer's extension: type 9 every writer but TXT and the line file, the
// track-machine files (LFT, ALC, CSV, GEO, VER) only with railwayMode; PXY,
// MIC, GPS and SPO are refused, as is a store without a document (the
// host's file left open, and the user's file that it would replace kept as
// it was when the host closes it with nothing written). A host file that
// cannot be closed whole is shown ("Write file failed" and its name), and
// the host's own Close of it returns false. In load mode the
// point files (KOF, PXY, MIC, GPS, GTD, XML) are appended to the point
// lists, an SPW file is read into the document. spwFlag: the project file
// is the document's SpwImage instead of the file; showCodeDialog: the
// feature-code dialog is shown when it is 1; Serialize keeps railwayMode
// as the dialog's picture selector.
RAILEX_API void Serialize(CArchive* ar, TrackDocument* doc, int type, unsigned char spwFlag,
                          unsigned char showCodeDialog, unsigned char railwayMode);
RAILEX_API void KelvaroSave(CFile* file, TrackDocument* doc, int type, unsigned char spwFlag,
                            unsigned char unused, unsigned char railwayMode);
// Lets the user pick a KOF file and loads it into the point lists, without
// a document. Always 0.
RAILEX_API int railex_LoadFile();

// The extension of a type (upper case, three letters; with withDot a "."
// before it); false and an empty text for a type without one.
RAILEX_API bool GetFileExtFromFileType(int type, CString& ext, bool withDot);
// The type of a path by its extension; 9 and false when no type has it.
RAILEX_API bool GetFileTypeFromFileExt(CString& path, int* type);
RAILEX_API bool GetFileTypeFromFileName(CString& path, int* type);
// The type of the archive's file by its name; false, type untouched, when
// the archive has no file.
RAILEX_API bool GetFileTypeFromArchive(CArchive* ar, int* type);
// path (first set from source when given) with the type's extension; a type
// without one strips the extension and gives false.
RAILEX_API bool SetFileExtFromFileType(int type, CString& path, CString* source);
// The same for a Streng, written back only on success.
RAILEX_API bool SetFileExtFromFileType2(int type, Streng* path, CString* source);

RAILEX_API bool railex_ClearCoordinateLists();
RAILEX_API bool railex_IsCoordinatesLoaded();
RAILEX_API bool railex_ClearFeatureCodesLists();
RAILEX_API bool railex_IsFeatureCodesLoaded();

// Copies of the centre-line points into the caller's list (emptied first),
// with the unit code; 1 when the list is not empty then.
RAILEX_API int GetCenterCoordinateList(CqSporopPointList* list);
// The centre line becomes copies of the caller's points (CqSporopPoint); 1.
RAILEX_API int SetCenterCoordinateList(DT_Nodeliste* list);
// Sorts the point lists, makes a missing centre line from the rails and
// turns the lists when the survey was read from its far end; false when the
// centre line is empty.
RAILEX_API bool CheckCenterCoordinateList(CqPolyLine* externalAlignment);
// The five counters of the point sort: read, deleted, duplicates, measuring
// errors, analysed. A NULL pointer is skipped.
RAILEX_API void GetQuickSortStatus(int* read, int* deleted, int* duplicates, int* measuringErrors,
                                   int* analysed);

// The feature-code lists in the host's profile: one line per code.
RAILEX_API int IntListeToRegistry(DT_IntListe* list, const CString& section, const CString& entry);
RAILEX_API int IntListeFromRegistry(DT_IntListe* list, const CString& section,
                                    const CString& entry);

// Callbacks of numeric callers.
RAILEX_API void GETKOF(int* mode, int* spare, double* x, double* y, double* z, int* status);
RAILEX_API void GETHAS(int* mode, int* table, int* count);
RAILEX_API void TITAB();
RAILEX_API void ZPTAB();
RAILEX_API void GETPAR(int* spare, int* value);

}  // extern "C"
