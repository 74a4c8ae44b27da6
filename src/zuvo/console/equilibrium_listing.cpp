#include "zuvo/console/equilibrium_listing.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/error_state.hpp"
#include "support/file_questions.hpp"
#include "support/files.hpp"
#include "support/fortran_format.hpp"
#include "support/help.hpp"
#include "support/host_messages.hpp"
#include "support/process_services.hpp"
#include "support/questions.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/equilibrium/potential_directions.hpp"
#include "zuvo/console/phase_fraction_listing.hpp"

namespace vn {

Aq1tdbBlock aq1tdb;

namespace {

// Phases the ordered list holds.
constexpr std::size_t kOrderedPhases = 1000;
// Activities at or below this are written with a three-digit exponent.
constexpr double kTinyActivity = 1.0e-100;
constexpr double kSmallestVolumeFraction = 1.0e-20;
// A database name this long moves to a line of its own.
constexpr std::size_t kLongDatabaseName = 15;
// A phase of the set whose amount is this small beside the system's is a
// rounding remainder of the iteration: it is not listed as stable and
// fixes no potential.
constexpr double kRoundingAmount = 1.0e-12;

// The options of the last listing, the default of the next one.
std::string& options() {
  static std::string chdopt = "VWCS";
  return chdopt;
}

// Each letter that occurs takes its position, the second of a pair
// winning over the first.
void take_options(std::string_view answer) {
  static constexpr struct {
    char letter;
    std::size_t position;
  } kLetters[] = {{'A', 0}, {'V', 0}, {'X', 1}, {'W', 1}, {'N', 2}, {'C', 2}, {'P', 3}, {'S', 3}};
  std::string& chdopt = options();
  for (const auto& l : kLetters) {
    if (answer.find(l.letter) != std::string_view::npos) chdopt[l.position] = l.letter;
  }
}

double value_of(std::string_view variable, Ws w, Ws g) {
  double value = 0.0;
  qgval(variable, value, w, g);
  return value;
}
// A value whose error is cleared.
double value_or_cleared(std::string_view variable, Ws w, Ws g) {
  const double value = value_of(variable, w, g);
  if (error_pending()) reserr();
  return value;
}

std::string e_field(double value, int width, int decimals) { return fmt_e(value, width, decimals, 1); }

// A temperature in its nine columns: fixed with two decimals, or, where
// that does not fit, scientific with its exponent letter, so that a value
// is never hidden behind asterisks.
std::string temperature_field(double value) {
  const std::string fixed = fmt_f(value, 9, 2);
  if (fixed.find('*') == std::string::npos) return fixed;
  return fmt_e_lettered(value, 9, 3, 1);
}

// The name of a phase record as the state variables take it: "FCC_A1#2".
std::string record_label(i64 r, Ws w, Ws g) {
  std::string name(24, ' ');
  gsphb(name, w[r + zpw::kPhase], g);
  return concat({trim_blanks(name), "#", std::string(1, static_cast<char>('0' + w[r + zpw::kSet]))});
}

// A record listed as stable: a fixed phase, or a phase of the set whose
// amount is more than a rounding remainder of the system's (total moles).
bool listed_stable(i64 r, double total, Ws w, Ws g) {
  const i64 status = w[r + zpw::kStatus];
  if (status >= kStatusFixed) return true;
  if (status != kStatusEntered) return false;
  const double np = value_or_cleared(concat({"NP(", record_label(r, w, g), ")"}), w, g);
  return std::fabs(np) > kRoundingAmount * std::fabs(total);
}

// The listing unit, closed at the end unless it is the output unit.
class ListingUnit {
 public:
  explicit ListingUnit(i64 unit) : unit_(unit) {}
  ~ListingUnit() {
    unit_flush(unit_);
    if (unit_ != output_unit()) unit_close(unit_);
  }
  ListingUnit(const ListingUnit&) = delete;
  ListingUnit& operator=(const ListingUnit&) = delete;
  i64 number() const { return unit_; }

