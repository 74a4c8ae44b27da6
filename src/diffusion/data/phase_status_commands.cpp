// Phase and component statuses by ready-made CHANGE_STATUS command lines
// handed to the ROVA-3 one-line command entry; the ROVA-3 workspace itself
// is never touched here.
#include "diffusion/data/phase_status_commands.hpp"

#include <string>
#include <string_view>

#include "database/outside_services.hpp"
#include "diffusion/data/constitution_cache.hpp"
#include "rez/data/data.hpp"
#include "support/reused_text.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/console/console.hpp"

namespace vn {
namespace {

constexpr i64 kNameField = 24;

// Status words of codes 1 to 4.
std::string_view status_word(i64 status) {
  switch (status) {
    case 1: return "FIX";
    case 2: return "DORMANT";
    case 3: return "ENTERED";
    case 4: return "SUSPEND";
    default: return "";
  }
}

// "CHANGE_STATUS PHASE ", the phase name ("*" for all phases), "=" and the
// status word, as the start of line.
void put_line_head(std::string& line, i64 phase, i64 set, i64 status, Ws rova3, Ws rez) {
  line.assign("CHANGE_STATUS PHASE ");
  if (phase >= 0) {
    ReusedText name(kNameField);
    std::string& field = name.text();
    i64 pos = 1;
    qphasw(phase, set, field, pos, rova3, rez);
    line.append(trim_blanks(field));
  } else {
    line.append("*");
  }
  line.append("=").append(status_word(status));
}

// The line is handed in without blank padding: every line built here ends
// in ";!", and the entry reads nothing behind its "!".
void run(std::string& line, Ws rova3, Ws store, Ws rez) {
  i64 pos = 0;
  qequic(line, pos, rova3, store, rez, static_cast<i64>(line.size()));
}

// Only codes 1 to 4 have a status word; any other is refused before a
// line is built.
bool known_status(i64 status, std::string_view routine) {
  if (!status_word(status).empty()) return true;
  st2err(1000, routine, "ILLEGAL PHASE STATUS CODE");
  return false;
}

}  // namespace

void dsetst(i64 phase, i64 set, i64 status, Ws rova3, Ws store, Ws rez) {
  if (!known_status(status, "DSETST")) return;
  ReusedText text(0);
  std::string& line = text.text();
  put_line_head(line, phase, set, status, rova3, rez);
  line += (status == 1 || status == 3) ? " 1,,,,;!" : ",,,,;!";
  run(line, rova3, store, rez);
}

void dsphst(i64 phase, i64 set, i64 status, double amount, Ws rova3, Ws store, Ws rez) {
  if (!known_status(status, "DSPHST")) return;
  ReusedText text(0);
  std::string& line = text.text();
  put_line_head(line, phase, set, status, rova3, rez);
  if (status == 1 || status == 3) {
    // One blank, the amount in compact form of up to 12 digits, one blank.
    std::string number(40, ' ');
    i64 pos = 1;
    qrealw(0, amount, 12, number, pos);
    line.append(" ").append(trim_blanks(number)).append(" ,,,,,,,,,;!");
  } else {
    line += ",,,,;!";
  }
  run(line, rova3, store, rez);
}

void dsecfp(i64 iph, Ws /*iw*/, Ws rova3, Ws rez, Ws store) {
  if (error_pending()) return;
  const i64 header = lgwvok(rez);
  const i64 vacancy = header > 0 ? rez[header + ddr::kVacancyElement] : kMissingInt;
  i64 e = 0;
  for (ffel(e, rez); e != kMissingInt; fnel(e, rez)) {
    if (e == vacancy) continue;
    const bool present = ieliph(e, iph, rez);
    if (error_pending()) return;
    if (!present) continue;
    std::string name(2, ' ');
    gselb(name, e, rez);
    if (error_pending()) return;
    ReusedText text(0);
    std::string& line = text.text();
    line.assign("CHANGE-STATUS COMP ").append(trim_blanks(name)).append("=ENTERED ;!");
    run(line, rova3, store, rez);
    if (error_pending()) return;
  }
}

}  // namespace vn
