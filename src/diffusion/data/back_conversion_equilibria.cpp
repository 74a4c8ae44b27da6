#include "diffusion/data/back_conversion_equilibria.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "database/database.hpp"
#include "database/component_queries.hpp"
#include "database/constitution_cache.hpp"
#include "diffusion/data/phase_record_queries.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/fatal_stop.hpp"
#include "diffusion/data/grid_point_equilibria.hpp"
#include "diffusion/data/mobility_structure.hpp"
#include "diffusion/data/phase_status_commands.hpp"
#include "diffusion/data/rova3_lines.hpp"
#include "numerics/solver_status.hpp"
#include "rez/data/data.hpp"
#include "rez/data/iterators.hpp"
#include "rez/data/rez_workspace.hpp"
#include "rez/gibbs/outside_services.hpp"
#include "support/error_state.hpp"
#include "support/reused_text.hpp"
#include "support/text.hpp"
#include "support/text_output.hpp"
#include "support/workspace.hpp"
#include "zuvo/console/rova3_monitor.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/phase_structure.hpp"
#include "zuvo/equilibrium/rova3_setup.hpp"
#include "zuvo/equilibrium/text_writers.hpp"

namespace vn {

namespace {

constexpr i64 kRemovalLines = 1000;

const char* routine_of(BackConversion which) {
  switch (which) {
    case BackConversion::kSpecies:
      return "spiu2y";
    case BackConversion::kAllSpecies:
      return "spau2y";
    case BackConversion::kElements:
      break;
  }
  return "SPIE2Y";
}

i64 vacancy_element(Ws iwg) {
  const i64 header = lgwvok(iwg);
  return header > 0 ? iwg[header + ddr::kVacancyElement] : kMissingInt;
}

// The conditions still needed after T, P and the amount: one less than
// the number of components (the elements other than the vacancy).
i64 conditions_needed(Ws iwg) {
  const i64 va = vacancy_element(iwg);
  i64 n = 0;
  i64 e = 0;
  for (ffel(e, iwg); e != kMissingInt; fnel(e, iwg)) {
    if (e >= 0 && e != va) ++n;
  }
  return n - 1;
}

// A command line of fixed length built piece by piece, in reused storage.
class Line {
 public:
  explicit Line(i64 length) : storage_(static_cast<std::size_t>(length)), text_(storage_.text()) {}
  Line& put(std::string_view piece) {
    write_at_most(text_, pos_, piece);
    return *this;
  }
  Line& number(double value, i64 digits = 10) {
    std::string t(40, ' ');
    i64 p = 1;
    wrinum(t, p, digits, 0, value);
    return put(trim_blanks(t));
  }
  Line& integer(i64 value) {
    qintew(value, text_, pos_);
    return *this;
  }
  Line& term(i64 iph, i64 ics, i64 isub, i64 isp, Ws p3, Ws rez) {
    dywrt(iph, ics, isub, isp, text_, pos_, p3, rez);
    return *this;
  }
  // Replaces the last non-blank character by text and goes on after it.
  Line& replace_last(std::string_view piece) {
    const std::size_t last = text_.find_last_not_of(' ');
    pos_ = last == std::string::npos ? 1 : static_cast<i64>(last) + 1;
    return put(piece);
  }
  std::string text() const { return std::string(trim_blanks(text_)); }
  // The same without a copy, valid while the line is.
  std::string_view view() const { return trim_blanks(text_); }
  // The line up to the first occurrence of c (included), for a removal
  // line.
  std::string upto(char c) const {
    const std::string t = text();
    const std::size_t at = t.find(c);
    return at == std::string::npos ? t : t.substr(0, at + 1);
  }

