#pragma once
// CqDialogThemeCodes: the feature-code organiser. Before measured points are
// imported the user sorts the feature codes found in the file into the
// codes measured on the left rail (or edge), on the centre line and on the
// right rail (or edge), moving them by drag and drop between four list
// boxes (the codes not yet placed and the three groups) or typing new ones
// into a group. Two check boxes decide whether an external horizontal
// alignment tells the curve directions, and whether its direction is
// turned. The caller hands in up to four integer and four text lists and
// gets them back filled when the user presses OK; Cancel leaves them. The
// edits of new codes take digits only, and a code that does not fit a whole
// number is refused.
#include <string>

#include <dialogs/CqDragListBox.h>
#include <dialogs/elemsheet_export.h>
#include <platform/cstring.h>
#include <platform/dialog.h>

class DT_IntListe;
class StrengListe;

class ELEMSHEET_API CqDialogThemeCodes : public platform::Dialog {
 public:
  static constexpr int kTemplateId = 144;
  // Controls.
  static constexpr int kUnplacedList = 1144;
  static constexpr int kLeftList = 1147;
  static constexpr int kCentreList = 1148;
  static constexpr int kRightList = 1149;
  static constexpr int kLeftEdit = 1150;
  static constexpr int kCentreEdit = 1153;
  static constexpr int kRightEdit = 1155;
  static constexpr int kLeftAdd = 1146;
  static constexpr int kCentreAdd = 1154;
  static constexpr int kRightAdd = 1156;
  static constexpr int kPicture = 1157;
  static constexpr int kUseHorizontalCheck = 1158;
  static constexpr int kTurnHorizontalCheck = 1159;
  // The pictures: a railway cross-section and a road, with their sizes.
  static constexpr int kRailwayPicture = 153;
  static constexpr int kRailwayPictureWidth = 195;
  static constexpr int kRailwayPictureHeight = 44;
  static constexpr int kRoadPicture = 151;
  static constexpr int kRoadPictureWidth = 199;
  static constexpr int kRoadPictureHeight = 33;

  explicit CqDialogThemeCodes(platform::Window* parent = nullptr);
  ~CqDialogThemeCodes() override;

  // The caller's lists (any may be NULL: neither shown nor filled); they
  // stay the caller's. Both overloads can be used on one dialog.
  void InitLists(DT_IntListe* unplaced, DT_IntListe* left, DT_IntListe* centre, DT_IntListe* right);
  void InitLists(StrengListe* unplaced, StrengListe* left, StrengListe* centre, StrengListe* right);
  int IsUseHorizontal();
  int IsTurnHorizontal();

  bool OnInitDialog() override;
  void OnOK() override;
  void OnCommand(int id) override;

  // Written by the caller before DoModal: the window caption, and the
  // picture (1 railway, 0 road).
  CString m_captionText;
  int m_pictureSelector;

  // The drag list box of a list control (NULL for another id).
  CqDragListBox* ListBox(int id);

 protected:
  void DoDataExchange(platform::DataExchange& exchange) override;
  void OnKeyDown(int virtualKey) override;
  void OnButtonLeft();
  void OnButtonCenter();
  void OnButtonRight();
  void OnButtonCheckUseHoriz();
  void OnButtonCheckTurnHoriz();

 private:
  void AddTypedCode(std::string& text, int editId, int listId);
  // The list boxes: unplaced, right, left, centre.
  CqDragListBox* m_lists[4];
  std::string m_centreText, m_leftText, m_rightText;
  DT_IntListe* m_intUnplaced = nullptr;
  DT_IntListe* m_intLeft = nullptr;
  DT_IntListe* m_intCentre = nullptr;
  DT_IntListe* m_intRight = nullptr;
  StrengListe* m_textUnplaced = nullptr;
  StrengListe* m_textLeft = nullptr;
  StrengListe* m_textRight = nullptr;
  StrengListe* m_textCentre = nullptr;
  int m_useHorizontal = 0;
  int m_turnHorizontal = 0;
};
