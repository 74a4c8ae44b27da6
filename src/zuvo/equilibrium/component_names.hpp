// Components by name and number: the elements, or the species chosen as
// components (header word 22 set).
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// Component number from its name; 1622 "NO SUCH COMPONENT: " and the name
// (routine QGSCMA). With the elements as components a name of one or two
// characters is an element name (the element look-up's error stays).
void qgscma(std::string_view name, i64& component, Ws w, Ws g);
// Component name (24 characters) from its number; 1622 "NO SUCH
// COMPONENT" (routine QGSCMB).
void qgscmb(std::string& name, i64 component, Ws w, Ws g);
// Molar mass of a component; 1622 "NO SUCH COMPONENT" (routine QWCMA) and 0.
double qwcma(i64 component, Ws w, Ws g);

}  // namespace vn
