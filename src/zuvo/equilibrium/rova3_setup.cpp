#include "zuvo/equilibrium/rova3_setup.hpp"

#include "support/support.hpp"
#include "zuvo/equilibrium/packed_symmetric_solvers.hpp"
#include "zuvo/equilibrium/rova3_blocks.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/rova3_options.hpp"

namespace vn {

QbreakBlock qbreak;
P3dtlBlock p3dtl;
SstfilBlock sstfil;
BincdbBlock bincdb;
TercdbBlock tercdb;

void qinit(i64 n, Ws w) {
  // The workspace manager's size error, raised silently: the caller
  // decides whether to report it.
  if (n < kRova3HeaderWords + 100) {
    st2err(1002, "WINIT", "TOO SMALL WORKSPACE");
    return;
  }
  const i64 options1 = w[r3h::kOptions];
  const i64 options2 = w[r3h::kOptions + 1];
  winit(n, kRova3HeaderWords, w);
  w[r3h::kOptions] = options1;
  w[r3h::kOptions + 1] = options2;
  if (error_pending()) return;
  w[r3h::kMaxIterations] = pdft.max_iterations;
  w[r3h::kPatience] = pdft.patience;
  storr(r3h::kAccuracy, w, pdft.accuracy);
  storr(r3h::kSmallestFraction, w, pdft.smallest_fraction);
  // Default option bits: the stability checks and the Scheil mark off,
  // positive definite phase matrices and step-size control on.
  set_rova3_option(w, rova3_option::kStabilityCheck, false);
  set_rova3_option(w, rova3_option::kCheckUnstable, false);
  set_rova3_option(w, rova3_option::kScheilResult, false);
  set_rova3_option(w, rova3_option::kPositiveHessian, true);
  set_rova3_option(w, rova3_option::kStepControl, true);
}

void cbrini(Ws /*w*/) { qbreak.text1 = fixed_width("NONE", 20); }

void create_default_store_file_names(std::string_view folder) {
  std::string dir(trim_blanks(folder));
  if (dir.empty()) {
    // Default store files go into the process's own folder, not under a
    // fixed name in the shared temporary folder.
    dir = private_temp_folder();
    if (dir.empty()) {
      std::string tmp(256, ' ');
      get_temp_path(tmp);
      dir = std::string(trim_blanks(tmp));
    }
  }
  if (dir.empty() || dir.back() != '/') dir += '/';

  std::string console = "001";
  if (front_end_mode()) {
    console = fmt_i(connr.number, 3);
    for (char& c : console) {
      if (c == ' ') c = '0';
    }
  }

  sstfil.extension = "ROVA3";
  const auto name = [&](std::string_view prefix, std::size_t width) {
    std::string n = fixed_width(dir + std::string(prefix) + console, width);
    fxdflt(n, sstfil.extension);
    return n;
  };
  const char* const binary[3] = {"BINARY_", "GCURVE_", "PFCURVE_"};
  const char* const ternary[3] = {"ISOTHER_", "MONOVAR_", "LIQUIDUS_"};
  for (int i = 0; i < 3; ++i) {
    bincdb.names[i] = name(binary[i], 512);
    tercdb.names[i] = name(ternary[i], 512);
  }
  sstfil.current = name("RESULT_", 256);
  sstfil.default_name = sstfil.current;
}

}  // namespace vn
