#pragma once
// A fit takes at most so many points: its engine's arrays hold no more. Handed
// more, an engine fits the first ones and leaves the rest of the survey out,
// and the alignment that comes back would pass for the whole track. So the
// plug-ins, and the console before any work, refuse a larger survey with the
// text below instead of fitting part of it.
#include <platform/numfmt.h>

#include <string>

namespace plugins {

// Empty when a fit of at most `most` points takes `points` points; otherwise
// "The survey has <points> points; the fit takes at most <most>".
inline std::string PointLimitRefusal(int points, int most) {
  if (points <= most) return std::string();
  return platform::FormatString("The survey has %d points; the fit takes at most %d", points, most);
}

}  // namespace plugins
