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

void vokent(std::string&, i64&, i64&, Ws, Ws, Ws, Ws, Ws, Ws, i64, Ws, Ws, i64) {
  refuse("VOKENT");
}

void vokent_no_initialization(std::string&, i64&, i64&, Ws, Ws, Ws, Ws, Ws, Ws, i64, Ws, Ws,
                              i64) {
  refuse("VOKENT");
}

}  // namespace vn
