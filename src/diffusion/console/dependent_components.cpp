/*
 * Finds the dependent components of matrix phases from their mobility type, constitution and
 * element records. dgetdc reaches two matrix phases through region links, dgtdc3 one through a
 * phase chain; both collect a Candidates per phase and merge them with combine. Results are zeroed
 * first, so a refused call leaves zeros.
 */
#include "diffusion/console/dependent_components.hpp"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "database/mobility_parameters.hpp"
#include "diffusion/data/data.hpp"
#include "rez/data/phase_queries.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

constexpr std::size_t kConstituents = 1000;
constexpr std::size_t kSublattices = 10;

void refuse(std::string_view text) { st2err(1234, "DGETDC", text); }

// The first matrix phase record from `lap` on; 0 for none.
i64 matrix_phase(i64 lap, Ws iw) {
  for (const i64 p : chain<DiffusionRecord>(iw, lap))
    if (iw[p + phrec::kType] == phrec::kMatrix) return p;
  return 0;
}

i64 matrix_of_region(i64 link, Ws iw) {
  if (link <= 0) return 0;
  const i64 definition = iw[link + linkrec::kRegion];
  return definition > 0 ? matrix_phase(iw[definition + regrec::kFirstPhase], iw) : 0;
}

// The candidates of one matrix phase, per sublattice: found flags and
// signed components.
struct Candidates {
  // `count` is the highest sublattice found, not a tally: a single candidate on sublattice 2 gives
  // 2. A negative component marks an element whose kFixed word is 1.
  std::array<bool, 2> found{};
  std::array<i64, 2> component{};
  i64 count = 0;
};

// False when the constitution cannot be read (the error then set).
bool candidates(i64 lap, std::string_view label, Candidates& c, Ws iw, Ws rez) {
  const i64 phase = iw[lap + phrec::kPhase];
  const i64 header = lgwvok(rez);
  i64 type = -1;
  const i64 first = header > 0 ? rez[header + ddr::kMobilityChain] : 0;
  for (const i64 r : chain<PhaseMobilityRecord>(rez, first)) {
    if (rez[r + mobrec::kPhase] == phase) {
      type = rez[r + mobrec::kType];
      break;
    }
  }
  // A phase without a mobility record, or of type none, offers no candidates. That is no error
  // here; combine refuses only if the other phase offers none either.
  if (type < 0 || type == mobtype::kNone) return true;
  i64 set = iw[lap + phrec::kSet];
  i64 sublattices = 0;
  std::array<i64, kSublattices> counts{};
  std::array<i64, kConstituents> species{};
  std::array<double, kConstituents> fractions{};
  std::array<double, kSublattices> sites{};
  std::array<double, 3> sums{};
  gsphs(phase, set, sublattices, counts.data(), species.data(), fractions.data(), sites.data(),
        sums.data(), rez);
  if (error_pending()) {
    // The first error is cleared so that the line can be logged and 1234 set in its place.
    reserr();
    logtofileandfirelogevent(output_unit(), list_directed({label, phase, iw[lap + phrec::kSet]}));
    refuse("FATAL ERROR");
    return false;
  }
  for (const i64 el : chain<DiffusionRecord>(iw, iw[lap + phrec::kElements])) {
    if (iw[el + elrec::kRole] != 0) continue;
    const i64 component = iw[el + elrec::kSpecies];
    // Sublattice 2 needs both the species test and a phase with more than one sublattice;
    // everything else counts as 1.
    const i64 s = dczvsp(component, phase, rez) && sublattices > 1 ? 2 : 1;
    c.found[static_cast<std::size_t>(s - 1)] = true;
    c.component[static_cast<std::size_t>(s - 1)] =
        iw[el + elrec::kFixed] == 1 ? -component : component;
    c.count = std::max(c.count, s);
  }
  return true;
}

void combine(const Candidates& a, const Candidates& b, std::array<i64, 2>& result, i64& n) {
  for (std::size_t s = 0; s < 2; ++s) {
    if (a.found[s] && b.found[s]) {
      // The sign decides before the size: -5 and 3 give 3, the component not marked fixed. With -5
      // and -3 the larger is -3, so the result is again 3.
      result[s] = std::abs(std::max(a.component[s], b.component[s]));
    } else if (a.found[s]) {
      result[s] = std::abs(a.component[s]);
    } else {
      result[s] = std::abs(b.component[s]);
    }
  }
  n = std::max(a.count, b.count);
  if (n == 0) refuse("FATAL ERROR IN DGETDC");
}

}  // namespace

void dgetdc(i64 first, i64 second, std::array<i64, 2>& result, i64& n, Ws iw, Ws rez) {
  result = {0, 0};
  n = 0;
  const i64 lap2 = matrix_of_region(second, iw);
  // The first region is searched only if the second has a matrix phase; either one missing leads
  // to the same refusal.
  const i64 lap1 = lap2 > 0 ? matrix_of_region(first, iw) : 0;
  if (lap1 == 0 || lap2 == 0) return refuse("FATAL ERROR IN DGETDC");
  Candidates a;
  Candidates b;
  if (!candidates(lap1, "DGETDC, IPPH,IPCSC ", a, iw, rez)) return;
  if (!candidates(lap2, "DGETDC, IPH,ICSC ", b, iw, rez)) return;
  combine(a, b, result, n);
}

void dgtdc3(i64 lap, std::array<i64, 2>& result, i64& n, Ws iw, Ws rez) {
  result = {0, 0};
  n = 0;
  const i64 matrix = matrix_phase(lap, iw);
  if (matrix == 0) return refuse("FATAL ERROR IN DGETDC");
  Candidates a;
  if (!candidates(matrix, "DGETDC, IPPH,IPCSC ", a, iw, rez)) return;
  // An empty second set lets the single phase's candidates pass through combine unchanged except
  // for their sign.
  combine(a, Candidates{}, result, n);
}

}  // namespace vn
