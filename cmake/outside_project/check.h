#pragma once
// What every part of the outside program shares: a failed check is counted
// and named on standard error, so that the run shows every failure at once.
#include <cstdio>
#include <string>

inline int& Failures() {
  static int failures = 0;
  return failures;
}

inline void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "outside program: %s failed\n", what);
  ++Failures();
}

// Creates one object with new, makes one call on it and deletes it, the way
// a caller of the library does.
template <class T, class Call>
void NewCallDelete(T* object, Call call, const char* what) {
  Check(object != nullptr && call(*object), what);
  delete object;
}

void UseBase();
void UsePlatform(const std::string& folder);
void UseEngines();
void UseGeometry();
void UseRules();
void UseKeyedFile(const std::string& folder);
void UseAnalysis(const std::string& folder);
void UsePlugins(const std::string& pluginFolder);
void UseEnvironment(const std::string& folder);
void UseDialogs(const std::string& folder);
void UseMachine();
void UseExchange(const std::string& folder);
void UseDocument(const std::string& folder);
void CallTromakUnitFunctions();
