#include "zuvo/console/phase_fraction_listing.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/models/models.hpp"
#include "rez/console/console.hpp"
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

// The entries filled column by column: 80 div (L + 14) to a line, at most
// ten. False when the listing switch ends the listing.
bool write_table(i64 unit, const std::vector<Entry>& entries, std::size_t width) {
  const std::size_t n = entries.size();
  if (n == 0) return true;
  const std::size_t columns = std::max<std::size_t>(80 / (width + 14), 1);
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

}  // namespace

void qbcst(i64 unit, i64 option, i64 phase, i64 set, std::string_view /*phase_text*/, Ws w, Ws g) {
  i64 loc = 0;
  qffind(loc, phase, set, w);
  if (error_pending()) return;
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
