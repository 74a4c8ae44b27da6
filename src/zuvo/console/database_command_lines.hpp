// The ROVA-3 command lines that database type definitions may carry. Text
// read from a database only reaches the commands that set start values and
// statuses: one command per line, never a chain, never a command that
// writes, reads or replaces files, workspaces or the session.
#pragma once

#include <string_view>

#include "support/types.hpp"
#include "database/outside_services.hpp"

namespace vn {


}  // namespace vn
