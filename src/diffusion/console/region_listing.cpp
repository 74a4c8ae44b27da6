/*
 * Writes the interface at a region's edge, the inactive phases attached to it, and then the
 * region's own phases with their constituents. The debug level picks between two forms: the plain
 * one reads constituents from the REZ structure of the phase, the detailed one walks the element
 * and site records kept in the diffusion workspace. The helpers return nothing; a failure inside
 * them stays pending, and dlstrg tests for it between its parts. A final interface without a
 * region stops after the inactive phases.
 */
#include "diffusion/console/region_listing.hpp"

#include <array>
#include <vector>

#include "database/database.hpp"
#include "diffusion/data/data.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/text_writers.hpp"

namespace vn {

namespace {

constexpr std::string_view kIndent = "        ";

std::string position_text(double x) { return fmt_e(x, 12, 5, 1); }

// The phase's name with its composition set, as the equilibrium texts
// write it.
std::string phase_text(i64 lap, Ws rova3, Ws rez, Ws iw) {
  // qphasw moves `at` past the text it writes, so at - 1 is the length: 9 after eight characters.
  // The lower bound of 0 keeps a smaller `at` from becoming a huge unsigned length.
  std::string text(60, ' ');
  i64 at = 1;
  qphasw(PhaseView(iw, lap)[phrec::kPhase], PhaseView(iw, lap)[phrec::kSet], text, at, rova3,
         rez);
  return std::string(trim_blanks(text.substr(0, static_cast<std::size_t>(std::max<i64>(at - 1, 0)))));
}

std::string kind_word(i64 kind) {
  switch (kind) {
    // Both matrix kinds are listed under the same word, so the listing does not tell them apart.
    case phrec::kMatrix:
    case phrec::kSecondMatrix:
      return "MATRIX";
    case phrec::kLamellar:
      return "LAMELLAR";
    case phrec::kSpheroid:
      return "SPHEROID";
    default:
      return "UNKNOWN";
  }
}

// The element and constituent records of a phase record, one line each.
void records(i64 lap, i64 unit, Ws iw, Ws rez) {
  // Role 1 is written as independent and anything else as dependent; a role of -1 adds the " * "
  // mark. The site records below treat their own flag the same way.
  const PhaseView p(iw, lap);
  for (const i64 e : chain<DiffusionRecord>(iw, p[phrec::kElements])) {
    const ElementView el(iw, e);
    std::string name(24, ' ');
    gselb(name, el[elrec::kElement], rez);
    if (error_pending()) return;
    unit_write_line(unit, concat({kIndent, el[elrec::kRole] == 1 ? "INDEPENDENT ELEMENT"
                                                               : "  DEPENDENT ELEMENT",
                                  " ", fixed_width(trim_blanks(name), 8), " REZ-INDEX ",
                                  fmt_i(el[elrec::kElement], 3),
                                  el[elrec::kRole] == -1 ? " * " : ""}));
  }
  // Starts at 0 so that the first site already writes a sublattice heading. A heading follows each
  // change of number, so the chain has to hold the sites of a sublattice together or headings
  // would repeat.
  i64 sublattice = 0;
  for (const i64 c : chain<DiffusionRecord>(iw, p[phrec::kSites])) {
    const SiteView site(iw, c);
    if (site[siterec::kSublattice] != sublattice) {
      sublattice = site[siterec::kSublattice];
      write_list(unit, {" ---", sublattice, double(site[siterec::kRatio])});
    }
    const i64 species = site[siterec::kSpecies];
    i64 n = 0;
    // gssps fills these arrays with the make-up of the species, but only the charge is written;
    // they have to be there for the call.
    std::array<i64, kMaxSpeciesElements> els{};
    std::array<double, kMaxSpeciesElements> factors{};
    double atoms = 0.0;
    double charge = 0.0;
    gssps(species, n, els.data(), factors.data(), atoms, charge, rez);
    if (error_pending()) return;
    const i64 flag = site[siterec::kIndependent];
    unit_write_line(unit, concat({kIndent, flag == 1 ? "INDEPENDENT SPECIES" : "  DEPENDENT SPECIES",
                                  " ", fixed_width(rez_species_name(species, rez), 8), " REZ-INDEX ",
                                  fmt_i(species, 3), flag == -1 ? " * " : "", " CHARGE ",
                                  fmt_f(charge, 9, 2), dczvsy(species, rez) ? " ZV" : ""}));
  }
}

// The constituents of the phase from its REZ structure, sublattice by
// sublattice; "SUBLATTICE" headings for several sublattices only.
void constituents(i64 phase, i64 unit, Ws rez) {
  PhaseConstitution c;
  if (!phase_constitution(phase, c, rez)) return;
  // `k` runs on across the sublattices because the species list is one flat array: with counts 2
  // and 1, the first sublattice takes entries 0 and 1, the second entry 2.
  i64 k = 0;
  for (i64 s = 1; s <= c.sublattices; ++s) {
    if (c.sublattices > 1) unit_write_line(unit, concat({"SUBLATTICE ", fmt_i(s, 3)}));
    for (i64 q = 0; q < c.counts[static_cast<std::size_t>(s - 1)]; ++q, ++k) {
      unit_write_line(unit, rez_species_name(c.species[static_cast<std::size_t>(k)], rez));
    }
  }
}

}  // namespace

void dlstrg(std::string&, i64&, i64 link, i64 definition, Ws iw, Ws rez, Ws rova3, Ws,
            i64& first_call, i64 unit, i64) {
  const bool detailed = vokdbg.level != 0;
  const LinkView region_link(iw, link);
  const RegionView region(iw, definition);
  unit_write_line(unit, concat({"  INTERFACE AT GLOBAL CORRDINATE X = ",
                                position_text(region_link[linkrec::kPosition])}));
  // The inactive phases hang on the link record, not on the region, so they can be listed for the
  // closing interface too.
  const i64 inactive = region_link[linkrec::kInterfacePhases];
  if (!detailed) {
    // The plain form gathers the names on one line, written even when there are none; the detailed
    // form gives each phase its own lines.
    std::string names;
    for (const i64 lap : chain<DiffusionRecord>(iw, inactive)) {
      names = concat({names, names.empty() ? "" : " ", phase_text(lap, rova3, rez, iw)});
    }
    unit_write_line(unit, concat({"  INACTIVE PHASE(S) AT INTERFACE: ", names}));
  } else {
    for (const i64 lap : chain<DiffusionRecord>(iw, inactive)) {
      const double force = loadr(lap + phrec::kDrivingForce, iw);
      unit_write_line(unit, concat({"  INACTIVE PHASE(S) AT INTERFACE: ",
                                    phase_text(lap, rova3, rez, iw), " REZ-INDEX",
                                    fmt_i(PhaseView(iw, lap)[phrec::kPhase], 3)}));
      // A "#" marks a required driving force that is zero or negative.
      unit_write_line(unit, concat({"  REQUIRED DRIVING FORCE:", position_text(force),
                                    force > 0.0 ? "" : "#"}));
      records(lap, unit, iw, rez);
    }
  }
  // Picks up an error left by the names or records above before any region data is read.
  if (error_pending()) return;
  // The chain's closing record holds the last interface only.
  if (definition == 0) {
    first_call = 0;
    return;
  }
  unit_write_line(unit, concat({"  PHASES IN REGION ", trim_blanks(region.text(regrec::kName))}));
  for (const i64 lap : chain<DiffusionRecord>(iw, region[regrec::kFirstPhase])) {
    const PhaseView p(iw, lap);
    std::string head = concat({kind_word(p[phrec::kType]), " ", phase_text(lap, rova3, rez, iw)});
    if (detailed) head = concat({head, " ELEMENT REZ-INDEX ", fmt_i(p[phrec::kPhase], 3)});
    unit_write_line(unit, head);
    unit_write_line(unit, " WITH CONSTITUENTS :");
    if (detailed) {
      records(lap, unit, iw, rez);
    } else {
      constituents(p[phrec::kPhase], unit, rez);
    }
    if (error_pending()) return;
  }
  // Cleared only when the listing is complete; a return on an error leaves the flag as it came.
  first_call = 0;
}

}  // namespace vn