 private:
  i64 unit_;
};

void heading(i64 unit, i64 eq, Ws w, Ws g) {
  std::string database(40, ' ');
  gstdbg(database, g);
  std::string shown = fixed_width(database, 8);
  bool own_line = false;
  if (aq1tdb.flag == 1) {
    shown = std::string(trim_blanks(aq1tdb.name));
    own_line = shown.size() >= kLongDatabaseName;
  }
  const std::string head = concat({" Output from ROVA-3, equilibrium = ", fmt_i(w[eq + eqw::kNumber], 5),
                                   ", label ", equilibrium_label(eq, w)});
  if (own_line) {
    unit_write_line(unit, head);
    unit_write_line(unit, concat({std::string(24, ' '), "database = ", shown}));
  } else {
    unit_write_line(unit, concat({head, ", database: ", shown}));
  }
}

// Temperature, pressure, amounts and, for a system with matter, its
// energy; false when the listing switch ends the listing.
bool totals(i64 unit, Ws w, Ws g) {
  unit_write_line(unit, "");
  double tp[2] = {0.0, 0.0};
  gettp(tp, g);
  unit_write_line(unit, concat({" Temperature ", temperature_field(tp[0]), " K (",
                                temperature_field(tp[0] - 273.15), " C),  Pressure ",
                                e_field(tp[1], 13, 6)}));
  warn_outside_data_range(unit, w, g);
  const double n = value_of("N", w, g);
  const double b = value_of("B", w, g);
  unit_write_line(unit, concat({" Number of moles of components ", e_field(n, 12, 5), ",  Mass in grams ",
                                e_field(b, 12, 5)}));
  if (n > 0.0) {
    const double gibbs = value_or_cleared("G", w, g);
    const double h = value_or_cleared("H", w, g);
    const double v = value_or_cleared("V", w, g);
    unit_write_line(unit, concat({" Total Gibbs energy ", e_field(gibbs, 12, 5), ",  Enthalpy ",
                                  e_field(h, 12, 5), ",  Volume ", e_field(v, 12, 5)}));
  }
  return ionoff("QRESLS") != 15;
}

// One line per listed component; false when the listing ends. A
// potential that the stable phases leave free is not written: one line
// after the table names those components.
bool components(i64 unit, i64 eq, bool mass, Ws w, Ws g) {
  unit_write_line(unit, "");
  unit_write_line(unit, concat({" Component               Moles       ", mass ? "W" : "M", "-Fraction ",
                                " Activity   Potential  Ref.stat"}));
  struct ListedComponent {
    i64 record;
    i64 number;
    std::string name;
  };
  std::vector<ListedComponent> listed;
  for (const i64 c : chain(w, w[eq + eqw::kComponents])) {
    const i64 number = w[c + cmw::kElement];
    if (w[c + cmw::kStatus] == 0 || number <= 0) continue;
    std::string name(24, ' ');
    qgscmb(name, number, w, g);
    listed.push_back({c, number, std::string(trim_blanks(name))});
  }
  const double total = value_or_cleared("N", w, g);
  std::vector<i64> numbers;
  for (const ListedComponent& c : listed) numbers.push_back(c.number);
  std::vector<i64> stable;
  for (const i64 r : chain(w, w[eq + eqw::kPhases])) {
    if (listed_stable(r, total, w, g)) stable.push_back(r);
  }
  const std::vector<bool> fixed = fixed_potentials(eq, numbers, stable, w, g);
  std::string free_names;
  for (std::size_t k = 0; k < listed.size(); ++k) {
    const std::string& trimmed = listed[k].name;
    const auto of = [&](std::string_view prefix) { return value_of(concat({prefix, trimmed, ")"}), w, g); };
    const double moles = of("N(");
    const double fraction = of(mass ? "W(" : "X(");
    std::string line = concat({" ", fixed_width(trimmed, 22), e_field(moles, 12, 4), e_field(fraction, 12, 4)});
    if (fixed[k]) {
      const double activity = of("ACR(");
      const double potential = of("MUR(");
      line += concat({activity <= kTinyActivity ? fmt_e(activity, 11, 3, 1, 3) : e_field(activity, 11, 4),
                      e_field(potential, 12, 4), " "});
    } else {
      line += std::string(24, ' ');
      free_names += concat({free_names.empty() ? "" : ", ", trimmed});
    }
    const i64 reference = w[listed[k].record + cmw::kReferencePhase];
    if (reference > 0) {
      std::string phase(24, ' ');
      gsphb(phase, reference, g);
      line += fixed_width(phase, 8);
    } else {
      line += "SER";
    }
    unit_write_line(unit, trim_blanks(line));
    if (reference > 0 && error_pending()) return false;
    if (ionoff("QRESLS") == 15) return false;
  }
  if (!free_names.empty()) {
    unit_write_line(unit, concat({" The stable phases do not determine the potentials of ", free_names}));
  }
  return true;
}

// The phase records in the order of their blocks: by mass for options "V"
// and "S" (a gas in the first place keeps it), else the phase list.
std::vector<i64> phase_order(i64 eq, bool by_mass, Ws w, Ws g) {
  std::vector<i64> order;
  if (by_mass) {
    std::vector<double> mass;
    for (const i64 r : chain(w, w[eq + eqw::kPhases])) {
      const i64 status = w[r + zpw::kStatus];
      std::size_t at = order.size();
      double value = 0.0;
      if (status > 0) {
        std::string name(24, ' ');
        gsphb(name, w[r + zpw::kPhase], g);
        value = value_of(concat({"BP(", trim_blanks(name), "#", std::string(1, static_cast<char>('0' + w[r + zpw::kSet])), ")"}), w, g);
        const bool gas_first =
            !order.empty() && gstsph(phase_bit::kGas, w[order.front() + zpw::kPhase], g);
        for (std::size_t k = gas_first ? 1 : 0; k < order.size(); ++k) {
          if (mass[k] < value) {
            at = k;
            break;
          }
        }
      } else if ((status == 0 || status == -1) && loadr(r + zpw::kDrivingForce, w) > 0.0) {
        value = 0.0;
      } else {
        continue;
      }
      order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), r);
      mass.insert(mass.begin() + static_cast<std::ptrdiff_t>(at), value);
      if (order.size() > kOrderedPhases) {
        std::string message = "Too many phases, listing can be wrong";
        logtofileandfirelogevent(output_unit(), message);
        order.pop_back();
        mass.pop_back();
      }
    }
  }
  if (order.empty()) {
    for (const i64 r : chain(w, w[eq + eqw::kPhases])) order.push_back(r);
  }
  return order;
}