 private:
  ReusedText storage_;
  std::string& text_;
  i64 pos_ = 1;
};

bool run(Ws iwse, Ws iwx, Ws iwg, std::string_view line) {
  return run_rova3_line(line, iwse, iwx, iwg);
}

// "CREATE_NEW_EQUIL <number> 1;!", the text kept for the last number: the
// scratch workspace is set up afresh for every conversion, so the same
// equilibrium is created again and again.
std::string_view creation_line(i64 number) {
  static i64 kept_number = kMissingInt;
  static std::string kept;
  if (kept.empty() || number != kept_number) {
    Line create(256);
    create.put("CREATE_NEW_EQUIL ").integer(number).put(" 1;!");
    kept.assign(create.view());
    kept_number = number;
  }
  return kept;
}

// Steps common to the three: select or create the scratch equilibrium, T
// and P of REZ, every phase suspended, (elements: the phase's components
// entered), the phase entered with amount 1, T and P as conditions.
bool set_up(BackConversion which, i64 number, i64 iph, Ws iw, Ws iwse, Ws iwx, Ws iwg) {
  qseleq(number, iwse);
  if (error_pending()) {
    reserr();
    if (!run(iwse, iwx, iwg, creation_line(number))) return false;
    qseleq(number, iwse);
    if (error_pending()) return false;
  }
  double tp[2] = {};
  gettp(tp, iwg);
  puttp(tp, iwg);
  dsetst(-1, 0, phstatus::kSuspend, iwse, iwx, iwg);
  if (error_pending()) return false;
  if (which == BackConversion::kElements) {
    if (!run(iwse, iwx, iwg, concat({rova3_command::kChangeStatus, " COMP *=SUSPEND,,,,;!"})))
      return false;
    dsecfp(iph, iw, iwse, iwg, iwx);
    if (error_pending()) return false;
  }
  dsetst(iph, 1, phstatus::kEntered, iwse, iwx, iwg);
  if (error_pending()) return false;
  if (which == BackConversion::kAllSpecies &&
      !run(iwse, iwx, iwg, concat({rova3_command::kSetCondition, " *=NONE ;!"}))) {
    return false;
  }
  dscond("P ", tp[1], iwse, iwg);
  if (error_pending()) return false;
  dscond("T ", tp[0], iwse, iwg);
  return !error_pending();
}

// The calculation; on failure the error is cleared and the conditions
// (and, for the element conversion, the phase statuses) are listed.
bool calculate(BackConversion which, Ws iwse, Ws iwx, Ws iwg) {
  if (run(iwse, iwx, iwg, concat({rova3_command::kComputeEquilibrium, " - ;!"}))) return true;
  reserr();
  run(iwse, iwx, iwg, "LIST-CONDITION; !");
  reserr();
  if (which == BackConversion::kElements) {
    run(iwse, iwx, iwg, "LIST-STATUS P,,,,,,,; !");
    reserr();
  }
  vokdbg.failure_code = 0;
  return false;
}

// The elements whose u-fractions become conditions, in element order: the
// phase's elements other than the vacancy that lie in a substitutional
// sublattice and are not dependent in the phase record; ue holds theirs.
// `left` counts every element of the phase other than the vacancy.
void listed_elements(i64 iph, i64 lap, Ws iw, Ws iwg, std::vector<i64>& listed, i64& left) {
  const i64 va = vacancy_element(iwg);
  listed.clear();
  left = 0;
  i64 e = 0;
  for (ffel(e, iwg); e != kMissingInt; fnel(e, iwg)) {
    if (e < 0 || e == va || !ieliph(e, iph, iwg)) continue;
    ++left;
    if (!ielsip(e, iph, iwg) && !ieldep(e, lap, iw)) listed.push_back(e);
  }
}

// True when the conditions of the element conversion leave the phase one
// constitution, whatever its calculation starts from: every element of the
// phase but one has its amount set (`listed` of `left`); on the
// sublattices of more than one constituent, each constituent is the
// vacancy or one element, no element is on two of them, and one of them
// without vacancies fixes the amount per formula unit (or there is no such
// sublattice). Elsewhere (an ordered phase, molecules, vacancies on every
// mixed sublattice) several constitutions may be stationary and the one
// reached depends on the start.
bool one_constitution(i64 iph, const std::vector<i64>& listed, i64 left, Ws iwg) {
  if (static_cast<i64>(listed.size()) + 1 < left) return false;
  const CachedStructure* s = cached_structure(iph, iwg);
  if (s == nullptr) {
    reserr();
    return false;
  }
  // By element: the mixed sublattice it is on, 0: none; its room kept from
  // one call to the next.
  static std::vector<i64> mixed_on;
  mixed_on.clear();
  bool mixed = false;
  bool fixed_amount = false;
  for (i64 sub = 1; sub <= s->nsl; ++sub) {
    if (s->last(sub) <= s->first(sub)) continue;
    mixed = true;
    bool vacancy = false;
    for (i64 k = s->first(sub); k <= s->last(sub); ++k) {
      const i64 sp = s->knr[static_cast<std::size_t>(k)];
      if (dcisva(sp, iwg)) {
        vacancy = true;
        continue;
      }
      i64 e = -1;
      gtcmsp(sp, e, iwg);
      if (error_pending()) reserr();
      if (e < 0) return false;
      const auto at = static_cast<std::size_t>(e);
      if (mixed_on.size() <= at) mixed_on.resize(at + 1, 0);
      if (mixed_on[at] != 0) return false;
      mixed_on[at] = sub;
    }
    fixed_amount = fixed_amount || !vacancy;
  }
  return !mixed || fixed_amount;
}

// The site fractions `start` as the constitution from which the scratch
// equilibrium's phase (composition set 1) is calculated: in REZ and in the
// equilibrium's phase record. False, with the error pending, when either
// refuses them.
bool start_from(i64 iph, const double* start, Ws iwse, Ws iwg) {
  i64 set = 1;
  gspyf(iph, set, start, iwg);
  if (error_pending()) return false;
  i64 loc = 0;
  qffind(loc, iph, 1, iwse);
  if (error_pending()) return false;
  if (loc <= 0) {
    st2err(1243, "SPIE2Y", " ERROR SETTING START CONSTITUTION");
    return false;
  }
  qtrany(loc, iwse, iwg);
  return !error_pending();
}

// Results of the element conversion's scratch equilibria while a scope is
// open. An equilibrium's outcome is fixed by the REZ workspace (its
// address and first free block, which moves with every record taken or
// released), the phase, T and P, the listed elements with their
// u-fractions and the constitution it is calculated from: the start it is
// given, or else composition set 1's constitution on entry. A given start
// replaces the constitution on entry, in REZ and in the equilibrium's
// phase record, after the set-up and before the calculation (the set-up's
// status passes only clamp and normalise the constitution they find and
// write it back), so the constitution on entry is no part of such a
// calculation's key. A calculation from the same words is answered by the site
// fractions it gave, which are also stored back into REZ as the
// calculation leaves them. Beside them, what the last conversion at each
// grid point reached, the start of the next one there.
class ElementConversionMemo {
 public:
  bool active() const { return depth_ > 0; }
  // The species of the elements are kept for the same time: every
  // conversion sets its scratch workspace up over the same elements.
  void open() {
    if (depth_++ == 0) element_species_.emplace();
  }
  void close() {
    if (--depth_ <= 0) {
      depth_ = 0;
      results_.clear();
      reached_.clear();
      element_species_.reset();
    }
  }
  // The grid point whose conversions run now (below 1: none).
  i64& point() { return point_; }
  // The site fractions the last conversion of composition set ics of phase
  // iph at the current grid point reached, null when there is none.
  const std::vector<double>* reached(i64 iph, i64 ics, Ws iwg) {
    if (point_ < 1) return nullptr;
    point_key(iph, ics, iwg);
    const auto it = reached_.find(point_key_);
    return it == reached_.end() ? nullptr : &it->second;
  }
  // Notes yf as what the conversion of composition set ics of phase iph at
  // the current grid point reached.
  void note_reached(i64 iph, i64 ics, const double* yf, Ws iwg) {
    if (point_ < 1 || start_.nc <= 0) return;
    if (reached_.size() >= kMaxResults) reached_.clear();
    point_key(iph, ics, iwg);
    reached_[point_key_].assign(yf, yf + start_.nc);
  }
  // The constitution of composition set 1 read by the last key().
  const MobilityStructure& entry() const { return start_; }
  // Builds the key of a conversion that starts from `start` (null: the
  // scratch equilibrium's own start, from the constitution on entry);
  // false when the constitution on entry cannot be read (the conversion
  // then runs as it is).
  bool key(i64 iph, const std::vector<i64>& listed, const double* ue,
           const std::vector<double>* start, Ws iwg) {
    if (!start_.read(iph, 1, iwg)) {
      reserr();
      return false;
    }
    double tp[2] = {};
    gettp(tp, iwg);
    key_.clear();
    key_.push_back(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(iwg.data())));
    key_.push_back(static_cast<std::uint64_t>(iwg[freelist::kFirstArea]));
    key_.push_back(static_cast<std::uint64_t>(iph));
    key_.push_back(std::bit_cast<std::uint64_t>(tp[0]));
    key_.push_back(std::bit_cast<std::uint64_t>(tp[1]));
    for (std::size_t j = 0; j < listed.size(); ++j) {
      key_.push_back(static_cast<std::uint64_t>(listed[j]));
      key_.push_back(std::bit_cast<std::uint64_t>(ue[j]));
    }
    key_.push_back(start != nullptr ? 1 : 0);
    if (start != nullptr) {
      for (const double y : *start) key_.push_back(std::bit_cast<std::uint64_t>(y));
    } else {
      for (i64 k = 0; k < start_.nc; ++k) {
        key_.push_back(std::bit_cast<std::uint64_t>(start_.fraction(k + 1)));
      }
    }
    return true;
  }
  const std::vector<double>* find() const {
    const auto it = results_.find(key_);
    return it == results_.end() ? nullptr : &it->second;
  }
  // The site fractions of the keyed conversion, one for each constituent
  // of the starting constitution.
  void store(const double* yf) {
    if (results_.size() >= kMaxResults) results_.clear();
    results_.emplace(key_, std::vector<double>(yf, yf + start_.nc));
  }

