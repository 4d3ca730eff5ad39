#pragma once
// B_Sirkel2: private circle constructions (circle through points, fillets,
// common tangents, circles at a vertex of a chain of tangents). Not
// exported: every deliverable that needs it builds B_Sirkel2.cpp (and
// B_Linje2.cpp) in, hidden, with its own copy.
#include <base/B_Linje.h>
#include <base/B_Sirkel.h>
#include <base/DT_Double.h>
#include <base/DT_Punkt.h>

class B_Sirkel2 : public B_Sirkel {
 public:
  B_Sirkel2(DT_Punkt* senter = nullptr, DT_Double* radius = nullptr);
  B_Sirkel2(const B_Sirkel2& other);
  B_Sirkel2& operator=(const B_Sirkel2& other);
  ~B_Sirkel2() override;

  using DT_Punkt::Init;
  B_Linje* Linje() { return &tangentLinje; }
  B_Sirkel2* Init(DT_Punkt* senter, DT_Double* radius);
  B_Sirkel2* Init(B_Sirkel* annen);
  int EndreRadius(DT_Double* endring);
  DT_Double* AvstandTilSirkel(DT_Punkt* punkt, DT_Punkt* naermeste = nullptr);
  B_Linje* TangentPunkter(DT_Punkt* hjorne, DT_Double* retning1, DT_Double* retning2,
                          DT_Double* radius = nullptr);
  // Codes are returned: 1 counter-clockwise, -1 clockwise, 0 in line,
  // -2/-4/-3 coincident points, -5 a point missing.
  int SirkelGjennomTrePunkter(DT_Punkt* p1, DT_Punkt* p2, DT_Punkt* p3);
  int SirkelGjennomToPunkterMedRetning(DT_Punkt* p1, DT_Punkt* p2, DT_Double* retning,
                                       DT_Double* utRadius = nullptr);
  int SirkelMellomLinjer(B_Linje* l1, B_Linje* l2, DT_Double* radius = nullptr,
                         B_Linje* ut = nullptr);
  int SirkelMellomLinjeOgSirkel(B_Linje* linje, B_Sirkel* utSirkel, DT_Double* radius = nullptr,
                                B_Linje* ut = nullptr);
  int SirkelMellomSirkler(B_Sirkel* c1, B_Sirkel* c2, int type, B_Linje* ut = nullptr);
  int YtreTangenter(B_Sirkel* annen, B_Linje* t1 = nullptr, B_Linje* t2 = nullptr);
  int IndreTangenter(B_Sirkel* annen, B_Linje* t1 = nullptr, B_Linje* t2 = nullptr);

  // Constructions at a vertex of a chain of tangents (vertical curves).
  B_Sirkel* SirkelIKnekkpunkt(DT_Double* radius, DT_Punkt* p1, DT_Punkt* p2, DT_Punkt* p3,
                              B_Linje* ut, int settSenter, int parabel,
                              DT_Double* vinkelUt = nullptr);
  B_Sirkel* StorsteSirkelIKnekkpunkt(DT_Punkt* p1, DT_Punkt* p2, DT_Punkt* p3, int settSenter);
  virtual int TilpassParabel(DT_Punkt* knekkpunkt, DT_Double* vinkelUt = nullptr);  // slot 21
  // Which of the circle's points at x (at y) lie on the arc between the
  // tangent points: 1 start, 2 end, 3 both, 4 neither, 0 no point.
  int BuepunkterIX(DT_Double* x, B_Linje* ut);
  int BuepunkterIY(DT_Double* y, B_Linje* ut);

 protected:
  int BuepunkterPaaBuen(B_Linje* ut);

  DT_Double sirkelAvstand;
  B_Sirkel* resultatSirkel;
  B_Linje tangentLinje;
};