std::string_view status_word(i64 status) {
  if (status < 0) return "DORMANT";
  if (status <= 1) return "ENTERED";
  if (status == 2) return "FIXED";
  return "**FIX";
}

void phase_block(i64 unit, i64 r, i64 code, bool stable_only, bool mass, double total, Ws w,
                 Ws g) {
  const i64 status = w[r + zpw::kStatus];
  if (status <= -3) return;
  const i64 phase = w[r + zpw::kPhase];
  const i64 set = w[r + zpw::kSet];
  const std::string text = record_label(r, w, g);
  const auto of = [&](std::string_view prefix) { return value_of(concat({prefix, text, ")"}), w, g); };
  const double np = of("NP(");
  const double bp = of("BP(");
  const double dgm = value_or_cleared(concat({"DGM(", text, ")"}), w, g);
  double vpv = of("VPV(");
  if (error_pending()) {
    reserr();
    vpv = 0.0;
  }
  if (vpv < kSmallestVolumeFraction) vpv = 0.0;
  if (stable_only && (dgm < 0.0 || (np == 0.0 && status == 0) ||
                      (status == kStatusEntered && !listed_stable(r, total, w, g)))) {
    return;
  }

  std::string output(26, ' ');
  qphnm(output, phase, set, g);
  if (error_pending()) {
    reserr();
    qbphn1(phase, set, output, g);
  }
  unit_write_line(unit, "");
  std::string label(24, ' ');
  if (gsorder(label, phase, set, g)) {
    std::string_view shown = trim_blanks(label);
    if (shown.starts_with('_')) shown.remove_prefix(1);
    unit_write_line(unit, concat({" ", fixed_width(output, 25), fixed_width(shown, 6), " Status ",
                                  fixed_width(status_word(status), 8), "  Driving force", e_field(dgm, 12, 4)}));
  } else {
    unit_write_line(unit, concat({" ", fixed_width(output, 26), "  Status ", fixed_width(status_word(status), 8),
                                  "    Driving force", e_field(dgm, 12, 4)}));
  }
  unit_write_line(unit, concat({" Moles", e_field(np, 11, 4), ", Mass", e_field(bp, 11, 4), ", Volume fraction",
                                e_field(vpv, 11, 4), "  ", mass ? "Mass" : "Mole", " fractions:"}));
  qbcst(unit, code, phase, set, text, w, g);
}

}  // namespace

