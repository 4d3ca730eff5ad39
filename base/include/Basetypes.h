#pragma once
// Every class of the base type library's core.
#include "CqBaseClass.h"
#include "CqBasicAPI.h"
#include "DT_Double.h"
#include "DT_Nodeliste.h"
#include "DT_Punkt.h"
#include "DataType.h"
#include "FormatCheck.h"
#include "HovedObjekt.h"
#include "Streng.h"
#include "WinQds.h"
