// Writes the sample survey (console/testing/sample_survey.h) to a file.
// Usage: make_sample_survey <output file>
#include <console/testing/sample_survey.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: make_sample_survey <output file>\n", stderr);
    return 2;
  }
  const std::string text = console_testing::SampleSurveyText();
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out) return 1;
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  return std::fclose(out) == 0 && written ? 0 : 1;
}
