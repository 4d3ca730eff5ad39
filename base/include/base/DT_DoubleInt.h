#pragma once
// Declared with the other value types.
#include <base/DT_Double.h>
