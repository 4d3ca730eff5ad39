/*
 * Builds the heading of an ALC file as one text. It holds a line with the track number and project
 * name, and a line with the section text and today's date as dd.mm.yy. Then come the note, the two
 * sign lines, a blank gap and a column heading line. Each part starts with a line feed, and the
 * text ends with one, so the caller appends rows that also start with "\n".
 */
#include "AlcHeader.h"

#include <string>

#include <platform/clock.h>
#include <platform/numfmt.h>

namespace machine {

namespace {

// The library's texts 1019 to 1023, in Windows-1252.
constexpr const char* kShiftSense = "\nBaks: + gir baks mot h\xF8yre";
constexpr const char* kLiftSense =
    "\nL\xF8"
    "ft: + gir l\xF8"
    "ft oppover";
constexpr const char* kStationColumn = "Km";
constexpr const char* kShiftColumn = "Baks";
constexpr const char* kLiftColumn =
    "L\xF8"
    "ft";

}  // namespace

std::string AlcHeader(const char* trackNumber, const char* projectName, const char* sectionText,
                      const char* note) {
  const platform::DateTime now = platform::CurrentDateTime();
  // The year as the last two digits of the years since 1900 (2026: "26").
  const std::string years = platform::FormatString("%d", now.year - 1900);
  // A three-digit count such as 126 keeps its last two digits ("26"), while a two-digit count such
  // as 99 is kept whole.
  const std::string year = years.size() > 2 ? years.substr(years.size() - 2) : years;
  std::string text = platform::FormatString("%s, %s", trackNumber, projectName);
  text +=
      platform::FormatString("\n%s, %02d.%02d.%s", sectionText, now.day, now.month, year.c_str());
  text += platform::FormatString("\n%s", note);
  text += kShiftSense;
  text += kLiftSense;
  text += "\n\n";
  // The three column names are right-aligned in fields 11, 5 and 5 wide, separated by single
  // blanks.
  text += platform::FormatString("\n%11s %5s %5s", kStationColumn, kShiftColumn, kLiftColumn);
  text += "\n";
  return text;
}

}  // namespace machine
