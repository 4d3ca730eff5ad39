#pragma once
// What both plug-ins do with a survey larger than their fit takes: nothing
// is fitted, and the caller learns why through the plug-ins' usual ways (an
// empty line list, the trace, the dump file, a message box unless silent).
#include <string>

class DT_Nodeliste;
class StrengListe;

namespace plugins {

// Empty, and nothing done, when the fit takes the points (a NULL list
// included: the run then does nothing anyway). Otherwise the caller's lines
// are emptied and the text "Error: The survey has <n> points; the fit takes
// at most <most>" goes to the trace after "<plugin>: ", to the dump file and,
// unless silent, to a message box captioned with the plug-in; that text is
// returned.
std::string RefuseLargerSurvey(const char* plugin, int silent, DT_Nodeliste* points, int most,
                               StrengListe* lines);

}  // namespace plugins
