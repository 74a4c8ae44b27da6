#include "support/diffusion_files.hpp"

#include <string>

#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/files.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

void txtell(std::string_view text) {
  const i64 out = output_unit();
  unit_flush(out);
  std::string line = "\r";
  line += text;
  line += '\r';
  unit_write(out, line);
  unit_flush(out);
}

void dpafil(i64 unit, std::string_view name) {
  mlopen(unit, name, "", 0, 2, 0);
  if (!error_pending()) return;
  reserr();
  mlopen(unit, name, "", 0, 1, 0);
  i64 code = 0;
  // The failure is reported and left for the caller: a file that cannot be
  // opened does not end the process.
  sg1err(code);
}

void dpopen(i64 unit, std::string_view name) {
  if (unit == output_unit()) return;
  mlopen(unit, name, "", 2, 0, 0);
}

void cfcloselog() { unit_close(output_unit()); }

void dpfini(i64 n, Ws w) { winit(n, 50, w); }

void mbini(i64 n, Ws w) { winit(n, 50, w); }

void traceit() {}

}  // namespace vn
