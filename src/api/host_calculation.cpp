#include "api/host_calculation.hpp"

#include <algorithm>

#include "api/host_conventions.hpp"
#include "api/host_start_up.hpp"
#include "numerics/numerics.hpp"
#include "rez/data/data.hpp"
#include "support/outside_services.hpp"
#include "support/support.hpp"
#include "zuvo/console/advanced_options.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {

constexpr i64 kOwnCode = 1234;
constexpr i64 kLongestDirection = 2;
// The formatted error text: " ERROR IN ", the name and " : " before the
// message; the message may take the host's length less the name's trimmed
// length less this.
constexpr i64 kErrorTextMargin = 18;

i64* status_bits() { return host::rova3().at(r3h::kOptions); }

// The degrees of freedom must be 0 before a calculation runs.
bool no_freedom_left(std::string_view routine) {
  i64 degrees = 0;
  const i64 code = cfdof(degrees);
  if (code != 0) return false;
  if (degrees != 0) {
    st1err(kOwnCode, routine, "DEGREES OF FREEDOM NOT EQUAL TO ZERO");
    return false;
  }
  return true;
}

}  // namespace

i64 cfcrne(i64 number) {
  std::string text(24, ' ');
  i64 pos = 1;
  qintew(number, text, pos);
  return cfp3ct(concat({"CREATE_NEW_EQUILIBRIUM ", trim_blanks(text), " 2"}));
}

i64 cfsleq(i64 number) {
  qseleq(number, host::rova3());
  return host::result();
}

i64 cfdof(i64& degrees) {
  degrees = 0;
  const Ws w = host::rova3();
  iqpreq(w);
  if (error_pending()) return host::result();
  degrees = iqfri(w);
  return host::result();
}

i64 cfce() {
  if (!no_freedom_left("CFCE")) return host::result();
  return cfp3ct("COMPUTE_EQUILIBRIUM");
}

i64 cfceth() {
  if (!no_freedom_left("CFCETH")) return host::result();
  vokdbg[2] = 0;
  cfp3ct("COMPUTE_EQUILIBRIUM *");
  if (error_pending() || vokdbg[2] != 0) {
    reserr();
    st1err(kOwnCode, "CFCETH", "ERROR COMPUTING EQUILIBRIUM");
    return kOwnCode;
  }
  return 0;
}

i64 cfaie(i64 direction) {
  if (direction < -kLongestDirection || direction > kLongestDirection) return kOwnCode;
  if (direction == 0) return cfp3c("ADD-INITIAL-EQUILI Default     !");
  std::string text(24, ' ');
  i64 pos = 1;
  qintew(direction, text, pos);
  return cfp3c(concat({"ADD-INITIAL-EQUILI ", trim_blanks(text)}));
}

i64 cfadie(i64 flag) {
  if (flag == 0) {
    setb(option_bit::kNoAutoStart, status_bits());
  } else {
    clrb(option_bit::kNoAutoStart, status_bits());
  }
  return 0;
}

i64 cfsgti(i64 interval) {
  host::rova3()[r3h::kOptions + 1] = interval;
  return 0;
}

i64 cfsmsz(i64 number) {
  iedens.interval = number;
  return 0;
}

i64 cfsims(i64 flag) {
  if (flag != 0) {
    setb(option_bit::kInsideMesh, status_bits());
  } else {
    clrb(option_bit::kInsideMesh, status_bits());
  }
  return 0;
}

i64 cfsgwm(i64 mode) {
  set_preferred_run_mode(mode);
  return 0;
}

i64 cfpsmo(i64 mode, i64 grid_points, i64 interval, i64 flag) {
  if (mode == 1) {
    clrb(option_bit::kGlobalOff, status_bits());
    clrb(option_bit::kGlobalOffByUser, status_bits());
    roptim2[1] = 0;
  } else {
    setb(option_bit::kGlobalOff, status_bits());
    setb(option_bit::kGlobalOffByUser, status_bits());
    roptim2[1] = -2;
  }
  roptim1[2] = grid_points;
  cfsgti(interval);
  cfadie(flag);
  return 0;
}

i64 cferr(i64& code, std::string& message) {
  if (!error_pending()) return 0;
  code = fel1.code;
  const std::string_view name = trim_blanks(fel2.name);
  std::string_view text = host::given(fel2.message);
  if (text.empty()) text = std::string_view(fel2.message).substr(0, 1);
  const i64 room = static_cast<i64>(message.size()) - static_cast<i64>(name.size()) -
                   kErrorTextMargin;
  text = text.substr(0, static_cast<std::size_t>(std::clamp<i64>(room, 0, static_cast<i64>(text.size()))));
  std::string formatted = concat({" ERROR IN ", fixed_width(fel2.name, 6), " : ", text});
  // The NUL always lands inside the host's text.
  if (message.empty()) return code;
  formatted.resize(std::min(formatted.size(), message.size() - 1));
  formatted += '\0';
  message = fixed_width(formatted, message.size());
  return code;
}

i64 cfrese() {
  if (error_pending()) reserr();
  return 0;
}

}  // namespace vn
