// The engine's own bodies of LIST_STATUS for components, phases and
// species: (option, unit, ROVA-3 workspace, REZ workspace). They stand in
// for the console's listings and write nothing until those exist.
#pragma once

#include "support/types.hpp"

namespace vn {

void native_qwcstr(i64 option, i64 unit, Ws zw, Ws w);
void native_qwpsts(i64 option, i64 unit, Ws zw, Ws w);
void native_qwssts(i64 option, i64 unit, Ws zw, Ws w);

}  // namespace vn
