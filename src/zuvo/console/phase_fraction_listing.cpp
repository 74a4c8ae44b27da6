#include "zuvo/console/phase_fraction_listing.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "rez/data/data.hpp"
#include "rez/gibbs/aqueous_blocks.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/process_services.hpp"
#include "support/record_chain.hpp"
#include "support/sorting.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {

// Longest name shown in a fraction table; a longer component name is cut
// with "*" as its last character.
constexpr std::size_t kNameWidth = 12;
constexpr std::size_t kEntriesPerLine = 10;

struct Entry {
  std::string name;
  double value = 0.0;
};

// Decreasing values unless the stored order is kept: the ascending sort
// reversed.
void order(std::vector<Entry>& entries, bool keep) {
  if (keep || entries.size() < 2) return;
  const i64 n = static_cast<i64>(entries.size());
  std::vector<double> values;
  for (const Entry& e : entries) values.push_back(e.value);
  std::vector<i64> index(entries.size());
  sortrd(values.data(), n, index.data());
  std::vector<Entry> sorted;
  for (i64 k = n - 1; k >= 0; --k) sorted.push_back(entries[static_cast<std::size_t>(index[static_cast<std::size_t>(k)] - 1)]);
  entries = std::move(sorted);
}

// The entries filled column by column: 80 div (L + spacing) to a line, at
// most ten. False when the listing switch ends the listing.
bool write_table(i64 unit, const std::vector<Entry>& entries, std::size_t width,
                 std::size_t spacing = 14) {
  const std::size_t n = entries.size();
  if (n == 0) return true;
  const std::size_t columns = std::max<std::size_t>(80 / (width + spacing), 1);
  const std::size_t rows = (n + columns - 1) / columns;
  for (std::size_t r = 0; r < rows; ++r) {
    std::string line;
    std::size_t on_line = 0;
    for (std::size_t k = r; k < n && on_line < kEntriesPerLine; k += rows, ++on_line) {
      line += concat({" ", fixed_width(entries[k].name, width), " ", fmt_e(entries[k].value, 12, 5, 1), " "});
    }
    unit_write_line(unit, line);
    if (ionoff("QBCST") == 15) return false;
  }
  return true;
}

// The components listed in the phase with their fractions.
bool component_fractions(i64 loc, bool mass, std::vector<Entry>& entries, std::size_t& width,
                         Ws w, Ws g) {
  PhaseStructure s;
  qgetkp(loc, s, w, g);
  if (error_pending()) return false;
  std::vector<double> amount;
  std::size_t place = 0;
  for (i64 l = 0; l < s.nsub; ++l) {
    const double sites = s.sites[static_cast<std::size_t>(l)];
    for (i64 k = 0; k < s.counts[static_cast<std::size_t>(l)]; ++k, ++place) {
      i64 n = 0;
      i64 components[kMaxSpeciesEntries] = {};
      double factors[kMaxSpeciesEntries] = {};
      double atoms = 0.0;
      double charge = 0.0;
      qgsspz(s.species[place], n, components, factors, atoms, charge);
      for (i64 e = 0; e < n; ++e) {
        const i64 c = components[e];
        if (c < 1) continue;
        if (static_cast<std::size_t>(c) >= amount.size()) amount.resize(static_cast<std::size_t>(c) + 1, 0.0);
        amount[static_cast<std::size_t>(c)] += sites * s.fractions[place] * factors[e];
      }
    }
  }
  width = 1;
  double sum = 0.0;
  for (const i64 d : chain(w, w[r3h::kComponentDefinitions])) {
    const i64 species = w[d + cdw::kSpecies];
    // The electron of an element list has no species of its own.
    if (species < 0 || gstssp(species_bit::kVacancy, species, g)) continue;
    std::string name(24, ' ');
    gsspb(name, species, g);
    std::string shown(trim_blanks(name));
    if (shown.size() > kNameWidth) shown = shown.substr(0, kNameWidth - 1) + "*";
    width = std::max(width, shown.size());
    const std::size_t c = static_cast<std::size_t>(std::max<i64>(w[d + cdw::kElement], 0));
    double value = c < amount.size() ? amount[c] : 0.0;
    if (mass) {
      double atoms = 0.0;
      value *= wspn(species, atoms, g);
    }
    sum += value;
    entries.push_back({shown, value});
  }
  // A sum of zero (no mass, or no amount) leaves the values as they are.
  const double divisor = sum > 0.0 ? sum : 1.0;
  for (Entry& e : entries) e.value /= divisor;
  return true;
}

// The aqueous model's constants: moles of water in a kilogram, the gas
// and the Faraday constant.
constexpr double kWaterMoles = 55.508435;
constexpr double kGas = 8.31451;
constexpr double kFaraday = 96485.309;
constexpr double kLn10 = 2.302585092994;

