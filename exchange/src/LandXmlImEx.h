#pragma once
// LandXmlImEx: the LandXML document object. One object serves one call: an
// import (LoadLandXml, which reads units, CgPoints and alignments with their
// profiles and cant into the caller's targets) or an export (the cant
// writers here; the header, geometry and saving beside them). It holds the
// loaded document, the units it declares, the prefix its selections use, the
// version, the targets of an import and the state of an export.
//
// Files of any LandXML version are read: the root element's namespace is
// bound to the prefix "lx" and put in front of every selected name; a file
// without a namespace is read through plain names. A failure never throws:
// it leaves a text in LastError() and the load's result false.
#include <map>
#include <string>
#include <vector>

#include <platform/cstring.h>
#include <platform/xml.h>

#include "LandXmlGeoPoint.h"
#include "LandXmlRecords.h"

class CqPolyLine;
class CqSporopPointList;
class DT_Nodeliste;

// One cant station of an alignment's Cant element.
struct CantStation {
  CantStation() = default;
  CantStation(double station, double appliedCant, double cantDeficiency, double speed,
              unsigned char clockwise, unsigned char adverse)
      : station(station),
        appliedCant(appliedCant),
        cantDeficiency(cantDeficiency),
        speed(speed),
        clockwise(clockwise),
        adverse(adverse) {}

  double station = 0.0;      // metres
  double appliedCant = 0.0;  // whole millimetres, signed by the curvature
  double cantDeficiency = 0.0;
  double speed = 0.0;
  unsigned char clockwise = 1;  // 0 for "ccw"
  unsigned char adverse = 0;
};

class LandXmlImEx {
 public:
  // Texts the object leaves in LastError().
  static constexpr const char* kErrorUnknown = "Unknown error in load( )";
  static constexpr const char* kErrorLoadFile = "Could not load file from disk";
  static constexpr const char* kErrorSchema = "Could not load schema! Validation impossible.";
  static constexpr const char* kErrorChain = "<Chain> element is unsupported";
  static constexpr const char* kErrorUnknownElement =
      "Unknown horizontal alignment element in xml: \"";
  // The section sign between code and name in a CgPoint key.
  static constexpr char kKeySeparator = '\xA7';
  // Tolerance of points read from a file.
  static constexpr double kReadPointTolerance = 1e-8;

  LandXmlImEx();
  ~LandXmlImEx();
  LandXmlImEx(const LandXmlImEx&) = delete;
  LandXmlImEx& operator=(const LandXmlImEx&) = delete;

  // Called with the path at the start of every LoadLandXml.
  virtual void BeforeLoad(const char* path);
  // Called with the loaded flag at the end of LoadLandXml, except when the
  // file could not be read.
  virtual void AfterLoad(bool loaded);
  // The cant of an alignment: ImportCant into the horizontal target.
  virtual void ReadAlignmentCant(const std::string& name, platform::XmlNode alignment);

  // ---- document ----
  // Reads the file and, with parse, what the targets ask for. true on
  // success.
  bool LoadLandXml(const char* path, bool parse);
  // Units, points and (with both targets) alignments; false without a root.
  bool ParseLandXml();
  // Schema validation needs the published schema, which is never fetched:
  // always false with kErrorSchema, and the load goes on.
  bool ValidateLandXmlSchema();
  void SetSelectionNamespaces();
  // The factors of the declared units; false when none is declared.
  bool ReadUnits(platform::XmlNode root);
  double ConvertLinear(double value) const { return value * linearFactor_; }
  void SetVersion(int major, int minor);

  // ---- value helpers ----
  // false when the element has no such attribute (out unchanged).
  static bool GetAttributeText(std::string* out, platform::XmlNode element, const char* name);
  // false when missing (out unchanged) or not a number (out 0.0).
  static bool GetAttributeDouble(double* out, platform::XmlNode element, const char* name);
  // One, two or three blank-separated numbers ("," read as "."); an empty
  // text fails with the outputs unchanged, any other failure sets them 0.
  static bool ParseDouble(double* out, const std::string& text);
  static bool ParseDouble(double* out1, double* out2, const std::string& text);
  static bool ParseDouble(double* out1, double* out2, double* out3, const std::string& text);
  // The next token from *position into buffer; false when there is none or
  // it does not fit (kTokenBufferSize characters or more).
  static constexpr int kTokenBufferSize = 512;
  static bool NextNumberToken(char* buffer, const char* bufferEnd, const char** position,
                              const char* end);