 private:
  static constexpr std::size_t kMaxResults = 50'000;
  struct Hash {
    std::size_t operator()(const std::vector<std::uint64_t>& k) const {
      std::uint64_t h = 1469598103934665603ULL;
      for (const std::uint64_t w : k) h = (h ^ w) * 1099511628211ULL;
      return static_cast<std::size_t>(h);
    }
  };
  // By REZ workspace, phase, composition set and grid point, not by phase
  // record: a time step makes the regions' phase records anew, and the
  // previous step's result at the point is the start of the next step's
  // first conversion there.
  void point_key(i64 iph, i64 ics, Ws iwg) {
    point_key_.assign({static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(iwg.data())),
                       static_cast<std::uint64_t>(iph), static_cast<std::uint64_t>(ics),
                       static_cast<std::uint64_t>(point_)});
  }

  int depth_ = 0;
  std::optional<ElementSpeciesMemory> element_species_;
  i64 point_ = 0;
  MobilityStructure start_;
  std::vector<std::uint64_t> key_;
  std::vector<std::uint64_t> point_key_;
  std::unordered_map<std::vector<std::uint64_t>, std::vector<double>, Hash> results_;
  // What the last conversion at each grid point reached, by REZ
  // workspace, phase, composition set and grid point.
  std::unordered_map<std::vector<std::uint64_t>, std::vector<double>, Hash> reached_;
};

