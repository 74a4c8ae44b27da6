#include "diffusion/u_fraction_services.hpp"

#include "support/engine_workspaces.hpp"
#include "support/fortran_format.hpp"
#include "support/text.hpp"
#include "zuvo/console/console.hpp"

namespace vn {

void dscond(const std::string& text, double value, Ws rova3, Ws rez) {
  std::string number = fmt_g(value, 15, 8);
  number.erase(0, number.find_first_not_of(' '));
  std::string line = "SET-CONDITION " + text + "=" + std::string(trim_blanks(number)) + ";!";
  i64 pos = 0;
  qequic(line, pos, rova3, vokstp(), rez, static_cast<i64>(line.size()));
}

}  // namespace vn
