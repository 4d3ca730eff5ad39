// The alignment engine and the two fitting engines, each driven through an
// object of the caller's own class, as the plug-ins drive them.
#include <engine/zolkdll.h>
#include <fitting/calctorvo.h>
#include <fitting/calcvelko.h>

#include "check.h"

namespace {

// An engine run over no input records.
class EmptyInput : public CqZolkDLL {
 public:
  void OnZolkNrsi(char* record, int* end) override {
    record[0] = '\0';
    *end = 1;
    ++reads;
  }
  int reads = 0;
};

}  // namespace

void UseEngines() {
  NewCallDelete(
      new EmptyInput(),
      [](EmptyInput& o) {
        o.ZolkStart();
        return o.reads > 0;
      },
      "CqZolkDLL");
  NewCallDelete(
      new CqCalcTorvo(),
      [](CqCalcTorvo& o) {
        // No run yet: no element, the coordinates stay as they were.
        double x1 = -1.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
        return o.GetTorvoCoord(1, &x1, &y1, &x2, &y2) == 1 && x1 == -1.0;
      },
      "CqCalcTorvo");
  NewCallDelete(
      new CqCalcVelko(),
      [](CqCalcVelko& o) {
        double x1 = -1.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
        return o.GetVelkoCoord(1, &x1, &y1, &x2, &y2) == 1 && x1 == -1.0;
      },
      "CqCalcVelko");
}
