/*
 * Refuses both commands by raising error 1000 under the routine's name, and leaves an error that
 * is already pending as it is.
 */
#include "diffusion/post/later_commands.hpp"

#include "support/support.hpp"

namespace vn {

namespace {

void not_yet(std::string_view routine, std::string_view command) {
  if (error_pending()) return;
  st2err(1000, routine, concat({command, " NOT AVAILABLE YET"}));
}

}  // namespace

void pstgcd(std::string&, i64&, Ws, Ws, Ws, Ws) { not_yet("PSTGCD", "GENERATE_CONTOUR_DATA"); }
void pstdcd(std::string&, i64&) { not_yet("PSTDCD", "DUMP_CONTOUR_DATA"); }

}  // namespace vn
