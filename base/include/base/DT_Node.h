#pragma once
// Declared with the list.
#include <base/DT_Nodeliste.h>
