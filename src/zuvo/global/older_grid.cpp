/*
 * Makes trial constitutions for the phases of an equilibrium and finds the constitution of a
 * stored point again. Mode 1 of qmjbsv2 mixes the end members of each phase in whole ticks, has
 * the Gibbs energy system evaluate each mixture and stores energy, composition, phase and serial
 * number. Mode 2 runs through the same candidates until it reaches the serial number, so the order
 * of generation and the choice of the tick count must agree between the modes. The working store
 * and its end-member cache are static and shared by both modes. Apart from this, sortgr orders a
 * grid and removes equal compositions, and qwpy lists one phase record.
 */
#include "zuvo/global/older_grid.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/grid_point_counts.hpp"

namespace vn {

namespace {

// Bounds the memory of the end-member cache: a phase with more end members than this has columns
// reused in rotation.
constexpr i64 kCacheColumns = 1280;
constexpr i64 kMostLimits = 80;
constexpr i64 kMostPhaseTicks = 128;
constexpr i64 kDiluteTotal = 10000;
// Ticks out of 10000 given to one member of a dilute pair, the other taking the rest: 40 gives
// fractions 0.004 and 0.996. phase_ticks counts on there being eight entries.
constexpr std::array<i64, 8> kDiluteTicks = {1, 10, 40, 160, 9840, 9960, 9990, 9999};
// Atoms per formula unit below which an end member counts as nearly empty: it is left out of the
// smallest atom count and its energy is raised.
constexpr double kFewAtoms = 0.01;
constexpr double kMostCharge = 0.5;
constexpr double kLowEnergy = -1.0e7;

void too_many_constituents() { st2err(2078, "QMJBSV2", "TOO MANY CONSTITUENTS"); }

// The end-member data of the current phase, one entry per end member.
struct Members {
  // size and nel are the room taken, which can exceed what the current phase needs. The tick
  // arrays have one entry more because members are numbered from 1 there, while the other arrays
  // start at 0.
  i64 size = 0;
  i64 nel = 0;
  std::vector<double> xmem, gmem, amem, qmem;
  std::vector<i64> ktic, kmax;
};

// Sizes the per-member arrays for the end members of the phase: kept when
// large enough, otherwise all six taken anew at that size.
void myreallocate(Members& m, i64 phase, i64 nel, Ws g) {
  i64 nem = 0;
  gsnem(phase, nem, g);
  if (error_pending()) return;
  if (m.size >= nem && m.size > 0 && m.nel >= nel) return;
  const auto n = static_cast<std::size_t>(std::max<i64>(nem, 1));
  const auto e = static_cast<std::size_t>(std::max<i64>(nel, 1));
  m.size = static_cast<i64>(n);
  m.nel = static_cast<i64>(e);
  m.xmem.assign(n * e, 0.0);
  m.gmem.assign(n, 0.0);
  m.amem.assign(n, 0.0);
  m.qmem.assign(n, 0.0);
  m.ktic.assign(n + 1, 0);
  m.kmax.assign(n + 1, 0);
}

// Constitutions of end members, fetched once and kept in a bounded number
// of columns while the candidates of one phase are made.
class MemberCache {
 public:
  // Has to be called before the candidates of another phase are assembled, or columns of the
  // previous phase would be handed out. An entry of -1 means that the member is not held.
  void reset(i64 phase, i64 members, i64 constituents) {
    phase_ = phase;
    constituents_ = constituents;
    column_of_.assign(static_cast<std::size_t>(members + 1), -1);
    holder_.clear();
    columns_.clear();
    victim_ = 0;
  }
  // The constitution of end member j; nullptr with an error set.
  const double* get(i64 j, Ws g) {
    // The pointer returned holds good only until a later call gives its column to another member.
    const i64 c = column_of_[static_cast<std::size_t>(j)];
    if (c >= 0) return columns_[static_cast<std::size_t>(c)].data();
    std::size_t col = columns_.size();
    if (col < static_cast<std::size_t>(kCacheColumns)) {
      columns_.emplace_back(static_cast<std::size_t>(std::max<i64>(constituents_, 1)), 0.0);
      holder_.push_back(0);
    } else {
      // With all 1280 columns in use the oldest position is overwritten next, starting again at
      // column 0. The member that loses its column is marked as not held, so it is fetched again
      // when needed. Holder 0 stands for an empty column, and entry 0 of column_of_ exists to take
      // that mark.
      col = victim_;
      victim_ = (victim_ + 1) % static_cast<std::size_t>(kCacheColumns);
      column_of_[static_cast<std::size_t>(holder_[col])] = -1;
    }
    i64 member = j;
    i64 ny = constituents_;
    gsmemy(phase_, member, ny, columns_[col].data(), g);
    if (error_pending()) {
      // The general code 1777 is cleared first so that 2078 can take its place as the pending
      // error.
      if (fel1.code == 1777) {
        reserr();
        too_many_constituents();
      }
      // The half-filled column is left without a holder, so a later call cannot take it for a
      // valid constitution.
      column_of_[static_cast<std::size_t>(j)] = -1;
      holder_[col] = 0;
      return nullptr;
    }
    holder_[col] = j;
    column_of_[static_cast<std::size_t>(j)] = static_cast<i64>(col);
    return columns_[col].data();
  }

