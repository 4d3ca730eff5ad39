#pragma once
// A capturing host API for tests: an IO_Enhet that records every message
// box, error box and output text, answers numbered texts from a table, input
// lines, numbers and picked points from scripts, and is the current host API
// for its lifetime (the one current before comes back when it goes).
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <base/CqBasicAPI.h>

namespace testsupport {

class CapturingHost : public IO_Enhet {
 public:
  struct Box {
    std::string text;
    std::string caption;
    int32_t flags = 0;
  };
  struct Pick {
    int answer = 1;
    double xyz[3] = {0.0, 0.0, 0.0};
    bool fill = true;  // write xyz into the point
  };

  // register = false leaves the current host API as it is.
  explicit CapturingHost(bool registerNow = true);
  ~CapturingHost() override;
  CapturingHost(const CapturingHost&) = delete;
  CapturingHost& operator=(const CapturingHost&) = delete;

  int API_MessageBox(const char* text, const char* caption, int32_t flags) override;
  int API_ErrorBox(const char* text, const char* caption, int32_t flags) override;
  int API_Printf(const char* text) override;
  int API_GetStr(char* buffer) override;
  int API_PickPoint(double point[3], const char* text1, const char* text2, uint32_t flags) override;
  int API_TranslatePoint(double point[3], int fromSystem, int toSystem) override;
  const char* GetTekstNr(int32_t number, const char* defaultText) override;
  using IO_Enhet::LesTall;
  int LesTall(double* value) override;
  int LesTall(int* value) override;

  // Scripts and tables.
  std::map<int32_t, std::string> texts;  // numbered texts
  std::deque<std::string> lines;         // API_GetStr answers; empty: end of input
  std::deque<double> numbers;            // LesTall answers; empty: 0 (cancelled)
  std::deque<Pick> picks;                // API_PickPoint answers; empty: 0
  int messageBoxAnswer = 1;
  int errorBoxAnswer = 0;
  double translateOffset[3] = {0.0, 0.0, 0.0};  // added by API_TranslatePoint

  // What was seen.
  std::vector<Box> messageBoxes;
  std::vector<Box> errorBoxes;
  std::vector<std::string> printed;
  std::vector<const void*> pickSecondTexts;  // the second text of each pick
  std::vector<uint32_t> pickFlags;
  std::vector<int32_t> textRequests;
  std::mutex textRequestsMutex;  // texts are asked for on several threads

  // Everything shown, in order, joined (message boxes, error boxes, output).
  std::string AllShown() const;
  void Clear();

 private:
  CqBasicAPI* previous_;
  bool registered_;
  std::string allShown_;
};

}  // namespace testsupport
