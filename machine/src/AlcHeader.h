#pragma once
// The heading of an ALC shift and lift file, dated today.
#include <string>

namespace machine {

std::string AlcHeader(const char* trackNumber, const char* projectName, const char* sectionText,
                      const char* note);

}  // namespace machine