 private:
  i64 phase_ = 0;
  i64 constituents_ = 0;
  std::vector<i64> column_of_;
  std::vector<i64> holder_;
  std::vector<std::vector<double>> columns_;
  std::size_t victim_ = 0;
};

// The candidates of a phase in generation order: the mixtures of `ticks`
// ticks over the end members, then (above three ticks) the dilute pairs.
class Candidates {
 public:
  // The tick arrays are borrowed: they need at least members + 1 entries and must not be resized
  // while candidates are being made.
  Candidates(i64 members, i64 ticks, std::vector<i64>& ktic, std::vector<i64>& kmax)
      : b_(members), n_(ticks), ktic_(ktic), kmax_(kmax) {}
  // Moves to the next candidate; false when they have run out.
  bool next() {
    if (!started_) {
      started_ = true;
      std::fill(ktic_.begin(), ktic_.begin() + b_ + 1, 0);
      // The first candidate puts all ticks on the last member. For 3 members and 2 ticks the order
      // is (0,0,2), (0,1,1), (0,2,0), (1,0,1), (1,1,0), (2,0,0).
      ktic_[static_cast<std::size_t>(b_)] = n_;
      for (i64 p = 1; p <= b_; ++p) kmax_[static_cast<std::size_t>(p)] = n_;
      return true;
    }
    if (!dilute_) {
      if (step_mixture()) return true;
      // phase_ticks adds the dilute pairs to its count from 4 ticks on; the two limits have to
      // agree.
      if (n_ <= 3) return false;
      dilute_ = true;
      i_ = 2;
      m_ = 1;
      s_ = 0;
      return b_ >= 2 && set_pair();
    }
    // The tick value changes fastest, then m below i, then i. Three members give the pairs (2,1),
    // (3,1), (3,2) with eight candidates each, 24 in all.
    if (++s_ == static_cast<i64>(kDiluteTicks.size())) {
      s_ = 0;
      if (++m_ == i_) {
        m_ = 1;
        ++i_;
      }
    }
    return i_ <= b_ && set_pair();
  }
  bool dilute() const { return dilute_; }
  // The ticks of a candidate add up to n_, or to 10000 for a dilute pair, so the weights add up to
  // 1. Three ticks of eight give 0.375.
  double weight(i64 j) const {
    const double k = static_cast<double>(ktic_[static_cast<std::size_t>(j)]);
    return dilute_ ? k * 0.0001 : k / static_cast<double>(n_);
  }

