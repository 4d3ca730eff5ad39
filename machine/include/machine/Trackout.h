#pragma once
// The plain entry points of the track machine export, for callers that hand
// their data over as two common blocks. They all work on one CqTrackout that
// lives as long as the loaded library; none of them sets its file name.
#include <machine/trackout_export.h>

// The caller's common blocks of horizontal and vertical data. Their layout
// is the caller's: this library stores the pointers and reads nothing.
struct CommonBlock;
struct VertDataCB;

extern "C" {
// The requirement report of requirement set 1.
TRACKOUT_API int WriteREQ();
TRACKOUT_API int WriteLFT(CommonBlock* horizontal, VertDataCB* vertical);
TRACKOUT_API int WriteALC(CommonBlock* horizontal, VertDataCB* vertical);
TRACKOUT_API int WriteCSV(CommonBlock* horizontal, VertDataCB* vertical);
// 0 when either is NULL; else the section, without the dialog.
TRACKOUT_API int SetSection(double* from, double* to);
// 0 when any is NULL.
TRACKOUT_API int SetProjectData(char* project, char* trackNumber, char* section, char* note,
                                char* calculatedBy);
// Turns the blanks that pad a text of the given size into NULs, from its
// end down to position 1 (position 0 is never touched); 0 for NULL.
TRACKOUT_API int SetEndOfString(char* text, int size);
}
