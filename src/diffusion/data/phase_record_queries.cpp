// Queries of a phase record of the diffusion workspace: which elements
// and species it holds as dependent, their positions among the
// independent ones, and its component lists.
#include "diffusion/data/phase_record_queries.hpp"

#include <algorithm>
#include <vector>

#include "database/component_queries.hpp"
#include "database/constitution_cache.hpp"
#include "database/diffusion_data.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/fatal_stop.hpp"
#include "support/record_chain.hpp"

namespace vn {

namespace {

// Element records of LAP in chain order.
template <typename F>
void each_element_record(i64 lap, Ws iw, F&& f) {
  // A record number of zero or less means no records, so callers keep the defaults they set before
  // the walk.
  if (lap <= 0) return;
  for (const i64 r : chain<DiffusionRecord>(iw, PhaseView(iw, lap)[phrec::kElements])) {
    // The callback returns false to end the walk early; true asks for the next record.
    if (!f(r)) return;
  }
}

// Positions count from 1 and a value not in the list gives kMissingInt: in {4, 7, 9}, 7 gives 2
// and 5 gives kMissingInt.
i64 position_in(const std::vector<i64>& list, i64 x) {
  const auto it = std::find(list.begin(), list.end(), x);
  return it == list.end() ? kMissingInt : static_cast<i64>(it - list.begin()) + 1;
}

}  // namespace

// The first record of the element decides, and only role 1 makes it independent. An element
// without a record, or a lap of zero or less, is reported as dependent.
bool ieldep(i64 iel, i64 lap, Ws iw) {
  bool dependent = true;
  each_element_record(lap, iw, [&](i64 r) {
    if (ElementView(iw, r)[elrec::kElement] != iel) return true;
    dependent = ElementView(iw, r)[elrec::kRole] != 1;
    return false;
  });
  return dependent;
}

// Works as ieldep does but matches the species word of the element records, so a species that no
// element record names counts as dependent.
bool ispdep(i64 isp, i64 lap, Ws iw) {
  bool dependent = true;
  each_element_record(lap, iw, [&](i64 r) {
    if (ElementView(iw, r)[elrec::kSpecies] != isp) return true;
    dependent = ElementView(iw, r)[elrec::kRole] != 1;
    return false;
  });
  return dependent;
}

// Positions follow the ffel/fnel order of the REZ workspace, not the chain order that inddel
// counts in, so the two numberings need not agree. If the elements come as 2, 5, 8 and 5 is
// dependent, 8 gives 2 and 5 gives kMissingInt.
i64 ixcel(i64 lap, i64 iel, Ws iw, Ws iwg) {
  std::vector<i64> list;
  i64 e = 0;
  for (ffel(e, iwg); e != kMissingInt; fnel(e, iwg)) {
    if (!ieldep(e, lap, iw)) list.push_back(e);
  }
  return position_in(list, iel);
}

i64 ixcsp(i64 lap, i64 isp, Ws iw, Ws iwg) {
  std::vector<i64> list;
  i64 sp = 0;
  for (ffsp(sp, iwg); sp != kMissingInt; fnsp(sp, iwg)) {
    if (!ispdep(sp, lap, iw)) list.push_back(sp);
  }
  return position_in(list, isp);
}

// Counts the species that REZ places in the phase, dependent ones included, so its numbers differ
// from those of ixcsp as soon as a dependent species comes earlier in the order.
i64 ixcspb(i64 lap, i64 isp, Ws iw, Ws iwg) {
  if (lap <= 0) return kMissingInt;
  const i64 header = lgwvok(iwg);
  // Without a header this is kMissingInt, the value that ends the loop below, so no species is
  // left out as the vacancy.
  const i64 va = header > 0 ? iwg[header + ddr::kVacancySpecies] : kMissingInt;
  const i64 iph = PhaseView(iw, lap)[phrec::kPhase];
  std::vector<i64> list;
  i64 sp = 0;
  for (ffsp(sp, iwg); sp != kMissingInt; fnsp(sp, iwg)) {
    if (sp != va && ispiph(sp, iph, iwg)) list.push_back(sp);
  }
  reserr();
  return position_in(list, isp);
}

// Takes presence from the site records of lap instead of asking REZ. A species on several
// sublattices has several site records but is listed once, because the loop runs over species and
// only tests for presence.
i64 ixcspa(i64 lap, i64 isp, Ws iw, Ws iwg) {
  if (lap <= 0) return kMissingInt;
  const i64 header = lgwvok(iwg);
  const i64 va = header > 0 ? iwg[header + ddr::kVacancySpecies] : kMissingInt;
  std::vector<i64> present;
  for (const i64 r : chain<DiffusionRecord>(iw, PhaseView(iw, lap)[phrec::kSites]))
    present.push_back(SiteView(iw, r)[siterec::kSpecies]);
  std::vector<i64> list;
  i64 sp = 0;
  for (ffsp(sp, iwg); sp != kMissingInt; fnsp(sp, iwg)) {
    if (sp != va && std::find(present.begin(), present.end(), sp) != present.end())
      list.push_back(sp);
  }
  return position_in(list, isp);
}

namespace {

// Component n of LAP: the independent element records in chain order, then
// the other records that `takes` accepts; the record, or 0.
template <typename F>
i64 component_record(i64 n, i64 lap, Ws iw, F&& takes) {
  if (lap <= 0 || n < 1) return 0;
  i64 count = 0;
  i64 found = 0;
  // The count moves only on independent records and is carried into the second pass: with two
  // independent elements, n = 3 is the first other record that is accepted.
  each_element_record(lap, iw, [&](i64 r) {
    if (ElementView(iw, r)[elrec::kRole] == 1 && ++count == n) found = r;
    return found == 0;
  });
  if (found != 0) return found;
  each_element_record(lap, iw, [&](i64 r) {
    // The order of the tests matters: the count must advance only for a record that is not
    // independent and that takes has accepted.
    if (ElementView(iw, r)[elrec::kRole] != 1 && takes(r) && ++count == n) found = r;
    return found == 0;
  });
  return found;
}

}  // namespace

i64 inddsp(i64 n, i64 lap, Ws iw, Ws iwg) {
  // The 0 is never used for a test, since component_record returns before calling the predicate
  // when lap is not positive.
  const i64 iph = lap > 0 ? PhaseView(iw, lap)[phrec::kPhase] : 0;
  const i64 r = component_record(n, lap, iw, [&](i64 rec) {
    const bool in = ispiph(ElementView(iw, rec)[elrec::kSpecies], iph, iwg);
    reserr();
    return in;
  });
  return r > 0 ? ElementView(iw, r)[elrec::kSpecies] : kMissingInt;
}

// Numbers components as inddsp does, but tests elements for presence in the phase and returns the
// element.
i64 inddel(i64 n, i64 lap, Ws iw, Ws iwg) {
  const i64 iph = lap > 0 ? PhaseView(iw, lap)[phrec::kPhase] : 0;
  const i64 r = component_record(n, lap, iw, [&](i64 rec) {
    const bool in = ieliph(ElementView(iw, rec)[elrec::kElement], iph, iwg);
    reserr();
    return in;
  });
  return r > 0 ? ElementView(iw, r)[elrec::kElement] : kMissingInt;
}

void crlcmp(i64 lap, PhaseComponents& lists, Ws rez, Ws iw) {
  // Clearing first means that no entries of an earlier phase survive, even when the function
  // returns early.
  lists = PhaseComponents();
  if (lap <= 0) return;
  for (const i64 r : chain<DiffusionRecord>(iw, PhaseView(iw, lap)[phrec::kElements])) {
    const i64 e = ElementView(iw, r)[elrec::kElement];
    const i64 role = ElementView(iw, r)[elrec::kRole];
    if (role == 1) lists.independent.push_back(e);
    // An element that does not occur in the phase is none of its
    // substitutional elements.
    if (role != -1 && !dczvel(e, rez)) lists.substitutional.push_back(e);
  }
  const i64 va = diffusion_data_word(ddr::kVacancyElement, rez);
  i64 e = 0;
  // Each element REZ lists needs a short record in the phase; the first one without it ends the
  // function with error 1000, leaving the dependent list filled only up to there.
  for (ffel(e, rez); e != kMissingInt; fnel(e, rez)) {
    i64 found = 0;
    for (const i64 r : chain<ShortElementRecord>(iw, PhaseView(iw, lap)[phrec::kShortElements])) {
      if (found != 0) break;
      if (ShortElementView(iw, r)[shortel::kElement] == e) found = r;
    }
    if (found == 0) {
      st1err(1000, "crlcmp", " component not found in list");
      return;
    }
    const i64 role = ShortElementView(iw, found)[shortel::kRole];
    if (role != 1 && role != 0 && role != -1) {
      dstop("STOP: FATAL ERROR IN CRLCMP");
      return;
    }
    // Role 0 alone makes an element dependent here, the vacancy excepted; the search keeps an
    // element from being entered twice.
    if (role == 0 && e != va &&
        std::find(lists.dependent.begin(), lists.dependent.end(), e) == lists.dependent.end()) {
      lists.dependent.push_back(e);
    }
  }
}

}  // namespace vn
