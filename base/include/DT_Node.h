#pragma once
// Declared with the list.
#include "DT_Nodeliste.h"
