// Whether the database selected in the database module has an element.
#pragma once

#include <string_view>

namespace vn {

// True when the name is one of the selected database's element names;
// otherwise writes " No such element in the database !" on the output unit
// and answers false.
bool chkdat(std::string_view element);

}  // namespace vn
