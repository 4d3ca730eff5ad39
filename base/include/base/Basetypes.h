#pragma once
// Every class of the base type library's core.
#include <base/CqBaseClass.h>
#include <base/CqBasicAPI.h>
#include <base/DT_Double.h>
#include <base/DT_Nodeliste.h>
#include <base/DT_Punkt.h>
#include <base/DataType.h>
#include <base/FormatCheck.h>
#include <base/HovedObjekt.h>
#include <base/Streng.h>
#include <base/WinQds.h>
