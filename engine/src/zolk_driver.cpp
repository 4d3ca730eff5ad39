// The run of the engine and its data-set driver.
#include "zolk_driver.h"

#include <cstring>

#include "zolk_main.h"
#include "zolk_messages.h"
#include "zolk_storage.h"
#include "zolk_wrapper.h"

namespace zolk {

thread_local bool KSTOP = false;

namespace {

bool HeadIs(int32_t k, const char* word) { return std::memcmp(HEAD(k), word, kHeadLen) == 0; }

// Reads the next header word into HEAD(k); when the word went on past six
// characters, its continuation into HEAD(k + 1).
void ReadHeadWord(int32_t k, bool continued, const char* rec, int32_t& col) {
  ZolkReadToken(HEAD(k), rec, col);
  if (continued && col <= kRecordLen && rec[col - 1] != ' ') ZolkReadToken(HEAD(k + 1), rec, col);
}

}  // namespace

void ZolkRunEngine() {
  KRUN = 1;
  ZolkInitCommon();
  ZolkDriver(0);
}

void ZolkDriver(int32_t listOff) {
  // The driver's record holds two more columns than a record, always blank.
  thread_local char rec[kRecordLen + 2];
  LIST = listOff == 0;
  rec[kRecordLen] = rec[kRecordLen + 1] = ' ';
  KSET = 0;
  NRES = 1;
  KSTOP = false;

  enum Step { kNewSet, kRead, kHeader, kSkip, kEnd } step = kNewSet;
  int32_t col = 1;
  int32_t number = 0;
  // Reads the next record and its record number; false at the end of the
  // input.
  auto readRecord = [&] {
    ZolkReadRecord(rec, KEOF);
    if (KEOF == 1) return false;
    col = 1;
    ZolkReadInteger(number, rec, col, 0);
    return true;
  };
  for (;;) {
    switch (step) {
      case kNewSet:
        for (int32_t k = 1; k <= kHeadFields; ++k) std::memset(HEAD(k), ' ', kHeadLen);
        std::memcpy(HEAD(1), "ZOLK- ", kHeadLen);
        step = kRead;
        break;
      case kRead:
        if (!readRecord()) {
          step = kEnd;
          break;
        }
        if (number != 90) {
          if (LIST) {
            ZolkPageEject();
            ZolkMessage(32120, 5);
          }
          step = kSkip;
          break;
        }
        step = kHeader;
        break;
      case kHeader: {
        int32_t c = col;
        while (c <= 80 && rec[c - 1] != '2' && rec[c - 1] != 'S') ++c;
        if (c > 80) {
          step = kSkip;
          break;
        }
        col = c;
        ZolkReadToken(HEAD(2), rec, col);
        if (HeadIs(2, "SLUT  ")) {
          step = kEnd;
          break;
        }
        ReadHeadWord(3, false, rec, col);
        ReadHeadWord(5, true, rec, col);
        ReadHeadWord(8, false, rec, col);
        ReadHeadWord(11, true, rec, col);
        ReadHeadWord(14, false, rec, col);
        ReadHeadWord(15, false, rec, col);
        if (HeadIs(2, "2101  ")) {
          HPHP();
          if (KSTOP) return;
          // Input that ended inside the data set ends the run here.
          if (KEOF == 1) {
            step = kEnd;
            break;
          }
          KSET = 1;
          step = kNewSet;
        } else if (HeadIs(2, "2102  ")) {
          KSET = 2;
          step = kNewSet;
        } else if (HeadIs(2, "2103  ")) {
          KSET = 3;
          step = kNewSet;
        } else if (HeadIs(2, "2104  ")) {
          KSET = 4;
          step = kNewSet;
        } else {
          if (LIST) {
            ZolkPageEject();
            ZolkMessage(32123, 5);
          }
          step = kSkip;
        }
        break;
      }
      case kSkip:
        if (!readRecord())
          step = kEnd;
        else if (number == 90)
          step = kHeader;
        break;
      case kEnd:
        if (LIST) ZolkPageEject();
        return;
    }
  }
}

}  // namespace zolk