ElementConversionMemo& element_memo() {
  static ElementConversionMemo memo;
  return memo;
}

// The calculated site fractions of the phase into yf, sublattice by
// sublattice.
bool read_back(double* yf, i64 iph, i64 ics, Ws iwg) {
  static MobilityStructure structure;
  if (!structure.read(iph, ics, iwg)) return false;
  std::copy(structure.fractions(), structure.fractions() + structure.nc, yf);
  return true;
}

}  // namespace

Ws scratch_workspace(BackConversion which) {
  // Zeroed by calloc: the system hands the 40 MB over page by page as the
  // workspace reaches them, instead of clearing all of it at once.
  struct Free {
    void operator()(i64* p) const { std::free(p); }
  };
  static std::array<std::unique_ptr<i64, Free>, 3> workspaces;
  std::unique_ptr<i64, Free>& w = workspaces[static_cast<std::size_t>(which)];
  if (!w) {
    const std::size_t words = static_cast<std::size_t>(kScratchWorkspaceWords) + 1;
    w.reset(static_cast<i64*>(std::calloc(words, sizeof(i64))));
    if (!w) throw std::bad_alloc();
  }
  return Ws(w.get());
}

bool prepare_scratch(BackConversion which, Ws iwg, Ws iwx) {
  const Ws iwse = scratch_workspace(which);
  qinit(kScratchWorkspaceWords, iwse);
  if (error_pending()) return false;
  // The component definition sets the workspace up again over the same
  // elements: their species are looked up once for both.
  const ElementSpeciesMemory species_lookups;
  // The component records of the elements, which the component
  // definition then takes as its defaulted answer.
  qcinit(iwse, iwg);
  if (error_pending()) return false;
  // The component definition may replace the result-store file names;
  // they are the user's and are put back on every path. The copy keeps
  // its room from one conversion to the next.
  static SstfilBlock saved;
  saved = sstfil;
  ReusedText text(0);
  std::string& line = text.text();
  line.assign("def-comp,,,,,,,,,,,,,,,,,,,,,!;");
  i64 pos = 0;
  if (which != BackConversion::kAllSpecies) vokdbg.failure_code = 0;
  qequic(line, pos, iwse, iwx, iwg, static_cast<i64>(line.size()));
  sstfil = saved;
  if (error_pending()) return false;
  if (which != BackConversion::kAllSpecies && vokdbg.failure_code != 0) {
    st2err(1000, routine_of(which), "COMPONENTS OF THE SCRATCH EQUILIBRIUM NOT DEFINED");
    return false;
  }
  return true;
}

