#pragma once
// Export macro of the platform layer (one shared library, so that its
// process-wide state exists once per process).
#if defined(PLATFORM_BUILDING)
#define PLATFORM_API __attribute__((visibility("default")))
#else
#define PLATFORM_API __attribute__((visibility("default")))
#endif
