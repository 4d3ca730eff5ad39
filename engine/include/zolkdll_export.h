#pragma once
// Export macro of the deliverable ZolkDLL.
#define ZOLKDLL_API __attribute__((visibility("default")))
