// The two LandXML imports on a generated file of 20,000 CgPoints and one
// alignment of 1,000 elements with its profile and cant, against a bare
// libxml2 parse of the same bytes (read, parse, free): the floor that any
// reading of the file stands on.
#include <base/DT_Nodeliste.h>
#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <string>

#include <platform/files.h>
#include <platform/numfmt.h>
#include <survey/CqSporopElementList.h>
#include <survey/CqSporopPointList.h>
#include <survey/TraceDebug.h>

#include "LandXmlImEx.h"

namespace {

// The imports are checked against these counts each round, so a run that loses points or elements
// is reported as an error rather than timed as a success.
constexpr int kPoints = 20000;
constexpr int kElements = 1000;

// Straights and arcs by turns, 50 m each, with a vertex and a cant station
// per element.
std::string GeneratedFile() {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.1\" date=\"2026-12-14\" "
      "time=\"10:00:00\" version=\"1.1\">\n<Units><Metric linearUnit=\"meter\" "
      "areaUnit=\"squareMeter\" volumeUnit=\"cubicMeter\" angularUnit=\"radians\"/></Units>\n"
      "<CgPoints>\n";
  // Codes cycle CL, VS, HS by index modulo 3, a third of the points each; point 4, for example, is
  // VS at 6650002.000 500001.000 100.004.
  for (int i = 0; i < kPoints; ++i)
    text +=
        platform::FormatString("  <CgPoint name=\"%d\" code=\"%s\">%.3f %.3f %.3f</CgPoint>\n", i,
                               i % 3 == 0   ? "CL"
                               : i % 3 == 1 ? "VS"
                                            : "HS",
                               6650000.0 + i * 0.5, 500000.0 + i * 0.25, 100.0 + i * 0.001);
  text +=
      "</CgPoints>\n<Alignments><Alignment name=\"Bench\" length=\"50000\" staStart=\"0\">\n"
      "<CoordGeom>\n";
  // Even indices become lines and odd ones curves, each 50 m starting at x = i * 50; curves turn
  // cw when i % 4 is 1 and ccw when it is 3, so element 3 is a ccw curve from 150 to 200. The
  // alignment's length attribute of 50000 equals kElements times 50.
  for (int i = 0; i < kElements; ++i) {
    const double x = i * 50.0;
    if (i % 2 == 0)
      text += platform::FormatString("  <Line><Start>%.3f 0</Start><End>%.3f 0</End></Line>\n", x,
                                     x + 50.0);
    else
      text += platform::FormatString(
          "  <Curve rot=\"%s\" radius=\"2000\"><Start>%.3f 0</Start><Center>%.3f 2000</Center>"
          "<End>%.3f 0.625</End></Curve>\n",
          i % 4 == 1 ? "cw" : "ccw", x, x, x + 50.0);
  }
  text += "</CoordGeom>\n<Profile><ProfAlign name=\"Bench\">\n";
  // Even indices write a PVI and odd ones a 20 m ParaCurve, at station i * 50 and elevation 100 +
  // (i % 7) * 0.1; i = 9 gives a ParaCurve at 450 with 100.200.
  for (int i = 0; i < kElements; ++i)
    text += platform::FormatString(
        i % 2 ? "  <ParaCurve length=\"20\">%d %.3f</ParaCurve>\n" : "  <PVI>%d %.3f</PVI>\n",
        i * 50, 100.0 + (i % 7) * 0.1);
  text +=
      "</ProfAlign></Profile>\n<Cant name=\"Bench\" gauge=\"1.435\" rotationPoint=\"center\">\n";
  // Applied cant is 0 at even stations and 60 at odd ones.
  for (int i = 0; i < kElements; ++i)
    text += platform::FormatString(
        "  <CantStation station=\"%d\" appliedCant=\"%d\" curvature=\"cw\"/>\n", i * 50,
        (i % 2) * 60);
  return text + "</Cant></Alignment></Alignments>\n</LandXML>\n";
}

const std::string& FilePath() {
  // The static lambda runs once, on the first call, so every benchmark here shares one file and
  // its generation is never inside a timed loop.
  static const std::string path = [] {
    const std::string name =
        platform::MakeUniqueFile(platform::TempFolder().c_str(), "bench_landxml");
    platform::ReplaceFileContents(name.c_str(), GeneratedFile(), false);
    return name;
  }();
  return path;
}

// The file is read inside the loop, as the imports, which take a path, must read it too.
void BM_RawLibxml2Parse(benchmark::State& state) {
  const std::string& path = FilePath();
  for (auto _ : state) {
    std::string bytes;
    platform::ReadFileContents(path.c_str(), &bytes);
    xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                                  XML_PARSE_NONET);
    benchmark::DoNotOptimize(doc);
    // Freeing inside the loop puts the tree's teardown in each round's time.
    xmlFreeDoc(doc);
  }
}
BENCHMARK(BM_RawLibxml2Parse)->Unit(benchmark::kMillisecond);

// The same through a parser context of its own, the way the XML layer
// parses (xmlReadMemory takes a slower road for the same bytes in 2.9).
void BM_RawLibxml2ContextParse(benchmark::State& state) {
  const std::string& path = FilePath();
  for (auto _ : state) {
    std::string bytes;
    platform::ReadFileContents(path.c_str(), &bytes);
    // The document is freed before the context it was parsed with; a fresh context each round
    // keeps its cost in the timing.
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    xmlDocPtr doc = xmlCtxtReadMemory(context, bytes.data(), static_cast<int>(bytes.size()),
                                      nullptr, nullptr, XML_PARSE_NONET);
    benchmark::DoNotOptimize(doc);
    xmlFreeDoc(doc);
    xmlFreeParserCtxt(context);
  }
}
BENCHMARK(BM_RawLibxml2ContextParse)->Unit(benchmark::kMillisecond);

void BM_ImportLandXmlPoints(benchmark::State& state) {
  const std::string& path = FilePath();
  for (auto _ : state) {
    CqSporopPointList points(1);
    LandXmlImEx document;
    document.ImportLandXmlPoints(path.c_str(), &points);
    if (points.Antall() != kPoints) state.SkipWithError("points missing");
  }
}
BENCHMARK(BM_ImportLandXmlPoints)->Unit(benchmark::kMillisecond);

void BM_ImportLandXmlAlignment(benchmark::State& state) {
  const std::string& path = FilePath();
  TraceDebugSwitch(0);
  for (auto _ : state) {
    // The lists are declared inside the loop, so each round imports into empty lists and the count
    // check sees only that round's elements.
    CqSporopElementList horizontal(1);
    DT_Nodeliste vertical(1);
    LandXmlImEx document;
    document.ImportLandXmlAlignment(path.c_str(), &horizontal, &vertical);
    if (horizontal.Antall() != kElements) state.SkipWithError("elements missing");
  }
}
BENCHMARK(BM_ImportLandXmlAlignment)->Unit(benchmark::kMillisecond);

}  // namespace