bool scratch_species(double* yf, const double* uf, i64 lap, Ws iw, Ws iwg, Ws iwx) {
  const Ws iwse = scratch_workspace(BackConversion::kSpecies);
  const i64 iph = PhaseView(iw, lap)[phrec::kPhase];
  // The structure through the cache, composition set 1, else 0.
  i64 ics = 1;
  {
    i64 nsl = 0;
    std::vector<i64> nkl(kMaxSublattices + 1, 0);
    std::vector<i64> knr(kMaxPhaseConstituents, 0);
    std::vector<double> asite(kMaxSublattices + 1, 0.0);
    std::vector<double> y(kMaxPhaseConstituents, 0.0);
    double extra[5] = {};
    gsphsc(iph, ics, nsl, nkl.data(), knr.data(), asite.data(), y.data(), extra, iwg);
    if (error_pending()) {
      reserr();
      ics = 0;
      gsphsc(iph, ics, nsl, nkl.data(), knr.data(), asite.data(), y.data(), extra, iwg);
      reserr();
    }
  }
  const CachedStructure* s = cached_structure(iph, iwg);
  if (s == nullptr) return false;
  if (!set_up(BackConversion::kSpecies, kScratchEquilibrium + iph, iph, iw, iwse, iwx, iwg))
    return false;
  static std::vector<std::string> removals;
  removals.clear();
  {
    Line line(256);
    line.put(concat({rova3_command::kSetCondition, " N"})).put("=1;!");
    if (!run(iwse, iwx, iwg, line.view())) return false;
    removals.push_back(line.upto('=') + "NONE ;!");
  }
  i64 k_left = conditions_needed(iwg);
  i64 i = 0;
  bool species_left = true;
  i64 sp = 0;
  for (ffsp(sp, iwg); sp != kMissingInt && k_left != 0; fnsp(sp, iwg)) {
    if (dcisva(sp, iwg) || !ispiph(sp, iph, iwg) || ispdep(sp, lap, iw)) continue;
    const double u = uf[i++];
    Line line(256);
    line.put("set-condition ");
    for (i64 k = 1; k <= s->nc(); ++k) {
      if (s->knr[static_cast<std::size_t>(k)] != sp) continue;
      const i64 sub = s->sublattice(k);
      const double a = s->asite[static_cast<std::size_t>(sub)];
      if (!dzero(a - 1.0)) line.number(a).put("*");
      line.term(iph, 1, sub, sp, iwse, iwg).put("+");
    }
    line.replace_last("-");
    if (u > 0.0) {
      for (i64 k = 1; k <= s->nc(); ++k) {
        const i64 other = s->knr[static_cast<std::size_t>(k)];
        if (dczvsp(other, iph, iwg)) continue;
        const i64 sub = s->sublattice(k);
        const double ua = u * s->asite[static_cast<std::size_t>(sub)];
        if (!dzero(ua - 1.0)) line.number(ua).put("*");
        line.term(iph, 1, sub, other, iwse, iwg).put("-");
      }
    }
    line.replace_last("=0 ;!");
    if (static_cast<i64>(removals.size()) < kRemovalLines)
      removals.push_back(line.upto('=') + "NONE ;!");
    if (!run(iwse, iwx, iwg, line.view())) return false;
    --k_left;
  }
  species_left = sp != kMissingInt;
  const i64 va = vacancy_element(iwg);
  auto activity = [&](i64 e) -> bool {
    Line line(256);
    line.put(concat({rova3_command::kSetCondition, " ACR("}))
        .put(rez_element_name(e, iwg))
        .put(")=")
        .number(1.0)
        .put(" ;!");
    if (static_cast<i64>(removals.size()) < kRemovalLines)
      removals.push_back(line.upto(')') + "=NONE ;!");
    return run(iwse, iwx, iwg, line.view());
  };
  if (!species_left && k_left != 0) {
    i64 e = 0;
    for (ffel(e, iwg); e != kMissingInt; fnel(e, iwg)) {
      if (e < 0 || e == va || ieliph(e, iph, iwg)) continue;
      if (!activity(e)) return false;
      --k_left;
    }
    if (k_left != 0) {
      for (ffel(e, iwg); e != kMissingInt; fnel(e, iwg)) {
        if (e < 0 || e == va || !dceis(e, iph, iwg)) continue;
        if (!activity(e)) return false;
      }
    }
  }
  if (!calculate(BackConversion::kSpecies, iwse, iwx, iwg)) return false;
  for (const std::string& r : removals) {
    std::string line = r;
    i64 pos = 0;
    qequic(line, pos, iwse, iwx, iwg, static_cast<i64>(line.size()));
  }
  reserr();
  return read_back(yf, iph, ics, iwg);
}

