/*
 * Answers its one entry with an error through refuse, which sets no new error while one is
 * pending.
 */
#include "diffusion/console/console_entries.hpp"

#include "support/support.hpp"

namespace vn {

namespace {

void refuse(std::string_view routine) {
  i64 code = 0;
  if (sg1err(code)) return;
  st1err(kNoDiffusionConsole, routine, "DIFFUSION CONSOLE NOT AVAILABLE");
}

}  // namespace

void dselts(std::string&, i64&, Ws, Ws) { refuse("DSELTS"); }

}  // namespace vn
