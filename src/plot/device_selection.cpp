/*
 * Turns a device number and a plot-file answer into a selected device with an open output channel.
 * seldef records the answer in the shared patch block, opens the channel and then hands over to
 * devsel, whose status it passes back. seldev wraps this in a console dialogue that repeats until
 * the status is 0 or the input ends.
 */
#include "plot/device_selection.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "plot/device_switch.hpp"
#include "plot/output_channel.hpp"

namespace vn {

void seldef(i64 device, std::string_view file, i64& unit, i64& status) {
  std::string name(40, ' ');
  gsdnam(device, name);
  // A window device needs no file: the answer is only recorded in patch, and the unit goes to
  // devsel as the caller gave it.
  const bool window = nul_ended(name).find("X-") != std::string_view::npos;
  patch.c.fill(' ');
  std::copy_n(file.begin(), std::min<std::size_t>(file.size(), patch.c.size()), patch.c.begin());
  // A file the caller had open on the unit is closed; the console's own
  // units stay connected.
  if (unit > 0 && unit != kStdinUnit && unit != kStdoutUnit) unit_close(unit);
  if (!window) {
    const std::string_view head = file.substr(0, 4);
    if (file.empty() || file[0] == ' ' || head == "SCRE" || head == "Scre" || head == "scre") {
      ciosto();
    } else {
      const auto n = static_cast<std::size_t>(std::max<i64>(lenca(file), 1));
      const auto m = std::min(n, patch.c.size() - 1);
      std::copy_n(file.begin(), m, patch.c.begin());
      patch.c[m] = '\0';
      // Unit 0 still makes devsel send the driver its opening operation, which a negative unit
      // would suppress.
      unit = 0;
      if (!cfopn(patch.view())) {
        status = kChannelUnavailable;
        gcdsel.device = 0;
        return;
      }
    }
  }
  devsel(device, unit, status);
}

void seldev(i64& unit) {
  const i64 in = sgteio.input();
  const i64 out = output_unit();
  auto separation = [out] {
    unit_write_line(out, "");
    unit_write_line(out, "");
  };
  separation();
  // gsdnam leaves the name empty past the last table entry, which ends the list.
  for (i64 device = 1;; ++device) {
    std::string name(40, ' ');
    gsdnam(device, name);
    if (nul_ended(name).empty()) break;
    unit_write_line(out, concat({" Device ", fmt_i(device, 2), " is ", nul_ended(name)}));
  }
  separation();
  for (;;) {
    unit_write_line(out, " Graphics device number: ");
    std::string line;
    if (!unit_read_line(in, line)) break;
    const std::string field = std::string(trim_blanks(line.substr(0, 5)));
    char* end = nullptr;
    const long long number = field.empty() ? 0 : std::strtoll(field.c_str(), &end, 10);
    // A blank field or one with other characters, such as "12x", becomes device 0, which devsel
    // refuses with status -1.
    const i64 device = (field.empty() || *end != '\0') ? 0 : number;
    unit_write(out, " Plotfile /Screen/: ");
    unit_flush(out);
    std::string answer;
    if (!unit_read_line(in, answer)) break;
    answer = fixed_width(answer, 40);
    i64 status = 0;
    seldef(device, answer, unit, status);
    if (status == 0) return;
    if (status < 0) {
      unit_write_line(out, concat({" That file is not available!. Errorcode =",
                                   fmt_i(status < 0 ? -status : status, 5)}));
    } else {
      unit_write_line(out, " That device is not available at this time!");
    }
    unit_write_line(out, "");
  }
  // The console input ended inside the dialogue: nothing is selected.
  st2err(1040, "SELDEV", "END OF INPUT");
}

}  // namespace vn
