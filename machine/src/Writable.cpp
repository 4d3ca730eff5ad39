/*
 * Helpers for the fixed-column files. They format number fields (exponents padded to three digits)
 * into a row that remembers the first field that is not finite or is wider than its column. They
 * clean texts so they keep to their fields and find the first non-finite value in an alignment,
 * profile or section. A non-empty reason from these checks goes to RefuseWrite, which reports the
 * file as not written and returns the error code.
 */
#include "Writable.h"

#include <cmath>
#include <cstring>

#include <analysis/TraceDebugOut.h>
#include <platform/numfmt.h>
#include <survey/TierTabElementSporop.h>

namespace machine {

namespace {

// The width of a printf conversion such as "%12.6f"; 0 when it has none.
int ConversionWidth(const char* conversion) {
  // Only the first '%' counts: "x=%8d" gives 8, and a conversion without a width gives 0.
  const char* p = std::strchr(conversion, '%');
  if (p == nullptr) return 0;
  ++p;
  platform::PrintfConversion c;
  if (!platform::ParsePrintfConversion(&p, &c) || c.width < 0) return 0;
  return c.width;
}

bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }

}  // namespace

std::string FormatE3(double value, int width, int precision) {
  std::string field = platform::PadExponent3(platform::FormatString("%.*e", precision, value));
  // The field is padded on the left to width but never cut, so a wider one stays whole and Append
  // notes it.
  if (static_cast<int>(field.size()) < width) field.insert(0, width - field.size(), ' ');
  return field;
}

ColumnRow& ColumnRow::Add(const char* text) {
  text_ += text;
  return *this;
}

void ColumnRow::Append(const std::string& field, int width, bool finite, const char* column) {
  // Only the first misfit of a row is kept. The field is still appended, so the row keeps all its
  // columns.
  if (misfit_.empty()) {
    if (!finite)
      misfit_ = platform::FormatString("the %s is not a number", column);
    else if (width > 0 && static_cast<int>(field.size()) > width)
      misfit_ = platform::FormatString("the %s %s is wider than its %d characters", column,
                                       field.c_str(), width);
  }
  text_ += field;
}

ColumnRow& ColumnRow::Number(const char* conversion, double value, const char* column) {
  // The width comes from the conversion itself, so a conversion without a width is never too wide.
  Append(platform::FormatString(conversion, value), ConversionWidth(conversion),
         std::isfinite(value), column);
  return *this;
}

ColumnRow& ColumnRow::Integer(const char* conversion, int value, const char* column) {
  Append(platform::FormatString(conversion, value), ConversionWidth(conversion), true, column);
  return *this;
}

ColumnRow& ColumnRow::Exponent(double value, int width, int precision, const char* column) {
  Append(FormatE3(value, width, precision), width, std::isfinite(value), column);
  return *this;
}

std::string ColumnText(const char* text, std::size_t width, const char* separators,
                       const char* where) {
  std::string column = text != nullptr ? text : "";
  // The cut comes before the replacing, so only the kept characters are checked.
  if (width > 0 && column.size() > width) column.resize(width);
  for (char& c : column)
    if (IsLineBreak(c) || (c != '\0' && std::strchr(separators, c) != nullptr)) c = ' ';
  // A null text becomes an empty column and is not traced.
  if (text != nullptr && column != text)
    TraceDebugOut("\n%s text '%s' written as '%s'", where, text, column.c_str());
  return column;
}

// Elements are numbered from 1 in list order, and the first non-finite value found is named. An
// element without a cant table counts as start cant 0. The walk leaves the list's cursor moved.
std::string NonFiniteInAlignment(CqPolyLine* alignment) {
  if (alignment == nullptr) return "";
  int number = 0;
  for (HovedObjekt* o = alignment->AktiverForste(); o; o = alignment->AktiverNeste()) {
    ++number;
    auto* e = static_cast<CqPolyElement*>(o);
    const TierTabElementSporop* cants = TierTabElementSporop::From(e);
    const struct {
      const char* name;
      double value;
    } values[] = {
        {"start x", (*e->StartPoint())[0]},
        {"start y", (*e->StartPoint())[1]},
        {"start z", (*e->StartPoint())[2]},
        {"end x", (*e->EndPoint())[0]},
        {"end y", (*e->EndPoint())[1]},
        {"end z", (*e->EndPoint())[2]},
        {"start station", e->StartSTA()->Get()},
        {"end station", e->EndSTA()->Get()},
        {"start radius", e->StartRadius()->Get()},
        {"end radius", e->EndRadius()->Get()},
        {"length", e->Length()->Get()},
        {"transition parameter", e->TransParameter()->Get()},
        {"start cant", cants != nullptr ? cants->startCant.Get() : 0.0},
    };
    for (const auto& v : values)
      if (!std::isfinite(v.value))
        return platform::FormatString("element %d: the %s %g", number, v.name, v.value);
  }
  return "";
}

// Vertices are numbered from 1, and their three coordinates are checked as station, height and
// radius.
std::string NonFiniteInProfile(QS_LinjePaalegg* profile) {
  if (profile == nullptr) return "";
  int number = 0;
  for (HovedObjekt* o = profile->AktiverForste(); o; o = profile->AktiverNeste()) {
    ++number;
    const DT_Punkt& v = *static_cast<DT_Punkt*>(o);
    const char* const names[] = {"station", "height", "radius"};
    for (int i = 0; i < 3; ++i)
      if (!std::isfinite(v[i]))
        return platform::FormatString("profile vertex %d: the %s %g", number, names[i], v[i]);
  }
  return "";
}

std::string NonFiniteInSection(double start, double end) {
  if (!std::isfinite(start)) return platform::FormatString("the section start %g", start);
  if (!std::isfinite(end)) return platform::FormatString("the section end %g", end);
  return "";
}

int RefuseWrite(HovedObjekt& writer, int code, const char* file, const std::string& reason) {
  const std::string text =
      platform::FormatString("%s not written: %s", file != nullptr ? file : "", reason.c_str());
  writer.Printf("\n%s", text.c_str());
  TraceDebugOut("\n[Trackout] %s", text.c_str());
  return writer.ErrorKode(code);
}

}  // namespace machine
