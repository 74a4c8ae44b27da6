#include "rez/data/rez_version_check.hpp"

namespace vn {

bool running_vez6(std::string_view /*command*/, bool /*message*/, i64 /*caller_mode*/) { return false; }

}  // namespace vn
