// Railex: every plain export once, on the caller's own lists and names (the
// centre line into a point list of the survey model, built in).
#include <base/DT_IntListe.h>
#include <base/DT_Nodeliste.h>
#include <base/Streng.h>
#include <exchange/LandXml.h>
#include <exchange/Railex.h>
#include <geometry/CqPolyLine.h>
#include <platform/appprofile.h>
#include <survey/CqSporopPoint.h>
#include <survey/CqSporopPointList.h>

#include <fstream>
#include <string>

#include "check.h"

void UseExchange(const std::string& folder) {
  CString ext;
  Check(GetFileExtFromFileType(railex::kFileKof, ext, true) && ext == ".KOF",
        "GetFileExtFromFileType");
  CString path((folder + "/track.kof").c_str());
  int type = 0;
  Check(GetFileTypeFromFileExt(path, &type) && type == railex::kFileKof, "GetFileTypeFromFileExt");
  Check(GetFileTypeFromFileName(path, &type) && type == railex::kFileKof,
        "GetFileTypeFromFileName");
  CArchive* noArchive = nullptr;
  GetFileTypeFromArchive(noArchive, &type);
  Check(SetFileExtFromFileType(railex::kFileCsv, path, nullptr) &&
            path == CString((folder + "/track.CSV").c_str()),
        "SetFileExtFromFileType");
  Streng name("track.kof");
  Check(SetFileExtFromFileType2(railex::kFileAlc, &name, nullptr), "SetFileExtFromFileType2");

  Check(railex_ClearCoordinateLists() && !railex_IsCoordinatesLoaded(),
        "railex_ClearCoordinateLists/railex_IsCoordinatesLoaded");
  Check(railex_ClearFeatureCodesLists() && !railex_IsFeatureCodesLoaded(),
        "railex_ClearFeatureCodesLists/railex_IsFeatureCodesLoaded");
  DT_Nodeliste none(1);
  Check(SetCenterCoordinateList(&none) == 1, "SetCenterCoordinateList");
  Check(GetCenterCoordinateList(nullptr) == 0, "GetCenterCoordinateList");
  CqPolyLine alignment(1);
  Check(!CheckCenterCoordinateList(&alignment), "CheckCenterCoordinateList");
  int read = -1;
  GetQuickSortStatus(&read, nullptr, nullptr, nullptr, nullptr);

  // The feature-code lists in the profile of the host application, whose
  // settings are kept in the registry the caller set.
  platform::SetCurrentApplication("Software\\Outside\\Exchange");
  DT_IntListe codes(1);
  codes.LeggTil(new DT_Int(7));
  Check(IntListeToRegistry(&codes, "Outside", "Codes") == 1, "IntListeToRegistry");
  DT_IntListe back(1);
  Check(IntListeFromRegistry(&back, "Outside", "Codes") == 1 && back.Antall() == 1,
        "IntListeToRegistry/IntListeFromRegistry");
  platform::SetCurrentApplication(nullptr);

  // A LandXML file that does not exist: nothing read.
  CString missing((folder + "/missing.xml").c_str());
  DT_Nodeliste vertical(1);
  Check(railex_GetLandXMLAlignment(missing, &alignment, &vertical) == 0,
        "railex_GetLandXMLAlignment");

  // The load and save dispatch: a PXY file of three points loaded without
  // a document, a store without a document, and the file dialog of a load
  // (cancelled, as the headless default does).
  const std::string pxy = folder + "/points.pxy";
  {
    std::ofstream out(pxy, std::ios::binary);
    out << "heading\r\nheading\r\n";
    for (int i = 0; i < 3; ++i)
      out << "P" << i << "            " << 1000 + 5 * i << ".000     2000.000      10.000 C\r\n";
  }
  CFile file;
  Check(file.Open(pxy.c_str(), CFile::modeRead), "CFile::Open");
  CArchive ar(&file, CArchive::load);
  Serialize(&ar, nullptr, railex::kFilePxy, 0, 0, 0);
  Check(railex_IsCoordinatesLoaded(), "Serialize");
  // The centre line into a point list of the host's own (its survey model
  // built in): copies of the three points, in whichever direction the sort
  // put them.
  CqSporopPointList centre;
  Check(GetCenterCoordinateList(&centre) == 1 && centre.Antall() == 3 &&
            centre.units == CqSporopPointList::kUnitsMetres,
        "GetCenterCoordinateList");
  double sumX = 0.0;
  for (HovedObjekt* o = centre.AktiverForste(); o; o = centre.AktiverNeste()) {
    auto* p = dynamic_cast<CqSporopPoint*>(o);
    Check(p && p->y() == 2000.0 && p->z() == 10.0 && p->name.GetLength() == 2,
          "GetCenterCoordinateList point");
    if (p) sumX += p->x();
  }
  Check(sumX == 3015.0, "GetCenterCoordinateList points");
  railex_ClearCoordinateLists();
  KelvaroSave(&file, nullptr, railex::kFileAll, 0, 0, 0);
  Check(file.IsOpen(), "KelvaroSave");
  Check(railex_LoadFile() == 0, "railex_LoadFile");

  // The callbacks of numeric callers.
  int mode = 0, spare = 0, status = 0, table = 0, count = 0, value = 0;
  double x = 0, y = 0, z = 0;
  GETKOF(&mode, &spare, &x, &y, &z, &status);
  GETHAS(&mode, &table, &count);
  TITAB();
  ZPTAB();
  GETPAR(&spare, &value);
}