bool scratch_all_species(double* yf, const double* ua, i64 lap, Ws iw, Ws iwg, Ws iwx) {
  const Ws iwse = scratch_workspace(BackConversion::kAllSpecies);
  const i64 iph = PhaseView(iw, lap)[phrec::kPhase];
  const CachedStructure* s = cached_structure(iph, iwg);
  if (s == nullptr) return false;
  if (!set_up(BackConversion::kAllSpecies, kScratchEquilibrium, iph, iw, iwse, iwx, iwg))
    return false;
  const i64 va = vacancy_element(iwg);
  {
    Line line(512);
    line.put(concat({rova3_command::kSetCondition, " "}));
    i64 e = 0;
    for (ffel(e, iwg); e != kMissingInt; fnel(e, iwg)) {
      if (e < 0 || e == va || dczvep(e, iph, iwg)) continue;
      line.put("N(").put(rez_element_name(e, iwg)).put(")+");
    }
    line.replace_last("=1;!");
    if (!run(iwse, iwx, iwg, line.view()) && error_pending()) return false;
  }
  i64 k_left = conditions_needed(iwg);
  // The species' u-fraction: its place among the non-vacancy species.
  auto u_of = [&](i64 isp) {
    i64 i = 0;
    i64 x = 0;
    for (ffsp(x, iwg); x != kMissingInt; fnsp(x, iwg)) {
      if (dcisva(x, iwg)) continue;
      if (x == isp) return ua[i];
      ++i;
    }
    return 0.0;
  };
  auto species_condition = [&](i64 isp, bool small_cut) -> bool {
    const double u = u_of(isp);
    Line line(512);
    line.put("set-condition ");
    for (i64 k = 1; k <= s->nc(); ++k) {
      if (s->knr[static_cast<std::size_t>(k)] != isp) continue;
      line.term(iph, 1, s->sublattice(k), isp, iwse, iwg).put("+");
    }
    line.replace_last("-");
    const bool with_terms = small_cut ? std::abs(u) > 1e-6 : !dzero(u);
    if (with_terms) {
      for (i64 k = 1; k <= s->nc(); ++k) {
        const i64 other = s->knr[static_cast<std::size_t>(k)];
        if (dczvsp(other, iph, iwg)) continue;
        line.number(u, small_cut ? 6 : 10)
            .put("*")
            .term(iph, 1, s->sublattice(k), other, iwse, iwg)
            .put("-");
      }
    }
    line.replace_last("=0 ;!");
    return run(iwse, iwx, iwg, line.view()) || !error_pending();
  };
  i64 sp = 0;
  for (ffsp(sp, iwg); sp != kMissingInt && k_left > 0; fnsp(sp, iwg)) {
    if (dcisva(sp, iwg) || !ispiph(sp, iph, iwg) || !dczvsp(sp, iph, iwg)) continue;
    if (!species_condition(sp, false)) return false;
    --k_left;
  }
  if (k_left > 0) {
    i64 e = 0;
    for (ffel(e, iwg); e != kMissingInt; fnel(e, iwg)) {
      if (e < 0 || e == va || ieliph(e, iph, iwg)) continue;
      dscond("ACR(" + rez_element_name(e, iwg) + ")", 1.0, iwse, iwg);
      if (error_pending()) return false;
      --k_left;
    }
  }
  for (ffsp(sp, iwg); sp != kMissingInt && k_left > 0; fnsp(sp, iwg)) {
    if (dcisva(sp, iwg) || !ispiph(sp, iph, iwg) || dczvsp(sp, iph, iwg)) continue;
    if (!species_condition(sp, true)) return false;
    --k_left;
  }
  if (!calculate(BackConversion::kAllSpecies, iwse, iwx, iwg)) return false;
  return read_back(yf, iph, 1, iwg);
}