std::vector<std::string> phases_outside_data_range(Ws w, Ws g) {
  std::vector<std::string> names;
  const i64 eq = w[r3h::kCurrent];
  if (eq <= 0) return names;
  std::vector<i64> checked;
  for (const i64 r : chain(w, w[eq + eqw::kPhases])) {
    const i64 phase = w[r + zpw::kPhase];
    if (w[r + zpw::kStatus] < 0 || std::find(checked.begin(), checked.end(), phase) != checked.end()) continue;
    checked.push_back(phase);
    const bool outside = phase_outside_data_range(phase, g);
    if (error_pending()) {
      reserr();
      continue;
    }
    if (!outside) continue;
    std::string name(24, ' ');
    gsphb(name, phase, g);
    names.emplace_back(trim_blanks(name));
  }
  return names;
}

void warn_outside_data_range(i64 unit, Ws w, Ws g) {
  const std::vector<std::string> names = phases_outside_data_range(w, g);
  if (names.empty()) return;
  std::string line = " Temperature range exceeded for";
  for (std::size_t k = 0; k < names.size(); ++k) line += concat({k == 0 ? " " : ", ", names[k]});
  unit_write_line(unit, line);
}

void qresls(std::string& line, i64& pos, Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  std::string file(kFileNameWidth, ' ');
  gparsd("Output file: ", line, pos, 1, file, "SCREEN", "PLE", 0, filhlp);
  if (error_pending()) return;
  std::string answer(4, ' ');
  gparcd("Options ", line, pos, 1, answer, options(), filhlp);
  if (error_pending()) return;
  take_options(to_upper(answer));
  const std::string chdopt = options();

  i64 unit = output_unit();
  if (!to_upper(trim_blanks(file)).starts_with("SCREEN")) {
    unit = next_file_unit();
    mlopen(unit, trim_blanks(file), "PLE", 0, 0, 0);
    // A file that cannot be opened ends the listing before anything is
    // written.
    if (error_pending()) return;
  }
  ListingUnit listing(unit);

  heading(unit, eq, w, g);
  unit_write_line(unit, "");
  unit_write_line(unit, " Conditions:");
  qwacnd(unit, w, g);
  if (ionoff("QRESLS") == 15) return;
  if (!totals(unit, w, g)) return;
  const bool mass = chdopt[1] == 'W';
  if (!components(unit, eq, mass, w, g)) return;

  const i64 code = (chdopt[0] == 'A' ? 1 : 0) + (mass ? 10 : 0) + (chdopt[2] == 'N' ? 100 : 0) +
                   (chdopt[3] == 'P' ? 1000 : 0);
  const bool stable_only = chdopt[3] == 'S';
  const double total = value_or_cleared("N", w, g);
  for (const i64 r : phase_order(eq, chdopt[0] == 'V' && stable_only, w, g)) {
    phase_block(unit, r, code, stable_only, mass, total, w, g);
  }
}

}  // namespace vn
