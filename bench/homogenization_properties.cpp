// Grid-point properties of the homogenization model on a warm
// interpolation scheme: crtiv_ghosh.tdb (CR, TI, V; BCC_A2 alone), one
// branch over X(TI) and X(V) 0.2 to 0.4 at 1500 K made by the solver's own
// branch definition (MUR(*), X(*,*), NPM(*); no mobility data in the
// database), and one property pass over a chain of 100 finite volumes of
// different compositions:
//   properties_cached: the gathering pass, one batch evaluation and the
//                      replay pass through the grid-point data cache;
//   properties_direct: one scheme look-up per volume.
// Goal: a cached pass within 10 ms.
//   boundary_state_variables: the flux through the lower boundary of the
//                      first volume under a STATE_VARIABLE_VALUE condition
//                      (N(TI)=0.3, N(V)=0.3, N=1): the boundary equilibrium
//                      and its look-up; a figure, no goal.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "api/api.hpp"
#include "database/database.hpp"
#include "diffusion/diffusion.hpp"
#include "diffusion/homogenization/homogenization.hpp"
#include "ips/scheme_records.hpp"
#include "support/support.hpp"
#include "zuvo/console/rova3_monitor.hpp"

namespace {

using vn::i64;
using vn::Ws;

// set_up() uses i % 10 and i / 10 as the two composition coordinates, so 100 volumes fill a 10 by
// 10 pattern. More volumes would leave the branch: i = 100 gives X(V) = 0.2 + 0.2 * 10.5 / 10 =
// 0.41, above its limit of 0.4.
constexpr i64 kVolumes = 100;
constexpr double kT = 1500.0;

// The constructor reads the database and calls set_up(), which defines the branch, builds the
// volume chain and warms the scheme. Nothing is thrown for an engine error: the first step that
// fails leaves its text in failure_ and ends the work, so callers must find failure() empty before
// they use pass() or boundary_flux(). The text is not cleared again.
class Grid {
 public:
  Grid() : rez_(3'000'000, 0), rova3_(1'000'000, 0), store_(1000, 0), iw_(400'001, 0) {
    // mkdtemp writes the final name over the six X characters, so the pattern has to be a writable
    // array.
    char pattern[] = "/tmp/vn_bench_hom_XXXXXX";
    folder_ = mkdtemp(pattern);
    std::filesystem::create_directories(folder_ + "/data");
    // The stream is a temporary that closes at the end of the statement, so the database list is
    // complete on disk before kzini3 is given the folder. Its entry CRTIV is the name kzopdb asks
    // for below.
    std::ofstream(folder_ + "/data/vn_initd.tdb")
        << "CRTIV " << VN_SHARED_TDB_DIR << "/crtiv_ghosh.tdb bench !\n";
    // The pending error and these global blocks outlive any one object, so they are reset before
    // the engine is initialised and no earlier reading in the process carries over.
    vn::reserr();
    vn::tdb002 = vn::Tdb002Block{};
    vn::tdb001 = vn::Tdb001Block{};
    vn::tdbbo1.count = 0;
    vn::tdbbo1.default_index = 0;
    vn::kzini3(folder_, folder_, static_cast<i64>(rez_.size()), static_cast<i64>(rova3_.size()),
               rez(), rova3());
    vn::kzopdb("CRTIV", rez(), rova3());
    for (const char* e : {"CR", "TI", "V"}) vn::kzdefel(e, rez(), rova3());
    vn::kzgdat(rez(), rova3());
    // One check covers all the calls above, from initialisation to the reading of the data.
    if (failed("reading")) return;
    set_up();
  }
  ~Grid() {
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  const std::string& failure() const { return failure_; }

  // The flux of the first volume's lower boundary face; false on failure.
  bool boundary_flux() {
    const i64 v = volumes_[0];
    std::array<double, 3> u{}, mu{}, m{}, j{};
    for (i64 k = 0; k < 3; ++k) {
      u[static_cast<std::size_t>(k)] = vn::loadr(iw()[v + vn::hvol::kMoleFractions.word] + k, iw());
      mu[static_cast<std::size_t>(k)] = vn::loadr(iw()[v + vn::hvol::kPotentials.word] + k, iw());
      m[static_cast<std::size_t>(k)] = vn::loadr(iw()[v + vn::hvol::kMobilities.word] + k, iw());
    }
    i64 error = 0;
    vn::mrxboundflux2(false, s_.cell, v, error, 0, face_, s_.root, rez(), iw(), rova3(),
                      Ws(store_.data()), 0.0, 1e7, 1.0, nullptr, u.data(), j.data(), mu.data(),
                      m.data(), work_.data());
    // A pending engine error gives the better message, so failed() is tried first. If none is
    // pending it leaves failure_ alone, and the bare error number is used instead.
    if (error != 0) {
      failed("boundary");
      if (failure_.empty())
        failure_ = vn::concat({"boundary flux failed: ", std::to_string(error)});
    }
    return error == 0;
  }

  // One pass over the volumes; false on failure.
  bool pass(bool cached) {
    // A cached pass visits the volumes twice: once with the filling flag set, to gather the
    // points, and once with the valid flag set, to use the results computed in between. The flags
    // must change in this order around mrxcompute_cache_data. A direct pass skips the block and
    // visits the volumes once.
    vn::RecordView<vn::HomGridSettings> integration(iw(), s_.grid);
    integration[vn::hgrid::kCacheInUse] = cached ? 1 : 0;
    if (cached) {
      vn::mrxreset_gather_variable_data();
      integration[vn::hgrid::kCacheFilling] = 1;
      integration[vn::hgrid::kCacheValid] = 0;
      if (!each_volume()) return false;
      integration[vn::hgrid::kCacheFilling] = 0;
      i64 err = 0;
      vn::mrxcompute_cache_data(0, rez(), rova3(), err);
      if (err != 0) return false;
      integration[vn::hgrid::kCacheValid] = 1;
    }
    const bool ok = each_volume();
    // The cache counts as valid for the replay alone, so the mark is taken back whether or not the
    // replay succeeded.
    integration[vn::hgrid::kCacheValid] = 0;
    return ok;
  }

 private:
  Ws rez() { return Ws(rez_.data()); }
  Ws rova3() { return Ws(rova3_.data()); }
  Ws iw() { return Ws(iw_.data(), static_cast<i64>(iw_.size()) - 1); }

  // Stops at the first volume that reports an error, leaving the later ones unvisited.
  bool each_volume() {
    for (const i64 v : volumes_) {
      i64 error = 0, status = 0;
      vn::mrxismurmob(error, status, work_.data(), s_.root, s_.cell, v, rova3(), Ws(store_.data()),
                      rez(), iw());
      if (error != 0) return false;
    }
    return true;
  }

  // Returns true only if an engine error was pending. It then puts step, code, routine and message
  // into failure_ and clears the error, so that the next check does not report it again. The two
  // strings are created at full width, 6 and 80 blanks, and trimmed for the text.
  bool failed(const char* step) {
    i64 code = 0;
    std::string routine(6, ' ');
    std::string message(80, ' ');
    if (!vn::sg3err(code, routine, message)) return false;
    failure_ = vn::concat({"crtiv ", step, " failed: ", std::to_string(code), " ",
                           vn::trim_blanks(routine), " ", vn::trim_blanks(message)});
    vn::reserr();
    return true;
  }

  i64 take(i64 n) {
    i64 l = 0;
    vn::dtake(l, n, iw());
    return l;
  }
  i64 ints(const std::vector<i64>& v) {
    const i64 a = take(static_cast<i64>(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i) iw()[a + static_cast<i64>(i)] = v[i];
    return a;
  }
  // The workspace words are integers, so doubles go in through storr, one word for each value; a
  // plain assignment would convert 0.35 to 0.
  i64 reals(const std::vector<double>& v) {
    const i64 a = take(static_cast<i64>(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i) vn::storr(a + static_cast<i64>(i), iw(), v[i]);
    return a;
  }

  // The order matters: the scheme's root supplies the element and phase counts that size the
  // records, the branch must exist before volumes can refer to it, and the volumes must exist
  // before the boundary face and the warming passes.
  void set_up() {
    i64 status = 0;
    vn::kzips_init_top(status, rez(), rova3());
    // A nonzero status skips the call to failed(), so failure_ may still be empty and needs the
    // fallback text.
    if (status != 0 || failed("init_top")) {
      if (failure_.empty()) failure_ = "init_top failed";
      return;
    }
    const vn::ips::IpsRoot& root = vn::ips::ipsroot();
    const auto ne = static_cast<i64>(root.element_names.size());
    const auto np = static_cast<i64>(root.phase_names.size());
    std::vector<i64> is_axis(static_cast<std::size_t>(ne), 0);
    std::vector<double> x_min(static_cast<std::size_t>(ne), 0.0),
        x_max(static_cast<std::size_t>(ne), 1.0);
    // CR keeps 0 and the full range 0 to 1, while TI and V become the two axes. With both between
    // 0.2 and 0.4, CR as the remainder runs from 0.2 to 0.6.
    for (i64 k = 0; k < ne; ++k) {
      const std::string& e = root.element_names[static_cast<std::size_t>(k)];
      if (e == "TI" || e == "V") {
        is_axis[static_cast<std::size_t>(k)] = -1;
        x_min[static_cast<std::size_t>(k)] = 0.2;
        x_max[static_cast<std::size_t>(k)] = 0.4;
      }
    }
    std::vector<i64> statuses(static_cast<std::size_t>(np), 2);
    std::vector<double> amounts(static_cast<std::size_t>(np), 0.0);
    for (i64 k = 0; k < np; ++k) {
      // Phase names in the scheme carry a set number, so the comparison needs the "#1". Every
      // other phase keeps status 2 and amount 0.
      if (root.phase_names[static_cast<std::size_t>(k)] == "BCC_A2#1") {
        statuses[static_cast<std::size_t>(k)] = 1;
        amounts[static_cast<std::size_t>(k)] = 1.0;
      }
    }

    vn::winit(static_cast<i64>(iw_.size()) - 1, vn::dws::kHeaderWords, iw());
    s_ = vn::mrxini(true, iw());
    const i64 sys = s_.system;
    iw()[sys + vn::hsys::kElements.word] = ne;
    iw()[sys + vn::hsys::kPairs.word] = np;
    // boundary_records() later reads this address to enter the time step, so the main record has
    // to be in place first.
    iw()[dws_main()] = take(vn::mainrec::kWords);
    std::vector<i64> index(static_cast<std::size_t>(np)), zeros(static_cast<std::size_t>(np), 0);
    // Phase indices count from 1, while the vectors here count from 0.
    for (i64 p = 0; p < np; ++p) index[static_cast<std::size_t>(p)] = p + 1;
    // This list and the other three-entry lists are written out for CR, TI and V; a different set
    // of elements would need them changed along with the names in the constructor.
    iw()[sys + vn::hsys::kElementIndices.word] = ints({1, 2, 3});
    iw()[sys + vn::hsys::kPhaseIndices.word] = ints(index);
    iw()[sys + vn::hsys::kPhaseSets.word] = ints(std::vector<i64>(static_cast<std::size_t>(np), 1));
    iw()[sys + vn::hsys::kPhaseKinds.word] =
        ints(std::vector<i64>(static_cast<std::size_t>(np), 1));
    iw()[sys + vn::hsys::kPhaseNames.word] = take(3 * np);
    iw()[sys + vn::hsys::kSubstitutional.word] = ints({1, 1, 1});
    iw()[sys + vn::hsys::kGrainBoundaryFlags.word] = ints(zeros);
    iw()[sys + vn::hsys::kGrainBoundaryRecords.word] = ints(zeros);
    iw()[sys + vn::hsys::kMoleFractionBasis.word] = 1;
    vn::storr(sys + vn::hsys::kTemperature.word, iw(), kT);
    vn::storr(sys + vn::hsys::kPressure.word, iw(), 1e5);
    iw()[s_.function + vn::hfunc::kFunction.word] = 5;
    for (i64 p = 0; p < np; ++p) iw()[s_.function + vn::hfunc::kMobilityFlags.word + p] = 0;

    i64 branch = 0, err = 0;
    // Temperature and pressure are each passed three times with one value, the same as stored in
    // the system record above.
    vn::mrxinit_branch(iw(), rez(), rova3(), Ws(store_.data()), s_.root, -1, 0, -1, -1, -1,
                       is_axis.data(), 1, 2, 0, 0, statuses.data(), kT, kT, kT, 1e5, 1e5, 1e5, 1e-9,
                       amounts.data(), x_min.data(), x_max.data(), branch, err);
    if (err != 0 || failed("branch")) {
      if (failure_.empty()) failure_ = "branch definition failed";
      return;
    }
    std::string line = "SET-CONDITION N=1;!";
    i64 pos = 0;
    vn::qequic(line, pos, rova3(), Ws(store_.data()), rez());
    // One potential per element, one fraction per element and phase, and one amount per phase:
    // with 3 elements and 1 phase, 3 + 3 + 1 = 7. Any other count means the look-up does not have
    // the layout expected here.
    if (root.branches.back()->nr_of_values != ne + ne * np + np) {
      failure_ = "unexpected number of values per look-up";
      return;
    }

    // The volumes, compositions spread over the branch.
    const i64 grid = s_.cell_grid;
    i64 previous = 0;
    for (i64 i = 0; i < kVolumes; ++i) {
      const i64 v = take(vn::hvol::kWords);
      // The added 0.5 puts each composition in the middle of its step, so both fractions run from
      // 0.21 to 0.39 and stay off the branch limits. For i = 37, TI is 0.2 + 0.2 * 7.5 / 10 = 0.35
      // and V, through the integer division 37 / 10 = 3, is 0.27, which leaves 0.38 for CR.
      const double ti = 0.2 + 0.2 * static_cast<double>(i % 10 + 0.5) / 10.0;
      const double va = 0.2 + 0.2 * static_cast<double>(i / 10 + 0.5) / 10.0;
      iw()[v + vn::hvol::kMoleFractions.word] = reals({1.0 - ti - va, ti, va});
      iw()[v + vn::hvol::kPotentials.word] = reals({0, 0, 0});
      iw()[v + vn::hvol::kMobilities.word] = reals({0, 0, 0});
      iw()[v + vn::hvol::kBranch.word] = branch;
      iw()[v + vn::hvol::kRegion.word] = 1;
      iw()[v + vn::hvol::kNumber.word] = i + 1;
      // The first volume hangs on the cell grid and each later one on its predecessor. volumes_
      // keeps the same addresses in the same order, so each_volume() need not follow the links.
      if (previous == 0) {
        iw()[grid + vn::hcellgrid::kFirstVolume.word] = v;
      } else {
        iw()[previous + vn::hvol::kNext.word] = v;
      }
      previous = v;
      volumes_.push_back(v);
    }
    // With 3 elements and 1 phase this gives 7 * 3 + 2 + 100 = 123 doubles. The same array serves
    // the property look-ups and the boundary flux.
    work_.assign(static_cast<std::size_t>((ne + 4) * ne * np + 2 * np + 100), 0.0);
    boundary_records(np);
    vn::mrxpreinit_data_cache(s_.root, iw(), 0);
    vn::mrx_cache_dry_run(s_.root, s_.cell, iw(), 0);
    // Warm: every volume's grid point computed.
    if (!pass(false) || !pass(true)) {
      // pass() returns no more than true or false, so the engine's message is fetched here, with a
      // fixed text if none is pending.
      failed("warming");
      if (failure_.empty()) failure_ = "warming pass failed";
    }
  }
  static i64 dws_main() { return vn::dws::kMainRecord; }

  // The records of a STATE_VARIABLE_VALUE condition on the lower boundary
  // of the first volume: the workspace's own cell whose phase names CR as
  // the dependent element, the cell's condition entry, its region and the
  // boundary face.
  void boundary_records(i64 np) {
    Ws w = iw();
    // Each record is reached from the one before: time step, cell, link, region, phase, then the
    // list of elements. The step is entered both in the workspace header and in the main record.
    const i64 step = take(vn::tsrec::kWords);
    w[vn::dws::kFirstTimeStep] = step;
    w[w[dws_main()] + vn::mainrec::kCurrentTimeStep.word] = step;
    const i64 cell = take(vn::cellrec::kWords);
    w[step + vn::tsrec::kFirstCell.word] = cell;
    w[cell + vn::cellrec::kNumber.word] = 1;
    const i64 link = take(vn::linkrec::kWords);
    w[cell + vn::cellrec::kFirstLink.word] = link;
    const i64 region = take(vn::regrec::kWords);
    w[link + vn::linkrec::kRegion.word] = region;
    const i64 phase = take(vn::phrec::kWords);
    w[region + vn::regrec::kFirstPhase.word] = phase;
    i64 previous = 0;
    for (i64 el = 1; el <= 3; ++el) {
      const i64 e = take(vn::elrec::kWords);
      w[e + vn::elrec::kElement.word] = el;
      // Element 1 is CR, whose role 0 sets it apart as the dependent element; TI and V get 1.
      w[e + vn::elrec::kRole.word] = el == 1 ? 0 : 1;
      w[e + vn::elrec::kZeroVolume.word] = 1;
      if (previous == 0) {
        w[phase + vn::phrec::kElements.word] = e;
      } else {
        w[previous + vn::elrec::kNext.word] = e;
      }
      previous = e;
    }
    // Each name is stored as 24 characters in 3 words, 8 to a word, so three names take 9 words.
    const i64 names = take(9);
    const char* element_names[3] = {"CR", "TI", "V"};
    for (i64 k = 0; k < 3; ++k)
      vn::storc(24, w.at(names + 3 * k), vn::fixed_width(element_names[k], 24));
    w[s_.system + vn::hsys::kElementNames.word] = names;
    // The same number 1 was given to the workspace's own cell above and is passed to idgalb below,
    // so the three must agree.
    w[s_.cell + vn::hcell::kNumber.word] = 1;
    const i64 entry = vn::idgalb(1, w);
    const i64 side = take(vn::condrec::kWords);
    // This call comes before the texts are stored because their address is read from the condition
    // record it is given.
    vn::dnwbnd(side, 3, vn::hombc::kStateVariables, w);
    // Together these fix the composition at 0.3 TI, 0.3 V and, as the remainder of N=1, 0.4 CR,
    // which lies inside the branch limits.
    const char* texts[3] = {"N(TI)=0.3", "N(V)=0.3", "N=1"};
    for (i64 i = 0; i < 3; ++i) {
      // A text of 48 characters fills 6 words and the first starts one word into the block, so the
      // three begin at offsets 1, 7 and 13.
      vn::storc(48, w.at(w[side + vn::condrec::kTexts.word] + 1 + 6 * i),
                vn::fixed_width(texts[i], 48));
    }
    w[entry + vn::glist::kLower.word] = side;
    const i64 sub = take(vn::hsubregion::kWords);
    w[sub + vn::hsubregion::kNumber.word] = 1;
    std::vector<i64> present(static_cast<std::size_t>(np), 0);
    for (i64 p = 0; p < np; ++p) {
      present[static_cast<std::size_t>(p)] =
          vn::ips::ipsroot().phase_names[static_cast<std::size_t>(p)] == "BCC_A2#1" ? 1 : 0;
    }
    w[sub + vn::hsubregion::kPhasesPresent.word] = ints(present);
    w[sub + vn::hsubregion::kElementClasses.word] = ints({0, 0, 0});
    w[s_.cell_grid + vn::hcellgrid::kFirstSubregion.word] = sub;
    // This face is not linked into the cell grid; boundary_flux() passes its address directly.
    face_ = take(vn::hface::kWords);
    w[face_ + vn::hface::kUpper.word] = volumes_[0];
    w[face_ + vn::hface::kLower.word] = vn::hface::kLowerOutside;
  }

  std::vector<i64> rez_;
  std::vector<i64> rova3_;
  std::vector<i64> store_;
  std::vector<i64> iw_;
  std::string folder_;
  std::string failure_;
  vn::HomSkeleton s_;
  std::vector<i64> volumes_;
  std::vector<double> work_;
  i64 face_ = 0;
};

// Built on the first call and shared by all three benchmarks, so the database is read and the
// scheme warmed once. The callers fetch it before their timing loops, and its destructor removes
// the folder when the program ends.
Grid& grid() {
  static std::unique_ptr<Grid> g = std::make_unique<Grid>();
  return *g;
}

void run(benchmark::State& state, bool cached) {
  Grid& g = grid();
  if (!g.failure().empty()) {
    state.SkipWithError(g.failure().c_str());
    return;
  }
  for (auto _ : state) {
    if (!g.pass(cached)) {
      state.SkipWithError("property pass failed");
      // The pending engine error is cleared so that it does not reach the benchmark that runs
      // next.
      vn::reserr();
      return;
    }
  }
}

void properties_cached(benchmark::State& state) { run(state, true); }
void properties_direct(benchmark::State& state) { run(state, false); }

void boundary_state_variables(benchmark::State& state) {
  Grid& g = grid();
  if (!g.failure().empty()) {
    state.SkipWithError(g.failure().c_str());
    return;
  }
  for (auto _ : state) {
    // Each iteration evaluates the same face from the values stored in the first volume. A failure
    // leaves its text in the shared grid, so benchmarks that run afterwards are skipped with it
    // too.
    if (!g.boundary_flux()) {
      state.SkipWithError(g.failure().c_str());
      vn::reserr();
      return;
    }
  }
}

BENCHMARK(properties_cached)->Unit(benchmark::kMillisecond);
BENCHMARK(boundary_state_variables)->Unit(benchmark::kMillisecond);
BENCHMARK(properties_direct)->Unit(benchmark::kMillisecond);

}  // namespace