// A value of the solution that may be undefined (an evaluation that
// failed, or the logarithm of a value that is not positive).
struct Maybe {
  double value = 0.0;
  bool defined = false;
};
Maybe defined(double v) { return {v, std::isfinite(v)}; }
Maybe log10_of(Maybe v) { return v.defined && v.value > 0.0 ? defined(std::log10(v.value)) : Maybe{}; }
Maybe scaled(Maybe v, double f) { return v.defined ? defined(v.value * f) : Maybe{}; }

// An undefined value shows as "N/A" in its field.
std::string shown_f(Maybe v, int w, int d) {
  return v.defined ? fmt_f(v.value, w, d) : std::string(static_cast<std::size_t>(w) - 3, ' ') + "N/A";
}
std::string shown_e(Maybe v, int w, int d) {
  return v.defined ? fmt_e(v.value, w, d, 1) : std::string(static_cast<std::size_t>(w) - 3, ' ') + "N/A";
}

// The state variable `name` of the current equilibrium. Each is evaluated
// with the error state clear; the first error met stays set for the
// caller, and a failed evaluation gives an undefined value.
Maybe state_value(const std::string& name, Ws w, Ws g) {
  KeepPendingError first;
  double v = 0.0;
  qgvalf(name, v, w, g);
  return error_pending() ? Maybe{} : defined(v);
}

// The species table and the solution properties of an aqueous phase:
// site fraction, molality, activity and its logarithm of every species of
// the first sublattice, then pH, Eh, ionic strength, pe, electron
// potential, water activity, osmotic coefficient, pKw and the two
// alkalinities.
void aqueous_block(i64 unit, i64 phase, i64 set, bool keep, Ws w, Ws g) {
  PhaseStructure s;
  if (!load_phase_structure(phase, set, false, s, g) || s.nsub < 1) return;
  i64 ze = 0;
  gsela("ZE", ze, g);
  if (error_pending()) {
    reserr();
    unit_write_line(error_unit(), "No aqueous electron?");
  }
  std::vector<Entry> species;
  for (i64 k = 0; k < s.counts[0]; ++k) {
    std::string name(24, ' ');
    gsspb(name, s.species[static_cast<std::size_t>(k)], g);
    species.push_back({std::string(trim_blanks(name)), s.fractions[static_cast<std::size_t>(k)]});
  }
  order(species, keep);
  if (s.nsub > 1) {
    unit_write_line(unit, concat({" Sublattice ", fmt_i(1, 2), ",  Number of sites ", fmt_e(s.sites[0], 11, 4, 1)}));
  }
  std::vector<Maybe> ac;
  Maybe a_h{0.0, true};  // no H+1: 0
  for (const Entry& e : species) {
    ac.push_back(state_value("AC(" + e.name + ",AQUEOUS)", w, g));
    if (e.name == "H+1") a_h = ac.back();
  }
  unit_write_line(unit, " Constitution:           SiteFraction    Molality      Activity    log10Act");
  const double smallest = loadr(r3h::kSmallestFraction, w);
  const double solvent = aqspp.solvent_fraction;
  double at1 = smallest;
  double at2 = smallest;
  for (std::size_t k = 0; k < species.size(); ++k) {
    const Entry& e = species[k];
    const double molality =
        e.value == smallest || solvent <= 0.0 ? 0.0 : kWaterMoles * e.value / solvent;
    const Maybe activity = e.name == "H2O" ? defined(aqspp.water_activity) : scaled(ac[k], kWaterMoles);
    const std::string shown =
        activity.defined && activity.value <= 1e-99 ? fmt_e(activity.value, 12, 4, 1, 3) : shown_e(activity, 12, 5);
    unit_write_line(unit, concat({" ", fixed_width(e.name, 24), fmt_e(e.value, 12, 5, 1), "  ",
                                  fmt_e(molality, 12, 5, 1), "  ", shown, " ",
                                  shown_f(log10_of(activity), 10, 4)}));
    if (ionoff("QBCST") == 15) return;
    // Carbonate alkalinity in both sums, hydroxide and hydrosulfide in
    // the second: each species adds its own part, whatever the order.
    const double carbonate = e.name == "HCO3-1" ? molality : e.name == "CO3-2" ? 2.0 * molality : 0.0;
    at1 += carbonate;
    at2 += carbonate;
    if (e.name == "OH-1" || e.name == "HS-1") at2 += molality;
  }
  const Maybe electron = state_value("MUR(ZE)", w, g);
  const Maybe t = state_value("T", w, g);
  const Maybe h = state_value("ACR(H+1,AQ)", w, g);
  const Maybe oh = state_value("ACR(OH-1,AQ)", w, g);
  const Maybe eh = scaled(electron, 1.0 / kFaraday);
  const Maybe pe = electron.defined && t.defined && t.value > 0.0
                       ? defined(electron.value / (kLn10 * kGas * t.value))
                       : Maybe{};
  const Maybe ah = scaled(electron, 1.0 / 1000.0);
  const Maybe ph = scaled(log10_of(scaled(a_h, kWaterMoles)), -1.0);
  const Maybe lw = log10_of(defined(aqspp.water_activity));
  const Maybe lh = log10_of(scaled(h, kWaterMoles));
  const Maybe loh = log10_of(scaled(oh, kWaterMoles));
  const Maybe pkw = lw.defined && lh.defined && loh.defined ? defined(lw.value - lh.value - loh.value) : Maybe{};
  unit_write_line(unit, concat({" Solution Properties:   pH =", shown_f(ph, 9, 4), "    Eh =", shown_f(eh, 10, 4),
                                " V", "     I =", fmt_f(aqspp.ionic_strength, 9, 4)}));
  unit_write_line(unit, concat({"                        pe =", shown_f(pe, 9, 4), "    Ah =", shown_f(ah, 10, 4),
                                " kJ", "   m* =", fmt_f(aqspp.solute_molality, 9, 4)}));
  unit_write_line(unit, concat({"                        Aw =", fmt_f(aqspp.water_activity, 9, 4), "    Os =",
                                fmt_f(aqspp.osmotic_coefficient, 10, 4), "     pKw =", shown_f(pkw, 9, 4)}));
  unit_write_line(unit, concat({"                        At1=", fmt_e(at1, 11, 4, 1), "  At2=", fmt_e(at2, 11, 4, 1),
                                " (equiv_mol/kg_H2O)"}));
}

}  // namespace

