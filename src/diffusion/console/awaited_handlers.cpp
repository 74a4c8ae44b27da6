#include "diffusion/console/awaited_handlers.hpp"

#include "support/support.hpp"

namespace vn {

namespace {
void not_available(std::string_view routine) { st2err(1234, routine, "COMMAND NOT AVAILABLE"); }
}  // namespace

void dmegbd(std::string&, i64&, i64, i64, i64, std::string_view, Ws, Ws, Ws) {
  not_available("DMEGBD");
}
void dmehtp(std::string&, i64&, Ws, Ws, Ws) { not_available("DMEHTP"); }
void demefc(std::string&, i64&, std::string&, Ws, Ws) { not_available("DEMEFC"); }
void demest(std::string&, i64&, std::string&, std::string&, Ws, Ws) { not_available("DEMEST"); }
void dlmest(Ws, Ws) { not_available("DLMEST"); }

}  // namespace vn
