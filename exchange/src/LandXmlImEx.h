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

#include <geometry/CqPolyLine.h>
#include <geometry/ElementBoxTree.h>

#include "LandXmlGeoPoint.h"
#include "LandXmlRailwayData.h"
#include "LandXmlRecords.h"

class CqSporopPointList;
class DT_Nodeliste;
struct TrackDocument;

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

  // ---- export: header and saving ----
  static constexpr const char* kErrorSave = "Exception in Save method";
  static constexpr const char* kApplicationName = "Kelvaro";
  static constexpr const char* kManufacturer = "Quorran Solutions Brasko AS";
  static constexpr const char* kManufacturerUrl = "www.quorran.no";
  // Longest createdBy text written.
  static constexpr std::size_t kCreatedByMax = 599;
  // A new document with its header (declaration, root, Units, Application,
  // Project); false when it cannot be made. keepExisting keeps a document
  // already held and only makes sure of its Project.
  bool CreateLandXmlDocument(bool keepExisting);
  void WriteUnits();
  void WriteApplication();
  void WriteProject();
  void WriteCoordinateSystem(const std::string& name, const std::string& fileLocation);
  // The version text of the running program.
  static CString GetProductVersion();
  // Lays the document out in lines and replaces the file with it; false
  // (kErrorSave, the old file whole) when it cannot be written.
  bool SaveLandXml(const char* path);
  // Tab indentation below node: text nodes are inserted between the element
  // children of nodes that hold no text of their own.
  static void IndentNode(platform::XmlDocument& document, platform::XmlNode node, int level);

  // ---- export: the alignment ----
  // Longest and shortest export precision.
  static constexpr int kPrecisionMax = 15;
  // The document's alignment, cant, railway values and profile into the
  // file: 0 done, -1 no document, -2 no horizontal element, 3 the alignment
  // could not be written (the reason in LastError()), 4 the document could
  // not be created, 5 the file could not be saved. Nothing is written but
  // on 0.
  int ExportLandXml(TrackDocument* document, const char* fileName);
  // The horizontal lines (two TIT lines and the railway line per element)
  // and the profile lines of the document; false (the element named in
  // LastError()) when an element's values are not numbers.
  bool BuildExportLines(TrackDocument* document, std::vector<std::string>* horizontalLines,
                        std::vector<std::string>* verticalLines);
  bool ExportAlignment(const std::vector<std::string>& horizontalLines,
                       const std::vector<std::string>& verticalLines, double stationFrom,
                       double stationTo, int mode, bool withHorizontal, bool withVertical,
                       const std::string& railDataName);
  void BuildHorizontalRecords(std::vector<ElementRecord>* records, const std::string& name,
                              RecordList* recordList, double stationFrom, double stationTo);
  static void BuildVerticalRecords(std::vector<VerticalRecord>* records, const std::string& name,
                                   Point3DList* pointList);
  void CreateAlignmentElement(const std::string& name);
  void CreateProfileElement();
  void CreateProfAlignElement(const std::string& name);
  bool WriteProfileElements(const std::vector<VerticalRecord>& records);
  // The horizontal extent of the two tangents of a vertical curve of radius
  // r at cur between prev and next.
  static double VerticalCurveLength(const VerticalRecord& prev, const VerticalRecord& cur,
                                    const VerticalRecord& next, double r);
  void AttachCant();
  // Elements of an export that never reached the tree (an export that
  // stopped, a cant element never attached) are handed to the document, so
  // that they go with it.
  void ReleaseDetachedElements();
  void AttachAlignment(const std::string& name, bool insertFirst);

  // ---- export: railway values ----
  // The TIT and railway lines (three per element) into records and the
  // store's set under name, the profile lines into points; nothing unless
  // both lists are given.
  void ParseExportLines(const std::vector<std::string>* horizontalLines,
                        const std::vector<std::string>* verticalLines, RailwayDataStore* store,
                        const std::string& name, RecordList* records, Point3DList* points);
  void ApplyRailwayData(const RailwayDataSet& set, std::vector<ElementRecord>* records);

  // ---- export: geometry elements ----
  // false (the element named in LastError()) when a curve has no centre.
  bool WriteCoordGeom(const std::vector<ElementRecord>& records);
  void WriteLine(const GeoPoint& start, const GeoPoint& end);
  void WriteCurve(const GeoPoint& start, const GeoPoint& centre, const GeoPoint& end, double length,
                  bool clockwise);
  void WriteSpiral(const GeoPoint& start, const GeoPoint& pi, const GeoPoint& end,
                   double startRadius, double endRadius, double length, bool clockwise,
                   double parameter);
  // Tolerance of the points the export constructs.
  static constexpr double kConstructedPointTolerance = 0.001;
  // The tangent directions at both ends of an element from the internal
  // alignment; false unless both ends project onto it.
  bool ElementDirections(const GeoPoint& start, const GeoPoint& end, double* dirStart,
                         double* dirEnd) const;
  // A child whose text is the point's coordinates; nothing for an infinite
  // one.
  void WritePointChild(const char* name, platform::XmlNode parent, const GeoPoint& point);

  // The text with every character that XML 1.0 forbids (a control other
  // than tab, line feed and carriage return) as "?".
  static std::string XmlText(const std::string& text);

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
  double VerticalStartStation() const { return verticalStartStation_; }
  double RunningLength() const { return runningLength_; }
  CqPolyLine& InternalAlignment() { return internalAlignment_; }
  RailwayDataStore& RailwayStore() { return railwayStore_; }
  platform::XmlDocument& Document() { return document_; }

  // Export state the writers share.
  double cantGauge = 1.435;
  std::string cantRotationPoint = "center";
  std::string alignmentName = "From Kelvaro";
  std::string createdBy;
  bool cantMade = false;
  platform::XmlNode alignmentElement;
  platform::XmlNode cantElement;
  platform::XmlNode coordGeomElement;
  platform::XmlNode profAlignElement;
  platform::XmlNode currentParent;

 private:
  // A required attribute is missing: the load ends as a failed one.
  bool Abort();
  // The selection of name below node, with the selection prefix.
  std::string Select(const char* name) const { return selectionPrefix_ + name; }
  // The name by which the readers choose an element: its local name when it
  // is in the document's LandXML namespace, whatever prefix the file writes
  // it with; its name as written otherwise (in a document without a
  // namespace, or an element of another namespace, which so matches no
  // LandXML name).
  std::string ElementName(platform::XmlNode element) const;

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
  double runningLength_ = 0.0;
  RailwayDataStore railwayStore_;
  // The horizontal geometry of an export, in the calculation frame, and the
  // box tree that projects onto it as its own walk does.
  CqPolyLine internalAlignment_{1};
  geometry::ElementBoxTree projection_;
  CqPolyLine* horizontalTarget_ = nullptr;
  DT_Nodeliste* verticalTarget_ = nullptr;
  std::map<std::string, GeoPoint> cgPoints_;
  platform::XmlDocument document_;
};
