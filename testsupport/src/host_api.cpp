/*
 * Registers by storing its own address in system long 2 and keeping the value that was there. The
 * destructor puts that value back only while the slot still holds this object, so a later
 * registration that replaced it is left alone. Each API method records what it was given, then
 * answers from its script or table; an empty script gives 0, or for API_Printf a null text gives
 * -100.
 */
#include <testsupport/host_api.h>

#include <cstring>

#include <base/WinQds.h>

namespace testsupport {

CapturingHost::CapturingHost(bool registerNow)
    : previous_(reinterpret_cast<CqBasicAPI*>(WINQDS01_GetSystemLong(2))),
      registered_(registerNow) {
  if (registerNow) WINQDS01_SetSystemLong(2, reinterpret_cast<intptr_t>(this));
}

CapturingHost::~CapturingHost() {
  // Restores only when nothing else has been registered since.
  if (registered_ && WINQDS01_GetSystemLong(2) == reinterpret_cast<intptr_t>(this))
    WINQDS01_SetSystemLong(2, reinterpret_cast<intptr_t>(previous_));
}

int CapturingHost::API_MessageBox(const char* text, const char* caption, int32_t flags) {
  messageBoxes.push_back({text ? text : "", caption ? caption : "", flags});
  allShown_ += text ? text : "";
  return messageBoxAnswer;
}

int CapturingHost::API_ErrorBox(const char* text, const char* caption, int32_t flags) {
  errorBoxes.push_back({text ? text : "", caption ? caption : "", flags});
  allShown_ += text ? text : "";
  return errorBoxAnswer;
}

int CapturingHost::API_Printf(const char* text) {
  // A null text returns -100 and is not recorded.
  if (text == nullptr) return -100;
  printed.emplace_back(text);
  allShown_ += text;
  return static_cast<int>(std::strlen(text));
}

int CapturingHost::API_GetStr(char* buffer) {
  if (buffer == nullptr || lines.empty()) return 0;
  std::string line = lines.front();
  lines.pop_front();
  // At most 511 characters plus the terminator are copied, so the caller's buffer must hold 512
  // bytes: a 600-character line arrives as its first 511.
  if (line.size() > 511) line.resize(511);
  std::memcpy(buffer, line.c_str(), line.size() + 1);
  return 1;
}

int CapturingHost::API_PickPoint(double point[3], const char* /*text1*/, const char* text2,
                                 uint32_t flags) {
  // The pointer is kept, not the text. It is recorded even when no pick is scripted.
  pickSecondTexts.push_back(text2);
  pickFlags.push_back(flags);
  if (picks.empty()) return 0;
  Pick p = picks.front();
  picks.pop_front();
  // With fill false the point is left as the caller passed it, but the answer is still returned.
  if (p.fill && point != nullptr) {
    point[0] = p.xyz[0];
    point[1] = p.xyz[1];
    point[2] = p.xyz[2];
  }
  return p.answer;
}

int CapturingHost::API_TranslatePoint(double point[3], int /*fromSystem*/, int /*toSystem*/) {
  if (point == nullptr) return 0;
  for (int i = 0; i < 3; ++i) point[i] += translateOffset[i];
  return 1;
}

const char* CapturingHost::GetTekstNr(int32_t number, const char* defaultText) {
  {
    // The engine asks for texts on every thread that calculates.
    std::lock_guard<std::mutex> lock(textRequestsMutex);
    textRequests.push_back(number);
  }
  auto it = texts.find(number);
  if (it != texts.end()) return it->second.c_str();
  // Numbers without an entry in texts go to the base class, with the default text.
  return IO_Enhet::GetTekstNr(number, defaultText);
}

int CapturingHost::LesTall(double* value) {
  if (numbers.empty() || value == nullptr) return 0;
  *value = numbers.front();
  numbers.pop_front();
  return 1;
}

int CapturingHost::LesTall(int* value) {
  if (numbers.empty() || value == nullptr) return 0;
  *value = static_cast<int>(numbers.front());
  numbers.pop_front();
  return 1;
}

std::string CapturingHost::AllShown() const { return allShown_; }

// Only what was seen is cleared; scripts, texts and answers stay.
void CapturingHost::Clear() {
  messageBoxes.clear();
  errorBoxes.clear();
  printed.clear();
  pickSecondTexts.clear();
  pickFlags.clear();
  textRequests.clear();
  allShown_.clear();
}

}  // namespace testsupport
