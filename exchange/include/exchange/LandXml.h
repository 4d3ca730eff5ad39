#pragma once
// The LandXML entry of the track data exchange that the host calls by name:
// the horizontal and vertical alignment of a LandXML file.
#include <exchange/railex_export.h>
#include <platform/cstring.h>

class CqPolyLine;
class DT_Nodeliste;

extern "C" {

// Appends the file's alignments to horizontal (tier-table elements with
// their cant) and their profiles to vertical (DT_Punkt: station, elevation,
// vertical-curve radius). 1 when the file was read completely; 0 when a
// target is missing, the file could not be read, or a reader stopped on an
// element it does not know or a missing attribute (what was read before
// stays in the targets).
RAILEX_API int railex_GetLandXMLAlignment(CString& path, CqPolyLine* horizontal,
                                          DT_Nodeliste* vertical);

}  // extern "C"
