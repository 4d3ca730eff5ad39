#pragma once
// Export macro of the deliverable Basetypes.
#define BASETYPES_API __attribute__((visibility("default")))