void qbcstaq(i64 unit, i64 option, i64 phase, i64 set, std::string_view /*phase_text*/, Ws w, Ws g) {
  i64 loc = 0;
  qffind(loc, phase, set, w);
  if (error_pending()) return;
  const bool keep = option % 10 == 1;
  std::vector<Entry> entries;
  std::size_t width = 1;
  if (!component_fractions(loc, option / 10 % 10 == 1, entries, width, w, g)) return;
  order(entries, keep);
  if (!write_table(unit, entries, width, 15)) return;
  aqueous_block(unit, phase, set, keep, w, g);
}

void qbcst(i64 unit, i64 option, i64 phase, i64 set, std::string_view phase_text, Ws w, Ws g) {
  i64 loc = 0;
  qffind(loc, phase, set, w);
  if (error_pending()) return;
  if (gstsph(phase_bit::kAqueous, phase, g)) {
    qbcstaq(unit, option, phase, set, phase_text, w, g);
    return;
  }
  const bool keep = option % 10 == 1;
  const bool mass = option / 10 % 10 == 1;
  const bool constitution = option / 100 % 10 == 1;

  std::vector<Entry> entries;
  std::size_t width = 1;
  if (!component_fractions(loc, mass, entries, width, w, g)) return;
  order(entries, keep);
  if (!write_table(unit, entries, width)) return;

  if (!gstsph(phase_bit::kGas, phase, g) && !constitution) return;
  PhaseStructure s;
  if (!load_phase_structure(phase, set, false, s, g)) return;
  unit_write_line(unit, " Constitution:");
  std::vector<std::vector<Entry>> sublattices(static_cast<std::size_t>(s.nsub));
  width = 1;
  std::size_t place = 0;
  for (i64 l = 0; l < s.nsub; ++l) {
    for (i64 k = 0; k < s.counts[static_cast<std::size_t>(l)]; ++k, ++place) {
      std::string name(24, ' ');
      gsspb(name, s.species[place], g);
      const std::string shown(trim_blanks(std::string_view(name).substr(0, kNameWidth)));
      width = std::max(width, shown.size());
      sublattices[static_cast<std::size_t>(l)].push_back({shown, s.fractions[place]});
    }
  }
  for (i64 l = 0; l < s.nsub; ++l) {
    std::vector<Entry>& sublattice = sublattices[static_cast<std::size_t>(l)];
    order(sublattice, keep);
    if (s.nsub > 1) {
      unit_write_line(unit, concat({" Sublattice ", fmt_i(l + 1, 2), ",  Number of sites ",
                                    fmt_e(s.sites[static_cast<std::size_t>(l)], 11, 4, 1)}));
    }
    if (!write_table(unit, sublattice, width)) return;
  }
}

}  // namespace vn
