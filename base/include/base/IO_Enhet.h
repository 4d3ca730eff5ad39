#pragma once
// IO_Enhet is declared with its base, the host API interface.
#include <base/CqBasicAPI.h>
