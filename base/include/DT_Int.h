#pragma once
// Declared with the other value types.
#include "DT_Double.h"