 private:
  bool step_mixture() {
    // kmax of a member is what the members before it have left over. The search from the right
    // finds the last member but one or earlier that can take one more tick; those after it go back
    // to 0 and the last member receives the remainder, which keeps the total at n_.
    for (i64 p = b_ - 1; p >= 1; --p) {
      const auto ps = static_cast<std::size_t>(p);
      if (ktic_[ps] + 1 > kmax_[ps]) continue;
      ++ktic_[ps];
      const i64 rest = kmax_[ps] - ktic_[ps];
      for (i64 q = p + 1; q < b_; ++q) {
        ktic_[static_cast<std::size_t>(q)] = 0;
        kmax_[static_cast<std::size_t>(q)] = rest;
      }
      ktic_[static_cast<std::size_t>(b_)] = rest;
      kmax_[static_cast<std::size_t>(b_)] = rest;
      return true;
    }
    return false;
  }
  // Returns true in every case, so that next() can join it to its range tests.
  bool set_pair() {
    std::fill(ktic_.begin(), ktic_.begin() + b_ + 1, 0);
    const i64 s = kDiluteTicks[static_cast<std::size_t>(s_)];
    ktic_[static_cast<std::size_t>(i_)] = kDiluteTotal - s;
    ktic_[static_cast<std::size_t>(m_)] = s;
    return true;
  }

  i64 b_;
  i64 n_;
  std::vector<i64>& ktic_;
  std::vector<i64>& kmax_;
  bool started_ = false;
  bool dilute_ = false;
  i64 i_ = 0;
  i64 m_ = 0;
  i64 s_ = 0;
};

// Tick count of a phase of b end members under the point budget.
i64 phase_ticks(i64 b, i64 mnrgpt) {
  // A single end member has nothing to mix with, so one tick is enough.
  if (b <= 1) return 1;
  i64 ticks = 1;
  for (i64 n = 2; n <= kMostPhaseTicks; ++n) {
    // The added term is the number of dilute candidates: eight for each of the b(b - 1)/2 pairs,
    // so 24 for b = 3.
    const i64 count = gcount(n + 1, b) + (n >= 4 ? 4 * b * (b - 1) : 0);
    // The first count over the budget ends the search. If already 2 ticks are too many the result
    // is 1, and the phase is then represented by its end members alone.
    if (count > mnrgpt) break;
    ticks = n;
  }
  return ticks;
}

// For each constituent in the order of the end-member constitutions: true
// when the fraction setter takes it (its species is not suspended).
std::vector<char> setter_places(i64 phase, Ws g) {
  std::vector<char> places;
  i64 rec = 0;
  ixind(phase, rezh::kPhaseTable, rec, g);
  // An empty result makes setter_order keep every place.
  if (error_pending() || rec <= 0) return places;
  const i64 lsub = g[rec + phw::kSublattices];
  for (i64 l = 1; lsub > 0 && l <= g[lsub]; ++l) {
    for (const i64 con : chain(g, g[lsub + sublw::first_constituent(l)])) {
      places.push_back(constitution::listed(g, con) ? 1 : 0);
    }
  }
  return places;
}

// Drops the places the setter does not take, keeping the order; returns the
// number left.
i64 setter_order(const std::vector<char>& places, double* y, i64 ny) {
  // Works in place: k never runs ahead of i, so no value is overwritten before it is read. Places
  // {1,0,1} turn {0.3, 0, 0.7} into {0.3, 0.7} and give 2; what lies beyond the returned count is
  // left over.
  i64 k = 0;
  for (i64 i = 0; i < ny; ++i) {
    if (static_cast<std::size_t>(i) >= places.size() || places[static_cast<std::size_t>(i)]) {
      y[k++] = y[i];
    }
  }
  return k;
}

// The working store of the builder, kept between calls.
struct Store {
  // yfrz is overwritten for each candidate, while yfr0 keeps the phase's own constitution until it
  // is put back; the two must stay separate.
  std::array<double, kOlderGridConstituents> yfrz{};
  std::array<double, kOlderGridConstituents> yfr0{};
  std::array<i64, kMostLimits> karr{};
  std::array<double, kMostLimits> xll{};
  std::array<double, kMostLimits> xhl{};
  std::array<double, 5> vmol{};
  std::array<double, kMaxElementIndex + 1> xbuf{};
  MemberCache cache;
};

// Static, so that the large arrays are not set up anew on every call. All calls share it, and
// therefore only one build or regeneration may be under way at a time.
Store& store() {
  static Store s;
  return s;
}

// Assembles the constitution of the current candidate into y (ny places);
// charge and atoms per formula unit. False with an error set.
bool assemble(const Candidates& c, const Members& m, i64 b, i64 ny, double* y, double& charge,
              double& atoms, Ws g) {
  std::fill(y, y + ny, 0.0);
  charge = 0.0;
  atoms = 0.0;
  for (i64 j = 1; j <= b; ++j) {
    // Members without ticks are not fetched, so a dilute pair needs no more than two columns of
    // the cache.
    if (m.ktic[static_cast<std::size_t>(j)] <= 0) continue;
    const double wj = c.weight(j);
    const double* col = store().cache.get(j, g);
    if (col == nullptr) return false;
    for (i64 i = 0; i < ny; ++i) y[i] += wj * col[i];
    // Charge and atoms are the weighted sums of the end members' values, the same mixing as for
    // the site fractions.
    charge += wj * m.qmem[static_cast<std::size_t>(j - 1)];
    atoms += wj * m.amem[static_cast<std::size_t>(j - 1)];
  }
  return true;
}

// Tests a composition against the limits that build_phase loaded for the current phase. The bounds
// themselves are allowed, and an element number out of range counts as fraction 0, which fails a
// lower limit above 0.
bool outside_limits(i64 nlim, const double* x) {
  const Store& s = store();
  for (i64 k = 0; k < nlim; ++k) {
    const i64 e = s.karr[static_cast<std::size_t>(k)];
    const double v = e >= 1 && e <= kMaxElementIndex ? x[e - 1] : 0.0;
    if (v < s.xll[static_cast<std::size_t>(k)] || v > s.xhl[static_cast<std::size_t>(k)]) {
      return true;
    }
  }
  return false;
}

// Settles the tick count for the whole call: above 0 as given, below 0
// computed once for all phases and written back. 0: per phase.
void settle_ticks(i64 mnrgpt, i64& stic, i64& eq, Ws w, Ws g) {
  // Writing the result back to stic lets the caller hand the same count to mode 2 later. On an
  // error stic stays negative.
  if (stic >= 0) return;
  std::array<double, 200> scratch{};
  i64 ticks = 1;
  qmjbsv3(mnrgpt, ticks, eq, scratch.data(), w, g);
  if (!error_pending()) stic = ticks;
}

// The builder of mode 1.
class Builder {
 public:
  // The capacity is a number of points; gval, xmf and ident belong to the caller and need room for
  // that many.
  Builder(i64 capacity, double* gval, float* xmf, i64* ident, i64 mnrgpt, i64 stic, Ws w,
          Ws g)
      : capacity_(capacity), gval_(gval), xmf_(xmf), ident_(ident), mnrgpt_(mnrgpt),
        stic_(stic), w_(w), g_(g) {}
  // False with an error set.
  bool phase(i64 ph);
  i64 points() const { return count_; }
  i64 elements() const { return nel_; }
  // rtinv is the factor that turns an energy into units of RT.
  void use(i64 nel, double rtinv) {
    nel_ = nel;
    rtinv_ = rtinv;
  }