bool scratch_elements(double* yf, const double* ue, i64 lap, Ws iw, Ws iwg, Ws iwx) {
  return scratch_elements_from(yf, ue, lap, nullptr, iw, iwg, iwx);
}

namespace {

// The listed elements of a conversion and the count of the phase's
// elements, as listed_elements gives them.
struct ListedElements {
  const std::vector<i64>& listed;
  i64 left;
};

// The element conversion in the scratch equilibrium; `known`, when given,
// is what listed_elements gave for this phase before the set-up: the
// set-up changes statuses, conditions and constitutions, never which
// elements a phase holds on which sublattice nor the diffusion workspace,
// so the list would come out the same.
bool elements_in_scratch(double* yf, const double* ue, i64 lap, const double* start,
                         const ListedElements* known, Ws iw, Ws iwg, Ws iwx) {
  const Ws iwse = scratch_workspace(BackConversion::kElements);
  const i64 iph = PhaseView(iw, lap)[phrec::kPhase];
  if (!set_up(BackConversion::kElements, kScratchEquilibrium, iph, iw, iwse, iwx, iwg))
    return false;
  const i64 va = vacancy_element(iwg);
  i64 left = 0;
  static std::vector<i64> own;  // filled anew by listed_elements
  if (known != nullptr) {
    left = known->left;
  } else {
    listed_elements(iph, lap, iw, iwg, own, left);
  }
  const std::vector<i64>& listed = known != nullptr ? known->listed : own;
  i64 e = 0;
  double listed_sum = 0.0;
  for (std::size_t j = 0; j < listed.size(); ++j) listed_sum += ue[j];
  for (std::size_t j = 0; j < listed.size(); ++j) {
    dscond("N(" + rez_element_name(listed[j], iwg) + ")", std::max(ue[j], 0.0), iwse, iwg);
    if (error_pending()) return false;
    if (--left <= 1) break;
  }
  const bool complete = dzero(listed_sum - 1.0);
  {
    Line line(256);
    line.put(concat({rova3_command::kSetCondition, " "}));
    for (ffel(e, iwg); e != kMissingInt; fnel(e, iwg)) {
      if (e < 0 || e == va || !ieliph(e, iph, iwg) || dczvep(e, iph, iwg)) continue;
      const auto it = std::find(listed.begin(), listed.end(), e);
      if (it != listed.end() && dzero(ue[it - listed.begin()])) continue;
      if (it == listed.end() && complete) continue;
      line.put("N(").put(rez_element_name(e, iwg)).put(")+");
    }
    line.replace_last("=1;!");
    if (!run(iwse, iwx, iwg, line.view())) return false;
    --left;
  }
  if (left > 0) {
    for (ffel(e, iwg); e != kMissingInt && left > 0; fnel(e, iwg)) {
      if (e < 0 || e == va || !ielsip(e, iph, iwg)) continue;
      dscond("ACR(" + rez_element_name(e, iwg) + ")", 1.0, iwse, iwg);
      if (error_pending()) return false;
      --left;
    }
    if (left > 0) {
      for (ffel(e, iwg); e != kMissingInt; fnel(e, iwg)) {
        if (e < 0 || e == va || ieliph(e, iph, iwg)) continue;
        dscond("ACR(" + rez_element_name(e, iwg) + ")", 1.0, iwse, iwg);
        if (error_pending()) return false;
      }
    }
  }
  if (start != nullptr) {
    if (!start_from(iph, start, iwse, iwg) ||
        !run(iwse, iwx, iwg, concat({rova3_command::kComputeEquilibrium, " - ;!"}))) {
      reserr();
      vokdbg.failure_code = 0;
      return false;
    }
  } else if (!calculate(BackConversion::kElements, iwse, iwx, iwg)) {
    return false;
  }
  return read_back(yf, iph, 1, iwg);
}

}  // namespace