  // ---- import ----
  // -1 for a missing target; otherwise 0 after the load (see Completed()).
  int ImportLandXmlAlignment(CString path, CqPolyLine* horizontal, DT_Nodeliste* vertical);
  // 0 for a missing list; otherwise 1, the list holding the file's CgPoints
  // (none when the file could not be loaded) and its unit code.
  int ImportLandXmlPoints(const CString& path, CqSporopPointList* pointList);
  void CopyCgPoints(std::map<std::string, GeoPoint>* map) const;
  // The load succeeded and no reader stopped early.
  bool Completed() const { return loaded_ && !readerStopped_; }

  bool ReadCgPoints(platform::XmlNode root);
  bool ReadAlignments(platform::XmlNode root);
  bool ReadCgPointElements(platform::XmlNode cgPoints);
  bool ReadAlignment(platform::XmlNode alignment);
  bool ReadCoordGeom(platform::XmlNode coordGeom);
  bool ReadProfAlign(platform::XmlNode profile);
  bool ReadProfileElements(platform::XmlNode element);
  GeoPoint ReadPoint(platform::XmlNode node) const;
  void ReadPointText(platform::XmlNode node, GeoPoint* point) const;
  // By point name first, then as a whole key; false, point unchanged, when
  // neither is held.
  bool LookupCgPoint(const std::string& key, GeoPoint* point) const;
  static void ReadStationElevation(platform::XmlNode node, double* station, double* elevation);
  // Half away from zero.
  static double RoundToDecimals(double value, int decimals);

  // ---- cant ----
  void ImportCant(platform::XmlNode alignment, double factor, CqPolyLine* target);
  std::vector<CantStation> ReadCantStations(platform::XmlNode alignment, double factor, int scale,
                                            double* gauge, double* constant,
                                            std::string* rotationPoint);
  // The station in force at station in stations sorted by station.
  static CantStation FindCantStation(const std::vector<CantStation>& stations, double station);
  void WriteCantStations(const std::vector<ElementRecord>& records);
  void WriteBoundaryCant(const ElementRecord& record, int millimetres);
  void WriteCantStationFromBlock(const ElementRailData& block, double station, int millimetres);
  void AddCantStation(double station, double cant, double cantDeficiency, double speed,
                      bool clockwise, bool transition);
  void WriteCantElement(const std::string& name, double gauge);
  void WriteCantStationElement(double station, double cant, double cantDeficiency, double speed,
                               bool clockwise, bool transition);

  // ---- export numbers ----
  // The number with the export precision; an infinite value is left out.
  void SetNumberAttribute(platform::XmlNode element, const char* name, double value) const;
  static void SetNumberAttribute(platform::XmlNode element, const char* name, double value,
                                 int decimals);

  // ---- state ----
  // The namespace of version major.minor.
  static std::string NamespaceAddress(int major, int minor);
  const std::string& LastError() const { return lastError_; }
  bool Loaded() const { return loaded_; }
  int VersionMajor() const { return versionMajor_; }
  int VersionMinor() const { return versionMinor_; }
  const std::string& SelectionPrefix() const { return selectionPrefix_; }
  double LinearFactor() const { return linearFactor_; }
  double AngularFactor() const { return angularFactor_; }
  bool DegreeMinuteSecond() const { return degreeMinuteSecond_; }
  int Precision() const { return precision_; }
  void SetPrecision(int precision) { precision_ = precision; }
  double HorizontalStartStation() const { return horizontalStartStation_; }
  platform::XmlDocument& Document() { return document_; }

  // Export state the cant writers share with the alignment export.
  double cantGauge = 1.435;
  std::string cantRotationPoint = "center";
  std::string alignmentName = "From Kelvaro";
  std::string createdBy;
  bool cantMade = false;
  platform::XmlNode alignmentElement;
  platform::XmlNode cantElement;

 private:
  // A required attribute is missing: the load ends as a failed one.
  bool Abort();
  // The selection of name below node, with the selection prefix.
  std::string Select(const char* name) const { return selectionPrefix_ + name; }

  bool loaded_ = false;
  bool aborted_ = false;
  bool readerStopped_ = false;
  std::string lastError_;
  int versionMajor_ = 1;
  int versionMinor_ = 1;
  std::string selectionPrefix_;
  std::string namespaceAddress_;
  double linearFactor_ = 1.0;
  double angularFactor_ = 1.0;
  double spareFactor_ = 1.0;
  bool degreeMinuteSecond_ = false;
  int precision_ = 6;
  double horizontalStartStation_ = 0.0;
  double verticalStartStation_ = 0.0;
  CqPolyLine* horizontalTarget_ = nullptr;
  DT_Nodeliste* verticalTarget_ = nullptr;
  std::map<std::string, GeoPoint> cgPoints_;
  platform::XmlDocument document_;
};