 private:
  bool build_phase(i64 ph);
  bool end_members(i64 ph, i64 b, i64 nlim);
  bool mixtures(i64 ph, i64 b, i64 ticks, i64 nlim, i64 ny, bool ionic, double phminn);
  // The next point's index (from 0); -1 with error 2002 beyond the capacity.
  i64 take_point() {
    // Tested before the index is given out, so nothing is written past the caller's arrays.
    if (count_ >= capacity_) {
      st2err(2002, "QMJBSV2", "Too many grid points");
      return -1;
    }
    return count_++;
  }

  i64 capacity_;
  double* gval_;
  float* xmf_;
  i64* ident_;
  i64 mnrgpt_;
  i64 stic_;
  Ws w_;
  Ws g_;
  i64 count_ = 0;
  i64 nel_ = 0;
  double rtinv_ = 0.0;
  Members members_;
};

bool Builder::phase(i64 ph) {
  Store& s = store();
  // A phase beyond the stores is refused before anything of it is touched.
  {
    // Member number -1 asks gsmemy for the counts. Here only its error matters: a phase with too
    // many constituents stops the build with 2078.
    i64 b = -1;
    i64 ny = kOlderGridConstituents;
    std::vector<double> probe(static_cast<std::size_t>(kOlderGridConstituents), 0.0);
    gsmemy(ph, b, ny, probe.data(), g_);
    if (error_pending()) {
      if (fel1.code == 1777) {
        reserr();
        too_many_constituents();
      }
      return false;
    }
  }
  i64 saved = 0;
  // The trial mixtures are set in composition set 1 of the phase, so its present site fractions
  // are saved first.
  gsphgy(ph, 1, saved, s.yfr0.data(), g_);
  if (error_pending()) return false;
  const bool ok = build_phase(ph);
  // The phase gets its own constitution back, also when an error ends the
  // call in its middle; an error of the restore itself is cleared.
  KeepPendingError keep;
  i64 set = 1;
  gspyf(ph, set, s.yfr0.data(), g_);
  reserr();
  return ok;
}

bool Builder::build_phase(i64 ph) {
  Store& s = store();
  const bool ionic = gstsph(10, ph, g_);
  i64 nlim = 0;
  gsecl(ph, nlim, s.karr.data(), s.xll.data(), s.xhl.data(), g_);
  if (error_pending()) return false;
  nlim = std::clamp<i64>(nlim, 0, kMostLimits);
  myreallocate(members_, ph, nel_, g_);
  if (error_pending()) return false;
  // Goes in as the room available and comes back as the number of end members, which is then held
  // to that room.
  i64 b = members_.size;
  i64 nel = nel_;
  gsmem(ph, b, members_.gmem.data(), nel, members_.xmem.data(), members_.amem.data(),
        members_.qmem.data(), g_);
  if (error_pending()) return false;
  b = std::min(b, members_.size);
  nel_ = nel;
  double phminn = -1.0;
  for (i64 j = 0; j < b; ++j) {
    const double a = members_.amem[static_cast<std::size_t>(j)];
    // Finds the smallest atom count above 0.01; half of it becomes the lower limit for a mixture.
    // End members with 0, 1 and 3 atoms give 0.5, and so does a phase where none is above 0.01.
    // The limit keeps the later division by the atoms away from 0.
    if (a > kFewAtoms && (phminn < 0.0 || a < phminn)) phminn = a;
  }
  phminn = phminn < 0.0 ? 0.5 : 0.5 * phminn;
  // A given count holds for all phases; otherwise the phase gets its own from the budget.
  // regenerate makes the same choice, and the two must not drift apart.
  const i64 ticks = stic_ > 0 ? stic_ : phase_ticks(b, mnrgpt_);
  if (b < 2 || ticks == 1) return end_members(ph, b, nlim);
  i64 member = -1;
  i64 ny = kOlderGridConstituents;
  gsmemy(ph, member, ny, s.yfrz.data(), g_);
  if (error_pending()) return false;
  return mixtures(ph, b, ticks, nlim, ny, ionic, phminn);
}

// Stores the end members with the energies already fetched, without setting any constitution in
// the phase.
bool Builder::end_members(i64 ph, i64 b, i64 nlim) {
  const Store& s = store();
  for (i64 j = 1; j <= b; ++j) {
    const double* x = &members_.xmem[static_cast<std::size_t>((j - 1) * nel_)];
    bool outside = false;
    for (i64 k = 0; k < nlim && !outside; ++k) {
      const i64 e = s.karr[static_cast<std::size_t>(k)];
      // The row holds nel_ fractions only, so the element number is checked against that and not
      // against the larger bound used in outside_limits.
      const double v = e >= 1 && e <= nel_ ? x[e - 1] : 0.0;
      outside = v < s.xll[static_cast<std::size_t>(k)] || v > s.xhl[static_cast<std::size_t>(k)];
    }
    if (outside) continue;
    const i64 p = take_point();
    if (p < 0) return false;
    const double q = members_.qmem[static_cast<std::size_t>(j - 1)];
    double gv = members_.gmem[static_cast<std::size_t>(j - 1)];
    // A charged end member stays in the grid but is made unfavourable: charge -2 adds 20 to its
    // energy. One with hardly any atoms gets 10 more.
    if (q != 0.0) gv += 10.0 * std::abs(q);
    if (members_.amem[static_cast<std::size_t>(j - 1)] < kFewAtoms) gv += 10.0;
    gval_[p] = gv;
    for (i64 e = 0; e < nel_; ++e) xmf_[p * nel_ + e] = static_cast<float>(x[e]);
    ident_[2 * p] = ph;
    // The member number is stored and not a running count, since members outside the limits are
    // passed over; regenerate fetches the member by this number.
    ident_[2 * p + 1] = j;
  }
  return true;
}

bool Builder::mixtures(i64 ph, i64 b, i64 ticks, i64 nlim, i64 ny, bool ionic, double phminn) {
  Store& s = store();
  s.cache.reset(ph, b, ny);
  // The fraction setter used for other than ionic phases leaves out suspended species, so its
  // order is worked out once before the loop.
  const std::vector<char> places = ionic ? std::vector<char>{} : setter_places(ph, g_);
  if (error_pending()) return false;
  Candidates c(b, ticks, members_.ktic, members_.kmax);
  i64 serial = 0;
  while (c.next()) {
    // Counted before any test can reject the candidate. regenerate makes no such tests and would
    // otherwise arrive at another constitution.
    ++serial;
    double charge = 0.0;
    double atoms = 0.0;
    if (!assemble(c, members_, b, ny, s.yfrz.data(), charge, atoms, g_)) return false;
    i64 set = 1;
    if (ionic) {
      gspyfg(ph, set, s.yfrz.data(), s.vmol.data(), g_);
      if (error_pending()) return false;
      // For an ionic phase the atoms are taken from the setter's result and not from the mixture,
      // so the test for too few atoms has to wait until the fractions are set. The charge limit is
      // not applied here.
      atoms = s.vmol[1];
      if (std::abs(atoms) < phminn) continue;
    } else {
      if (std::abs(charge) > kMostCharge || std::abs(atoms) < phminn) continue;
      setter_order(places, s.yfrz.data(), ny);
      gspyf(ph, set, s.yfrz.data(), g_);
      if (error_pending()) return false;
    }
    // Cleared for every candidate, so that an element the call does not fill in cannot keep the
    // fraction of the previous one.
    std::fill(s.xbuf.begin(), s.xbuf.end(), 0.0);
    gsgxf(ph, 1, s.xbuf.data(), g_);
    if (error_pending()) return false;
    if (outside_limits(nlim, s.xbuf.data())) continue;
    double gibbs = 0.0;
    kzgmc1(ph, 1, gibbs, g_);
    if (error_pending()) return false;
    // Energy per atom in units of RT, which makes phases with different formula units comparable.
    double gv = gibbs * rtinv_ / atoms;
    if (c.dilute() && gv < kLowEnergy) write_list(output_unit(), {"low energy", gv});
    // A place is taken only after all tests are passed, so rejected candidates leave no gaps in
    // the arrays.
    const i64 p = take_point();
    if (p < 0) return false;
    // A remaining charge makes the point less favourable: 0.1 adds 3 to its energy.
    if (charge != 0.0) gv += 30.0 * std::abs(charge);
    gval_[p] = gv;
    for (i64 e = 0; e < nel_; ++e) xmf_[p * nel_ + e] = static_cast<float>(s.xbuf[e]);
    ident_[2 * p] = ph;
    ident_[2 * p + 1] = serial;
  }
  return true;
}

void build(i64 eq, const double* tp, i64& ng, i64& ne, double* gval, float* xmf, i64* ident,
           i64 mnrgpt, i64 stic, Ws w, Ws g) {
  const i64 nel = nelnova(g);
  puttp(tp, g);
  if (error_pending()) return;
  double now[2] = {0.0, 0.0};
  gettp(now, g);
  const double rt = qrt(g);
  // ng enters as the capacity and is replaced by the number of points at the end; when a phase
  // fails it is left unchanged.
  Builder builder(ng, gval, xmf, ident, mnrgpt, stic, w, g);
  builder.use(nel, rt != 0.0 ? 1.0 / rt : 0.0);
  i64 last_phase = 0;
  for (const i64 loc : chain(w, eq > 0 ? w[eq + eqw::kPhases] : 0)) {
    const i64 ph = w[loc + zpw::kPhase];
    // Records of one phase that follow each other are its composition sets. The points belong to
    // the phase, so they are made only once.
    const bool repeated = ph == last_phase;
    last_phase = ph;
    // Only a negative status keeps a phase out; one with status 0 is part of the grid, though
    // qcsopt passes it over.
    if (w[loc + zpw::kStatus] < 0 || repeated) continue;
    ne = nel;
    if (!builder.phase(ph)) return;
  }
  ng = builder.points();
  ne = nel;
}

void regenerate(i64& ng, i64& ne, const i64* ident, double* yfry, i64 mnrgpt, i64 stic, Ws g) {
  // ng is here the number of the wanted point, from 1, and ne receives the number of fractions
  // written to yfry.
  if (ng < 1) {
    st2err(11114, "QMJBS2", "Ng less than one");
    return;
  }
  const i64 ph = ident[2 * (ng - 1)];
  const i64 wanted = ident[2 * (ng - 1) + 1];
  Store& s = store();
  // With member number -1 the call returns the number of end members in b and of constituents in
  // ny.
  i64 b = -1;
  i64 ny = kOlderGridConstituents;
  gsmemy(ph, b, ny, s.yfrz.data(), g);
  if (error_pending()) {
    if (fel1.code == 1777) {
      reserr();
      too_many_constituents();
    }
    return;
  }
  Members members;
  const bool ionic = gstsph(10, ph, g);
  const i64 ticks = stic > 0 ? stic : phase_ticks(b, mnrgpt);
  const auto not_found = [] { st2err(2045, "QMJBSV2", "Point number not found/mj"); };
  if (b < 2 || ticks == 1) {
    // Without mixtures the stored number is the end member itself, so it can be checked and
    // fetched directly.
    if (wanted < 1 || wanted > b) return not_found();
    i64 member = wanted;
    i64 n = kOlderGridConstituents;
    gsmemy(ph, member, n, s.yfrz.data(), g);
    if (error_pending()) return;
    if (!ionic) n = setter_order(setter_places(ph, g), s.yfrz.data(), n);
    std::copy_n(s.yfrz.begin(), n, yfry);
    ne = n;
    return;
  }
  // Only the ticks are needed to count; charges and atoms are not used.
  members.ktic.assign(static_cast<std::size_t>(b + 1), 0);
  members.kmax.assign(static_cast<std::size_t>(b + 1), 0);
  // assemble adds up both arrays, so they must exist with b entries; zeros are enough because the
  // sums are dropped.
  members.qmem.assign(static_cast<std::size_t>(b), 0.0);
  members.amem.assign(static_cast<std::size_t>(b), 0.0);
  Candidates c(b, ticks, members.ktic, members.kmax);
  i64 serial = 0;
  bool found = false;
  while (c.next()) {
    // Stepping through the ticks needs no constitutions; only the candidate that is found gets
    // assembled.
    if (++serial == wanted) {
      found = true;
      break;
    }
  }
  if (!found) return not_found();
  // The shared cache may still hold the columns of another phase from the last build.
  s.cache.reset(ph, b, ny);
  double charge = 0.0;
  double atoms = 0.0;
  if (!assemble(c, members, b, ny, s.yfrz.data(), charge, atoms, g)) return;
  i64 n = ny;
  // Puts the fractions in the order and number that the fraction setter takes, as the build did
  // before setting them.
  if (!ionic) n = setter_order(setter_places(ph, g), s.yfrz.data(), n);
  if (error_pending()) return;
  std::copy_n(s.yfrz.begin(), n, yfry);
  ne = n;
}

}  // namespace

void qmjbsv2(i64 mode, i64& eq, const double* tp, i64& ng, i64& ne, double* gval, float* xmf,
             i64* ident, double* yfry, i64 mnrgpt, i64& stic, Ws w, Ws g) {
  // Comes before either mode, so that both work with a tick count of 0 or more. In mode 1 ng and
  // ne bring capacities and return counts; in mode 2 ng brings the point number and ne returns the
  // number of fractions.
  settle_ticks(mnrgpt, stic, eq, w, g);
  if (error_pending()) return;
  if (mode == 1) {
    build(eq, tp, ng, ne, gval, xmf, ident, mnrgpt, stic, w, g);
  } else if (mode == 2) {
    regenerate(ng, ne, ident, yfry, mnrgpt, stic, g);
  }
}

void sortgr(i64& ng, i64 ne, float* xmf, double* gval, i64* ident) {
  if (ng < 1 || ne < 1) return;
  const auto n = static_cast<std::size_t>(ng);
  const auto m = static_cast<std::size_t>(ne);
  // sortrx works on doubles, so the 4-byte fractions are widened into a copy.
  std::vector<double> x(n * m);
  for (std::size_t k = 0; k < n * m; ++k) x[k] = static_cast<double>(xmf[k]);
  std::vector<i64> order(n);
  sortrx(ng, ne, x.data(), order.data());
  std::vector<std::size_t> kept;
  kept.reserve(n);
  const auto column = [&](std::size_t p) { return xmf + p * m; };
  for (const i64 o : order) {
    const auto p = static_cast<std::size_t>(o - 1);
    // After sorting, equal compositions are neighbours, so comparing with the last one kept is
    // enough. The lower energy wins: of -1.0 and -1.5 the point with -1.5 stays, and at equal
    // energies the earlier one.
    if (!kept.empty() && std::equal(column(p), column(p) + m, column(kept.back()))) {
      if (gval[p] < gval[kept.back()]) kept.back() = p;
      continue;
    }
    kept.push_back(p);
  }
  // Collected in new arrays first, because the sorted order can need a column that writing in
  // place would already have overwritten.
  std::vector<float> xs(kept.size() * m);
  std::vector<double> gs(kept.size());
  std::vector<i64> is(2 * kept.size());
  for (std::size_t k = 0; k < kept.size(); ++k) {
    std::copy_n(column(kept[k]), m, xs.begin() + static_cast<std::ptrdiff_t>(k * m));
    gs[k] = gval[kept[k]];
    is[2 * k] = ident[2 * kept[k]];
    is[2 * k + 1] = ident[2 * kept[k] + 1];
  }
  std::copy(xs.begin(), xs.end(), xmf);
  std::copy(gs.begin(), gs.end(), gval);
  std::copy(is.begin(), is.end(), ident);
  // The entries beyond the new count keep their old contents and no longer belong to the grid.
  ng = static_cast<i64>(kept.size());
}

void qwpy(i64 loc, i64 /*a2*/, i64 /*a3*/, i64 /*a4*/, i64 /*a5*/, i64 /*a6*/, i64 /*a7*/,
          i64 /*a8*/, Ws w, Ws g) {
  constexpr i64 kMostListed = 200;
  const i64 phase = w[loc + zpw::kPhase];
  std::string name;
  gsphb(name, phase, g);
  write_list(6, {"IPH= ", phase, fmt_a(name, 24)});
  // Limits the listing to 200 fractions; a negative count lists none.
  const i64 ny = std::clamp<i64>(w[loc + zpw::kFractions], 0, kMostListed);
  const i64 other = w[loc + zpw::kMatrixRecord];
  std::vector<FmtArg> y{"YF= "};
  std::vector<FmtArg> v{"YF= "};
  std::vector<FmtArg> r{"YF= "};
  for (i64 i = 1; i <= ny; ++i) {
    const double yi = loadr(loc + zpw::kFirstFraction + i - 1, w);
    const double vi = other > 0 ? loadr(other + i, w) : 0.0;
    y.emplace_back(yi);
    v.emplace_back(vi);
    // The quotient is formed only where yi is positive and not below vi, otherwise 1 is shown: 0.4
    // and 0.1 give 0.25. Without a second record vi is 0, and so is the quotient of every positive
    // fraction.
    r.emplace_back(yi <= 0.0 || yi < vi ? 1.0 : vi / yi);
  }
  // The three lines carry the same label and are told apart by their order: fractions, values of
  // the second record, quotients.
  unit_write_line(6, list_directed(y));
  unit_write_line(6, list_directed(v));
  unit_write_line(6, list_directed(r));
}

}  // namespace vn
