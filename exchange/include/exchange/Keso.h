#pragma once
// The KESO track-survey files: TDT (horizontal alignment), HDT (vertical
// profile), UDT (cant diagram), written and read, and GTD (measured points
// with their cant), read. The host reads the first three through the plain
// exports below.
#include <exchange/railex_export.h>
#include <platform/cstring.h>

class CFile;
class CqPolyLine;
class DT_Nodeliste;
class DT_Punkt;
struct TrackDocument;

// The header record that every KESO reader and writer gets; the GTD reader
// fills it.
struct KesoFileHeader {
  double ReferenceGauge = 0.0;
  double CantBase = 0.0;  // distance between the rail contact points (m)
  double StartStation = 0.0;
  CString Name;
};

namespace railex {

// Writers: 1 written; 0 an overwrite refused or the file not written (an
// existing file stays as it was), which *declined (when given) tells apart:
// true when the user chose to keep the file; -1 no document; -2 the
// document's result alignment has no elements. An existing file is replaced
// only when the user answers Yes, unless askBeforeReplacing is false (a file
// the user already chose to replace, such as the host's own file of a
// store).
int WriteKesoTDT(KesoFileHeader* header, TrackDocument* document, const char* fileName,
                 bool* declined = nullptr, bool askBeforeReplacing = true);
int WriteKesoHDT(KesoFileHeader* header, TrackDocument* document, const char* fileName,
                 bool* declined = nullptr, bool askBeforeReplacing = true);
int WriteKesoUDT(KesoFileHeader* header, TrackDocument* document, const char* fileName,
                 bool* declined = nullptr, bool askBeforeReplacing = true);

// Readers: 1 read; 0 nothing to fill; -2 the file does not exist (the TDT
// reader also reports it); -3 it cannot be read.
int ReadKesoTDT(KesoFileHeader* header, CqPolyLine* out, const char* fileName);
int ReadKesoHDT(KesoFileHeader* header, DT_Nodeliste* points, const char* fileName);
int ReadKesoUDT(KesoFileHeader* header, TrackDocument* document, const char* fileName);
// Reads the GTD file the host has open behind file (it stays open) into
// points (CqSporopPoint) and the header. keepHeight 0 lowers each height by
// half the cant height. -1 no file; -2 no text stream on it; 1 otherwise.
int ReadKesoGTD(KesoFileHeader* header, CFile* file, DT_Nodeliste* points, int keepHeight);

// The side of point against the chord from previous to next: 1 on it or to
// the right, 0 to the left; -100, -101, -102 for a missing previous point,
// point or next point.
int ChordSide(DT_Punkt* previous, DT_Punkt* point, DT_Punkt* next);

}  // namespace railex

extern "C" {
// The readers with a fresh header; the reader's result unchanged.
RAILEX_API int railex_GetKesoTDT(CString& path, CqPolyLine* out);
RAILEX_API int railex_GetKesoHDT(CString& path, DT_Nodeliste* points);
RAILEX_API int railex_GetKesoUDT(CString& path, TrackDocument* document);
}
