#include "diffusion/console/boundary_conditions.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "database/database.hpp"
#include "diffusion/console/dependent_components.hpp"
#include "diffusion/data/data.hpp"
#include "diffusion/interface/stoichiometric_phases.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/text_writers.hpp"

namespace vn {

namespace {

// Where the condition record lives and which phases are walked.
enum class BoundaryEntry { kCell = 1, kInactivePhase = 2, kInactiveRegion = 3 };

// Condition types (condition-record word 1), in the order of their table.
namespace bctype {
constexpr i64 kFixFlux = 1;
constexpr i64 kStateVariable = 2;
constexpr i64 kPotentialFlux = 3;
constexpr i64 kActivityFlux = 4;
constexpr i64 kClosedSystem = 5;
constexpr i64 kMixed = 6;
constexpr i64 kIterativeActivityFlux = 7;
constexpr i64 kUfrFlux = 8;
constexpr i64 kGasInterface = 9;
}  // namespace bctype

// The kinds of a mixed or gas slot; the stored code is the kind + 0.5.
constexpr i64 kZeroFlux = 1;
constexpr i64 kActivity = 2;
// The characters of one state-variable text.
constexpr std::size_t kTextCharacters = condrec::kTextChars;
// The question engine's code for an input that ended inside a question.
constexpr i64 kInputEnded = 1040;
// The zero flux of a mixed slot, read as a piecewise function of time.
constexpr std::string_view kZeroFunction = " 0 0.0; * N ";

const std::array<std::string, 2>& boundary_table() {
  static const std::array<std::string, 2> t = {fixed_width("LOWER", 5), fixed_width("UPPER", 5)};
  return t;
}

const std::array<std::string, 2>& mixed_table() {
  static const std::array<std::string, 2> t = {fixed_width("ZERO_FLUX", 9),
                                               fixed_width("ACTIVITY", 9)};
  return t;
}

const std::array<std::string, 9>& type_table() {
  static const std::array<std::string, 9> t = {
      fixed_width("FIX_FLUX_VALUE", 40),
      fixed_width("STATE_VARIABLE_VALUE", 40),
      fixed_width("POTENTIAL_FLUX_FUNCTION", 40),
      fixed_width("ACTIVITY_FLUX_FUNCTION", 40),
      fixed_width("CLOSED_SYSTEM", 40),
      fixed_width("MIXED_ZERO_FLUX_AND_ACTIVITY", 40),
      fixed_width("ITERATIVE_ACTIVITY_FLUX_FUNCTION", 40),
      fixed_width("UFR_FLUX", 40),
      fixed_width("GAS_INTERFACE", 40)};
  return t;
}

// One set-up of a condition record.
struct Setup {
  BoundaryEntry entry;
  std::string& line;
  i64& pos;
  Ws iw;
  Ws rova3;
  Ws rez;
  i64 place = 0;  // the word of iw that holds the condition record
  i64 link = 0;   // the boundary region's link (cell boundaries)
  i64 lap = 0;    // the boundary phase record (cell boundaries, inactive phases)
  i64 record = 0;  // the inactive-region record
  i64 leave_out = kMissingInt;
  i64 phase = 0;
  i64 set = 0;
  i64 slots = 0;
  i64 condition() const { return iw[place]; }
  i64 array(IntWord<ConditionRecord> word) const { return ConditionView(iw, condition())[word]; }
  // Slot j (1-based) of the integer array whose address the word holds.
  i64& slot(IntWord<ConditionRecord> word, i64 j) const { return iw[array(word) + j]; }
};

i64 vacancy_element(Ws rez) {
  const i64 h = lgwvok(rez);
  return h > 0 ? rez[h + ddr::kVacancyElement] : kMissingInt;
}

// The diffusion components that get a condition: the vacancy species of
// the diffusion data needs none.
i64 condition_components(Ws rez) {
  const i64 h = lgwvok(rez);
  const bool vacancy = h > 0 && rez[h + ddr::kVacancySpecies] != kMissingInt;
  return idnc(rez) - (vacancy ? 1 : 0);
}

// The REZ elements of the diffusion components, in element order.
std::vector<i64> elements(Ws rez) {
  std::vector<i64> out;
  for (i64 e = dffc(rez); e != kMissingInt; e = dfnc(e, rez)) out.push_back(e);
  return out;
}

std::string element_name(i64 e, Ws rez) {
  std::string name(24, ' ');
  gselb(name, e, rez);
  return std::string(trim_blanks(name));
}

// The matrix phase records from `from` along the phase list.
std::vector<i64> matrix_phases(i64 from, Ws iw) {
  std::vector<i64> out;
  for (const i64 lap : chain<PhaseRecord>(iw, from)) {
    if (PhaseView(iw, lap)[phrec::kType] == phrec::kMatrix) out.push_back(lap);
  }
  return out;
}

// The phase name with "#" and its composition set, and a comma.
std::string phase_text(i64 phase, i64 set, Ws rova3, Ws rez) {
  std::string text(60, ' ');
  i64 at = 1;
  qphasw(phase, set, text, at, rova3, rez);
  qdelmw(3, text, at);
  return std::string(trim_blanks(text.substr(0, static_cast<std::size_t>(at - 1))));
}

void remove_condition(Setup& s) {
  const i64 r = s.condition();
  if (r <= 0) return;
  ddldnb(r, s.iw);
  drels(r, condrec::kWords, s.iw);
  s.iw[s.place] = 0;
}

// A set-up that failed on its way: the boundary is left closed. An input
// that ended inside a question abandons the command as it stands.
void fall_back(Setup& s) {
  if (fel1.code == kInputEnded) return;
  reserr();
  st1err(1234, "DEBCND", "ASSUMING A CLOSED SYSTEM");
  reserr();
  remove_condition(s);
}

// The slot after the k filled ones, or 0 with the error set when the
// record has no room for it.
i64 next_slot(const Setup& s, i64 k) {
  if (k + 1 > s.slots) {
    st2err(1234, "DMSCND", "TOO MANY CONDITION SLOTS");
    return 0;
  }
  return k + 1;
}

void store_slot(const Setup& s, i64 j, i64 element, i64 phase, i64 set) {
  s.slot(condrec::kElements, j) = element;
  s.slot(condrec::kPhases, j) = phase;
  s.slot(condrec::kSets, j) = set;
}

// One element of the flux walk: its REZ element, the species named in
// the message of FIX_FLUX_VALUE, and the phase.
struct FluxItem {
  i64 element;
  i64 species;
  i64 phase;
  i64 set;
};

// The elements of the flux walk; false when a matrix phase has no
// element records.
bool flux_items(const Setup& s, std::vector<FluxItem>& items) {
  if (s.entry == BoundaryEntry::kInactiveRegion) {
    const i64 vacancy = vacancy_element(s.rez);
    for (const i64 e : elements(s.rez)) {
      if (e == vacancy || e == s.leave_out) continue;
      items.push_back({e, ispeln(e, s.rez), s.phase, s.set});
    }
    return true;
  }
  // An inactive phase walks its own phase record only.
  const std::vector<i64> phases = matrix_phases(s.lap, s.iw);
  const std::size_t walked =
      s.entry == BoundaryEntry::kInactivePhase ? std::min<std::size_t>(phases.size(), 1)
                                               : phases.size();
  for (std::size_t q = 0; q < walked; ++q) {
    const PhaseView p(s.iw, phases[q]);
    if (p[phrec::kElements] <= 0) return false;
    for (const i64 e : chain<DiffusionRecord>(s.iw, p[phrec::kElements])) {
      const ElementView el(s.iw, e);
      if (el[elrec::kRole] != 1) continue;
      items.push_back({el[elrec::kElement], el[elrec::kSpecies], p[phrec::kPhase], p[phrec::kSet]});
    }
  }
  return true;
}

void flux_help(i64 type) {
  const i64 unit = output_unit();
  unit_write_line(unit, " ENTER THE EXPRESSION AS:");
  if (type == bctype::kPotentialFlux) {
    unit_write_line(unit, "                                  N");
    unit_write_line(unit, "   J  V = f (variables)*(POTENTIAL -g (variables))");
    unit_write_line(unit, "    k  m   k                      k  k");
  } else {
    unit_write_line(unit, "                                 N");
    unit_write_line(unit, "   J  V = f (variables)*(ACTIVITY -g (variables))");
    unit_write_line(unit, "    k  m   k                     k  k");
  }
}

// Types 1, 3, 4 and 7. False with the error set when a question failed.
bool flux_slots(Setup& s, i64 type) {
  std::vector<FluxItem> items;
  if (!flux_items(s, items)) {
    st2err(1234, "DEBCND", "NO ELEMENT RECORDS IN MATRIX PHASE");
    return false;
  }
  if (type != bctype::kFixFlux) flux_help(type);
  i64 k = 0;
  for (const FluxItem& item : items) {
    const i64 j = next_slot(s, k);
    if (j == 0) return false;
    const std::string name = type == bctype::kFixFlux ? rez_species_name(item.species, s.rez)
                                                      : element_name(item.element, s.rez);
    if (error_pending()) return false;
    output_line(concat({" FLUX OF ", phase_text(item.phase, item.set, s.rova3, s.rez), name}));
    if (error_pending()) return false;
    if (type == bctype::kFixFlux) {
      dprmp3("J", s.line, s.pos, s.array(condrec::kFunctions) + j, s.iw);
    } else {
      dprmp2("f", s.line, s.pos, s.array(condrec::kFunctions) + j, s.iw);
      if (error_pending()) return false;
      double exponent = 1.0;
      gparrd("N", s.line, s.pos, exponent, 1.0, filhlp);
      if (error_pending()) return false;
      storr(s.array(condrec::kValues) + j, s.iw, exponent);
      dprmp2("g", s.line, s.pos, s.array(condrec::kActivityFunctions) + j, s.iw);
    }
    if (error_pending()) return false;
    store_slot(s, j, item.element, item.phase, item.set);
    k = j;
  }
  return true;
}

// Type 2: one text per component, the first offered as "N=1".
bool state_variable_slots(Setup& s) {
  const i64 components = std::min(condition_components(s.rez), s.slots);
  const i64 texts = s.array(condrec::kTexts);
  for (i64 j = 1; j <= s.slots; ++j) {
    std::string answer(80, ' ');
    if (j <= components) {
      gparcd(concat({"State variable expression #", std::to_string(j), ":"}), s.line, s.pos, 1,
             answer, j == 1 ? "N=1" : "NONE", filhlp);
      if (error_pending()) return false;
    }
    storc(static_cast<i64>(kTextCharacters), s.iw.at(texts + condrec::text_word(j)),
          fixed_width(answer, kTextCharacters));
  }
  return true;
}

// A mixed or gas slot j for element e: the kind asked (or ACTIVITY
// without a question) and its function. False with the error set.
bool mixed_slot(Setup& s, i64 j, i64 e, bool ask) {
  const std::string name = element_name(e, s.rez);
  if (error_pending()) return false;
  i64 kind = kActivity;
  if (ask) {
    std::string answer(24, ' ');
    gparcd(concat({"TYPE OF CONDITION FOR COMPONENT ", name}), s.line, s.pos, 1, answer,
           "ZERO_FLUX", filhlp);
    if (error_pending()) return false;
    i64 last = 0;
    kind = ncomp2(to_upper(trim_blanks(answer)), mixed_table().data(), 2, last);
    if (kind != kZeroFlux && kind != kActivity) {
      st1err(1234, "DMSCND", " NO SUCH CONDITION");
      return false;
    }
  }
  s.slot(condrec::kElements, j) = e;
  storr(s.array(condrec::kValues) + j, s.iw, static_cast<double>(kind) + 0.5);
  if (kind == kZeroFlux) {
    std::string zero(kZeroFunction);
    i64 at = 0;
    dprmp3("J", zero, at, s.array(condrec::kFunctions) + j, s.iw);
  } else {
    dprmp3(concat({"ACR(", name, ")"}), s.line, s.pos, s.array(condrec::kActivityFunctions) + j,
           s.iw);
  }
  return !error_pending();
}

// Type 9: every element but the vacancy.
bool gas_slots(Setup& s) {
  const i64 vacancy = vacancy_element(s.rez);
  i64 k = 0;
  for (const i64 e : elements(s.rez)) {
    if (e == vacancy) continue;
    const i64 j = next_slot(s, k);
    if (j == 0 || !mixed_slot(s, j, e, true)) return false;
    k = j;
  }
  if (k < s.slots) s.slot(condrec::kElements, k + 1) = kMissingInt;
  return true;
}

// Which sublattices of the phase (composition set 1) hold each element:
// marked[e][s] for element number e and sublattice s (0-based), sized to
// the phase.
struct SublatticeTable {
  std::vector<std::vector<char>> marked;
  bool on_any(i64 e) const {
    if (e < 0 || e >= static_cast<i64>(marked.size())) return false;
    const std::vector<char>& row = marked[static_cast<std::size_t>(e)];
    return std::find(row.begin(), row.end(), 1) != row.end();
  }
};

bool sublattice_table(i64 phase, SublatticeTable& table, Ws rez) {
  PhaseConstitution c;
  if (!phase_constitution(phase, c, rez)) return false;
  const auto sublattices = static_cast<std::size_t>(c.sublattices);
  i64 k = 0;
  for (i64 sub = 1; sub <= c.sublattices; ++sub) {
    for (i64 q = 0; q < c.counts[static_cast<std::size_t>(sub - 1)]; ++q, ++k) {
      i64 n = 0;
      std::array<i64, kMaxSpeciesElements> els{};
      std::array<double, kMaxSpeciesElements> factors{};
      double atoms = 0.0;
      double charge = 0.0;
      gssps(c.species[static_cast<std::size_t>(k)], n, els.data(), factors.data(), atoms, charge,
            rez);
      if (error_pending()) return false;
      for (i64 i = 0; i < n; ++i) {
        const i64 e = els[static_cast<std::size_t>(i)];
        if (e < 0) continue;
        if (e >= static_cast<i64>(table.marked.size())) {
          table.marked.resize(static_cast<std::size_t>(e) + 1, std::vector<char>(sublattices, 0));
        }
        table.marked[static_cast<std::size_t>(e)][static_cast<std::size_t>(sub - 1)] = 1;
      }
    }
  }
  return true;
}

// Type 6. False with the error set (a refused phase writes its error).
bool mixed_slots(Setup& s) {
  if (s.entry != BoundaryEntry::kInactiveRegion && !dcdeas(s.phase, s.rez)) {
    if (error_pending()) return false;
    output_line(" ONLY POSSIBLE WHEN SPECIES ARE ELEMENTS IN PHASE");
    st1err(4711, "DMSCND", "ERROR SETTING BOUNDARY CONDITIONS");
    return true;  // the record stays, its slots empty
  }
  SublatticeTable table;
  if (!sublattice_table(s.phase, table, s.rez)) return false;
  const i64 vacancy = vacancy_element(s.rez);
  i64 interstitial = kMissingInt;
  i64 substitutional = kMissingInt;
  if (table.on_any(vacancy) && dczvel(vacancy, s.rez)) interstitial = vacancy;
  for (i64 e = 0; e < static_cast<i64>(table.marked.size()); ++e) {
    if (!table.on_any(e)) continue;
    if (dczvel(e, s.rez)) {
      if (interstitial != vacancy) interstitial = e;
    } else {
      substitutional = e;
    }
  }
  if (s.entry != BoundaryEntry::kInactiveRegion) {
    for (const i64 r : chain<DiffusionRecord>(s.iw, PhaseView(s.iw, s.lap)[phrec::kElements])) {
      const ElementView el(s.iw, r);
      if (el[elrec::kRole] == 0 && !dczvel(el[elrec::kElement], s.rez)) {
        substitutional = el[elrec::kElement];
      }
    }
  }
  if (substitutional != kMissingInt) {
    output_line(concat({"Dependent substitutional element:", element_name(substitutional, s.rez)}));
  }
  if (interstitial != kMissingInt) {
    output_line(concat({"Dependent interstitial element:", element_name(interstitial, s.rez)}));
  }
  if (error_pending()) return false;
  std::array<i64, 2> dependents{};
  i64 count = 0;
  if (s.entry == BoundaryEntry::kCell) {
    dgetdc(s.link, s.link, dependents, count, s.iw, s.rez);
  } else if (s.entry == BoundaryEntry::kInactivePhase) {
    dgtdc3(s.lap, dependents, count, s.iw, s.rez);
  }
  if (error_pending()) return false;
  const std::vector<i64> all = elements(s.rez);
  const auto dependent = [&](i64 e) { return e == substitutional || e == interstitial; };
  i64 free_elements = 1;
  for (const i64 e : all) {
    if (!dependent(e) && !ielsip(e, s.phase, s.rez)) ++free_elements;
  }
  i64 k = 0;
  for (const i64 e : all) {
    const bool fixed = ielsip(e, s.phase, s.rez);
    const bool func = dcmfie(s.phase, e, s.iw, 0, s.rez);
    const bool dep = dependent(e);
    const bool zero = dczvel(e, s.rez);
    if (error_pending()) return false;
    if ((dep || fixed) && !func) continue;
    if (func && dep && !zero) continue;
    if (dep) {
      const i64 sp = ispeln(e, s.rez);
      if (!dcieia(sp, dependents.data(), count) || !dccpis(sp, s.phase, s.iw, s.rez) ||
          !dcisva(sp, s.rez)) {
        if (error_pending()) return false;
        continue;
      }
      const i64 j = next_slot(s, k);
      if (j == 0) return false;
      const std::string name = element_name(e, s.rez);
      s.slot(condrec::kElements, j) = e;
      storr(s.array(condrec::kValues) + j, s.iw, static_cast<double>(kActivity) + 0.5);
      dprmp3(concat({"ACR(", name, ")"}), s.line, s.pos,
             s.array(condrec::kActivityFunctions) + j, s.iw);
      if (error_pending()) return false;
      k = j;
      continue;
    }
    const i64 j = next_slot(s, k);
    if (j == 0 || !mixed_slot(s, j, e, free_elements >= 2)) return false;
    k = j;
  }
  if (k < s.slots) s.slot(condrec::kElements, k + 1) = kMissingInt;
  return true;
}

// Steps common to the three entries once the place, the slot count and
// the boundary phase are known.
void set_up(Setup& s) {
  i64 type = bctype::kClosedSystem;
  if (dcidn(s.phase, s.rez)) {
    if (s.entry == BoundaryEntry::kCell) {
      st1err(1234, "DEBCND", "DIFFUSION NONE PHASE, ASSUMING A CLOSED SYSTEM");
      reserr();
    }
  } else {
    std::string answer(40, ' ');
    gparcd("CONDITION TYPE ", s.line, s.pos, 1, answer, "CLOSED_SYSTEM", filhlp);
    if (error_pending()) {
      fall_back(s);
      return;
    }
    i64 last = 0;
    type = ncomp2(to_upper(trim_blanks(answer)), type_table().data(), 9, last);
    if (type < 1) {
      st2err(1822, "DEBNDC", "NO SUCH CONDITION");
      return;
    }
  }
  if (error_pending()) return;
  if (type == bctype::kClosedSystem) {
    remove_condition(s);
    return;
  }
  dnwbnd(s.condition(), s.slots, type, s.iw);
  if (error_pending()) return;
  bool done = true;
  switch (type) {
    case bctype::kStateVariable:
      done = state_variable_slots(s);
      break;
    case bctype::kUfrFlux:
      output_line(" currently disabled");
      break;
    case bctype::kGasInterface:
      done = gas_slots(s);
      break;
    case bctype::kMixed:
      done = mixed_slots(s);
      break;
    default:
      done = flux_slots(s, type);
      break;
  }
  if (!done) fall_back(s);
}

// Takes the condition record for an empty place.
bool take_condition(Setup& s) {
  if (s.condition() == 0) {
    i64 r = 0;
    dtake(r, condrec::kWords, s.iw);
    if (error_pending()) return false;
    s.iw[s.place] = r;
  }
  return true;
}

}  // namespace

bool dcdeas(i64 phase, Ws rez) {
  PhaseConstitution c;
  if (!phase_constitution(phase, c, rez)) return false;
  for (const i64 sp : c.species) {
    const std::string name = rez_species_name(sp, rez);
    if (name.empty() || name.size() > 2) return false;
    i64 e = 0;
    gsela(name, e, rez);
    if (error_pending()) {
      reserr();
      return false;
    }
  }
  return true;
}

void debndc(std::string& line, i64& pos, i64 cell, i64 cell_record, Ws iw, Ws rova3, Ws rez) {
  const i64 boundaries = idgalb(cell, iw);
  if (error_pending() || boundaries <= 0) return;
  const BoundaryPairView pair(iw, boundaries);
  std::string answer(24, ' ');
  gparcd("BOUNDARY ", line, pos, 1, answer, pair[glist::kLower] == 0 ? "LOWER" : "UPPER",
         filhlp);
  if (error_pending()) return;
  i64 last = 0;
  const i64 which = ncomp2(to_upper(trim_blanks(answer)), boundary_table().data(), 2, last);
  if (which != 1 && which != 2) {
    st2err(1820, "DEBNDC", "NO SUCH BOUNDARY");
    return;
  }
  const i64 first = cell_record > 0 ? CellView(iw, cell_record)[cellrec::kFirstLink] : 0;
  if (first <= 0) {
    st2err(1821, "DEBNDC", "NO REGIONS DEFINED");
    return;
  }
  i64 link = first;
  if (which == 2) {
    // The last region: the record before the closing one.
    const i64 last = find_in_chain<RegionLink>(iw, first, [&](i64 r) {
      const i64 next = LinkView(iw, r).next();
      return next > 0 && LinkView(iw, next).next() == 0;
    });
    if (last > 0) link = last;
  }
  Setup s{BoundaryEntry::kCell, line, pos, iw, rova3, rez};
  s.place = boundaries + (which == 1 ? i64{glist::kLower} : i64{glist::kUpper});
  s.link = link;
  if (!take_condition(s)) return;
  const i64 d = LinkView(iw, link)[linkrec::kRegion];
  const std::vector<i64> matrices =
      matrix_phases(d > 0 ? RegionView(iw, d)[regrec::kFirstPhase] : 0, iw);
  s.slots = condition_components(rez) * static_cast<i64>(matrices.size());
  if (error_pending()) return;
  if (s.slots < 1) {
    st2err(1234, "DMSCND", "idgr=0");
    return;
  }
  s.lap = matrices.front();
  s.phase = PhaseView(iw, s.lap)[phrec::kPhase];
  s.set = PhaseView(iw, s.lap)[phrec::kSet];
  set_up(s);
}

void debnd2(std::string& line, i64& pos, i64 lap, i64, Ws iw, Ws rova3, Ws rez, i64) {
  if (lap <= 0) return;
  Setup s{BoundaryEntry::kInactivePhase, line, pos, iw, rova3, rez};
  s.place = lap + phrec::kCondition;
  if (!take_condition(s)) return;
  s.slots = condition_components(rez);
  if (error_pending()) return;
  if (s.slots < 1) {
    st2err(1234, "DMSCND", "idgr=0");
    return;
  }
  const std::vector<i64> matrices = matrix_phases(lap, iw);
  if (matrices.empty()) return;
  s.lap = matrices.front();
  s.phase = PhaseView(iw, s.lap)[phrec::kPhase];
  s.set = PhaseView(iw, s.lap)[phrec::kSet];
  set_up(s);
}

void debnd3(std::string& line, i64& pos, i64 record, i64 leave_out, Ws iw, Ws rova3, Ws rez,
            i64) {
  if (record <= 0) return;
  Setup s{BoundaryEntry::kInactiveRegion, line, pos, iw, rova3, rez};
  s.place = record + dfrec::kCondition;
  s.record = record;
  s.leave_out = leave_out;
  if (!take_condition(s)) return;
  s.slots = condition_components(rez);
  if (error_pending()) return;
  if (s.slots < 1) {
    st2err(1234, "DMSCND", "idgr=0");
    return;
  }
  const DrivingForceView r(iw, record);
  s.phase = r[dfrec::kPhases];
  s.set = r[dfrec::kBestSet];
  set_up(s);
}

}  // namespace vn