bool scratch_elements_from(double* yf, const double* ue, i64 lap, const double* start, Ws iw,
                           Ws iwg, Ws iwx) {
  return elements_in_scratch(yf, ue, lap, start, nullptr, iw, iwg, iwx);
}

ElementConversionMemoScope::ElementConversionMemoScope() { element_memo().open(); }
ElementConversionMemoScope::~ElementConversionMemoScope() { element_memo().close(); }

GridPointConversionScope::GridPointConversionScope(i64 point) : outer_(element_memo().point()) {
  element_memo().point() = point;
}
GridPointConversionScope::~GridPointConversionScope() { element_memo().point() = outer_; }

bool elements_by_scratch_equilibrium(double* yf, const double* ue, i64 lap, Ws iw, Ws iwg, Ws iwx) {
  ElementConversionMemo& memo = element_memo();
  bool keyed = false;
  const i64 iph = PhaseView(iw, lap)[phrec::kPhase];
  const i64 ics = PhaseView(iw, lap)[phrec::kSet];
  // The start: what the last conversion at this grid point reached, copied
  // since the memory may change below.
  static std::vector<double> start;
  static std::vector<i64> listed;
  i64 left = 0;
  bool warm = false;
  bool counted = false;
  if (memo.active() && !error_pending()) {
    listed_elements(iph, lap, iw, iwg, listed, left);
    counted = true;
    // Only where the answer cannot depend on the start.
    const std::vector<double>* reached = memo.reached(iph, ics, iwg);
    if (reached != nullptr && one_constitution(iph, listed, left, iwg)) {
      start = *reached;
      warm = true;
    }
    keyed = memo.key(iph, listed, ue, warm ? &start : nullptr, iwg);
    if (warm && keyed && static_cast<i64>(start.size()) != memo.entry().nc) {
      // A start that does not fit the phase is not used: the calculation
      // then starts from the constitution on entry, which keys it.
      warm = false;
      keyed = memo.key(iph, listed, ue, nullptr, iwg);
    }
    warm = warm && keyed;
    if (const std::vector<double>* y = keyed ? memo.find() : nullptr) {
      std::copy(y->begin(), y->end(), yf);
      i64 set = 1;
      gspyf(iph, set, yf, iwg);
      if (error_pending()) return false;
      vokdbg.failure_code = 0;
      memo.note_reached(iph, ics, yf, iwg);
      return true;
    }
  }
  const ListedElements known{listed, left};
  if (warm) {
    if (prepare_scratch(BackConversion::kElements, iwg, iwx) &&
        elements_in_scratch(yf, ue, lap, start.data(), &known, iw, iwg, iwx) && !error_pending()) {
      memo.store(yf);
      memo.note_reached(iph, ics, yf, iwg);
      return true;
    }
    // Not reached from there: the conversion runs afresh, from the
    // constitution REZ held on entry.
    reserr();
    vokdbg.failure_code = 0;
    i64 set = 1;
    gspyf(iph, set, memo.entry().fractions(), iwg);
    if (error_pending()) return false;
    keyed = memo.key(iph, listed, ue, nullptr, iwg);
  }
  if (!prepare_scratch(BackConversion::kElements, iwg, iwx)) return false;
  if (!elements_in_scratch(yf, ue, lap, nullptr, counted ? &known : nullptr, iw, iwg, iwx) ||
      error_pending()) {
    return false;
  }
  if (keyed) {
    memo.store(yf);
    memo.note_reached(iph, ics, yf, iwg);
  }
  return true;
}

}  // namespace vn
