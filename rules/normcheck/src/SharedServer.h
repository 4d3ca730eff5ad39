#pragma once
// The library's one requirement server, behind the plain exports.
#include <normcheck/CqRailReqServerBase.h>

namespace normcheck {
CqRailReqServerBase& SharedServer();
}
