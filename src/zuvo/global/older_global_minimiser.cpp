/*
 * Supplies the shared steps of the global minimiser with a grid that lives in one static object
 * between calls. Energies and identifiers are kept in its own vectors, the mole fractions in
 * storage the caller lends. Site fractions are not stored: a point is remembered as a phase and a
 * serial number and made again on request, which works only with the point budget and tick count
 * that the grid was built with. The grid is filled either by a build or from a file, and both ways
 * also set those two values.
 */
#include "zuvo/global/older_global_minimiser.hpp"

#include <array>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "rez/gibbs/models.hpp"
#include "zuvo/global/minimiser_grid_access.hpp"
#include "zuvo/global/testing_dialogue.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"

namespace vn {

namespace {

// Site fractions of one point: an ideal phase may have 5000 constituents.
constexpr std::size_t kMostFractions = 5000;

// Values of a list-directed record that may run over several lines: false
// with `ended` when the file ends first, or with a value that is no
// number.
template <class T>
bool read_values(i64 unit, std::vector<T>& out, std::size_t count, bool& ended) {
  out.clear();
  ended = false;
  std::string line;
  // Each pass takes a new line, so values left over on the last line used are dropped; with count
  // 0 no line is read at all.
  while (out.size() < count) {
    if (!unit_read_line(unit, line)) {
      ended = true;
      return false;
    }
    // Commas count as blanks and a Fortran exponent letter D becomes E, so 1.5D-3 is read as
    // 1.5E-3.
    for (char& c : line) {
      if (c == ',') c = ' ';
      if (c == 'D' || c == 'd') c = 'E';
    }
    std::istringstream in(line);
    std::string item;
    while (out.size() < count && in >> item) {
      std::istringstream number(item);
      T v{};
      if (!(number >> v)) return false;
      out.push_back(v);
    }
  }
  return true;
}

// Grid over plain arrays. Point p, counted from 1, has its energy in gval_[p - 1], its phase and
// serial number in ident_[2(p - 1)] and the word after it, and its mole fractions in ne_
// successive values of mf_.
class OlderGrid : public GridAccess {
 public:
  OlderGrid() {
    merge_floor = 1e-12;
    assign_floor = 1e-4;
    renew_records = false;
    repeated_point = "ROPTST problem ";
  }
  // The storage is borrowed, not owned. A grid from an earlier call can still be present, and its
  // mole fractions are then read from here, so the storage passed must still hold them.
  void use(float* molefractions) { mf_ = molefractions; }

  bool present() const override { return ng_ > 0; }
  i64 build(i64 eq, i64 mnrgpt, i64 stic, Ws w, Ws g) override {
    reserve();
    double tp[2] = {0.0, 0.0};
    gettp(tp, g);
    // Both counts go in as capacities and come back as the numbers really used.
    i64 points = kOlderGridPoints;
    i64 elements = kOlderGridElements;
    i64 e = eq;
    i64 s = stic;
    // Set to 0 before the build, so that a build that fails leaves no grid that present() would
    // report.
    ng_ = 0;
    qmjbsv2(1, e, tp, points, elements, gval_.data(), mf_, ident_.data(), yfry_.data(), mnrgpt,
            s, w, g);
    if (error_pending()) return 0;
    gsfc(g);
    ng_ = points;
    ne_ = elements;
    // A point is regenerated later with the settings of this build, the
    // tick count that the build settled included.
    settings(mnrgpt, s, w, g);
    return ng_;
  }
  i64 points(Ws /*w*/) override { return ng_; }
  void search(const double* target, i64* pts, i64* phases, double* amounts, double* potentials,
              i64 mnrgpt, i64 stic, Ws w, Ws g) override {
    const i64 n = nelnova(g);
    std::vector<i64> members(static_cast<std::size_t>(std::max<i64>(n, 1)), 0);
    settings(mnrgpt, stic, w, g);
    roptim(1, ng_, ne_, gval_.data(), mf_, target, ident_.data(), members.data(), amounts,
           mnrgpt_, stic_, potentials, w, g);
    for (i64 k = 0; k < n; ++k) {
      // Members are point numbers from 1: member 3 has its phase in ident_[4]. A number outside
      // the grid gives phase 0, which the caller reads as no point.
      const i64 p = members[static_cast<std::size_t>(k)];
      pts[k] = p;
      phases[k] = p >= 1 && p <= ng_ ? ident_[static_cast<std::size_t>(2 * (p - 1))] : 0;
    }
  }
  std::vector<double> fractions(i64 /*phase*/, i64 point, i64& count) override {
    i64 c1 = point;
    count = 0;
    i64 eq = 0;
    // In mode 2 the point number takes the place of the capacity and count receives the number of
    // fractions. The temperature and pressure are not read in this mode, hence the null pointer.
    // On an error count stays 0 and the result is empty.
    qmjbsv2(2, eq, nullptr, c1, count, gval_.data(), mf_, ident_.data(), yfry_.data(), mnrgpt_,
            stic_, w_, g_);
    if (count < 0 || count > static_cast<i64>(yfry_.size())) count = 0;
    return {yfry_.begin(), yfry_.begin() + count};
  }
  void test(i64& point, i64& phase, const double* potentials, i64 mnrgpt, i64 stic, Ws w,
            Ws g) override {
    i64 r = 0;
    settings(mnrgpt, stic, w, g);
    roptstz(r, ne_, ng_, mf_, gval_.data(), potentials, ident_.data(), mnrgpt_, stic_, w, g);
    // An answer of -1 from roptstz without an error hands the search to roptst, which works
    // without the identifiers and the grid settings.
    if (!error_pending() && r == -1) roptst(ne_, ng_, mf_, gval_.data(), potentials, r);
    point = error_pending() ? 0 : r;
    phase = point >= 1 && point <= ng_ ? ident_[static_cast<std::size_t>(2 * (point - 1))] : 0;
  }
  void settings_dialogue(i64& mnrgpt, i64& stic, bool& from_file) override;
  void save_dialogue(i64 elements, i64 mnrgpt, i64 stic) override;

 private:
  // The grid settings and workspaces a point is regenerated with. A tick
  // count settled by the build (the setting below 0) is kept rather than
  // computed again.
  void settings(i64 mnrgpt, i64 stic, Ws w, Ws g) {
    // A serial number means something only for the tick count it was made with. If a build with
    // stic -1 settled on 6, a later call with -1 and the same budget keeps 6; a stic of 0 or more,
    // or another budget, replaces it.
    if (stic >= 0 || stic_ <= 0 || mnrgpt != mnrgpt_) {
      mnrgpt_ = mnrgpt;
      stic_ = stic;
    }
    w_ = w;
    g_ = g;
  }
  // The arrays for two million points are taken on first need at full capacity and then kept, so a
  // later build or read takes no new memory for them.
  void reserve() {
    if (gval_.empty()) {
      gval_.assign(static_cast<std::size_t>(kOlderGridPoints), 0.0);
      ident_.assign(static_cast<std::size_t>(2 * kOlderGridPoints), 0);
    }
    if (yfry_.empty()) yfry_.assign(kMostFractions, 0.0);
  }
  // Records 1 to 6 of a grid file; false (with the dialogue to be asked
  // again) on a read problem.
  bool read_file(const std::string& name, i64& mnrgpt, i64& stic);
  bool write_file(const std::string& name, i64 mnrgpt, i64 stic);

  float* mf_ = nullptr;
  i64 mnrgpt_ = 0;
  i64 stic_ = 0;
  Ws w_;
  Ws g_;
  i64 ng_ = 0;
  i64 ne_ = 0;
  std::vector<double> gval_;
  // Two words per point: the phase, then the serial number of the candidate, or of the end member
  // where the phase has no mixtures.
  std::vector<i64> ident_;
  std::vector<double> yfry_;
};

bool OlderGrid::read_file(const std::string& name, i64& mnrgpt, i64& stic) {
  if (!unit_open(kGridFileUnit, name, UnitAccess::read)) return false;
  std::array<i64, 4> counts{};
  // One number per line: points, elements, largest number of points per phase, tick setting.
  for (i64& v : counts) {
    std::string line;
    const auto value = unit_read_line(kGridFileUnit, line) ? read_i9(line) : std::nullopt;
    if (!value) {
      unit_close(kGridFileUnit);
      return false;
    }
    v = *value;
  }
  const i64 ng = counts[0];
  const i64 ne = counts[1];
  // Counts beyond the grid's capacity are refused before anything is read.
  if (ng < 0 || ng > kOlderGridPoints || ne < 0 || ne > kOlderGridElements) {
    unit_close(kGridFileUnit);
    st2err(2016, "QMJBSV1", "Grid file exceeds the capacity of the grid");
    return false;
  }
  bool ended = false;
  // Record 5 is three blocks of ng values: energies, phases, serial numbers. With ng = 2, point 1
  // takes values 0, 2 and 4.
  std::vector<double> record5;
  if (!read_values(kGridFileUnit, record5, static_cast<std::size_t>(3 * ng), ended)) {
    write_list(6, {ended ? "320" : "330"});
    unit_close(kGridFileUnit);
    return false;
  }
  std::vector<float> record6;
  if (!read_values(kGridFileUnit, record6, static_cast<std::size_t>(ng * ne), ended)) {
    write_list(6, {ended ? "340" : "350"});
    unit_close(kGridFileUnit);
    return false;
  }
  unit_close(kGridFileUnit);
  // Nothing of the present grid is changed before this point, so a file that fails to read leaves
  // the earlier grid usable.
  reserve();
  const auto n = static_cast<std::size_t>(ng);
  for (std::size_t p = 0; p < n; ++p) {
    gval_[p] = record5[p];
    ident_[2 * p] = static_cast<i64>(record5[n + p]);
    ident_[2 * p + 1] = static_cast<i64>(record5[2 * n + p]);
  }
  if (mf_ != nullptr) std::copy(record6.begin(), record6.end(), mf_);
  ng_ = ng;
  ne_ = ne;
  mnrgpt = counts[2];
  stic = counts[3];
  // Assigned directly and not through settings(), which could keep the tick count of the grid just
  // replaced.
  mnrgpt_ = mnrgpt;
  stic_ = stic;
  key.points = ng;
  write_list(6, {"SUCCESFULLY READ THE ", ng_, " GRID POINTS ", " OF ", ne_,
                 " ELEMENTS EACH! MAX NUMBER OF POINTS PER PHASE", mnrgpt});
  return true;
}

void OlderGrid::settings_dialogue(i64& mnrgpt, i64& stic, bool& from_file) {
  grid_settings_dialogue(mnrgpt, stic, from_file,
                         [this](const std::string& name, i64& m, i64& s) {
                           return read_file(name, m, s);
                         });
}

void OlderGrid::save_dialogue(i64 /*elements*/, i64 mnrgpt, i64 stic) {
  grid_save_dialogue([&](const std::string& name) { return write_file(name, mnrgpt, stic); });
}

// Writes the layout that read_file expects; the order of the counts and of the three blocks in
// record 5 must stay the same in both.
bool OlderGrid::write_file(const std::string& name, i64 mnrgpt, i64 stic) {
  if (!unit_open(kGridFileUnit, name, UnitAccess::write)) return false;
  for (const i64 v : {ng_, ne_, mnrgpt, stic}) unit_write_line(kGridFileUnit, fmt_i(v, 9));
  std::vector<FmtArg> record5;
  const auto n = static_cast<std::size_t>(ng_);
  for (std::size_t p = 0; p < n; ++p) record5.emplace_back(gval_[p]);
  for (std::size_t p = 0; p < n; ++p) record5.emplace_back(ident_[2 * p]);
  for (std::size_t p = 0; p < n; ++p) record5.emplace_back(ident_[2 * p + 1]);
  unit_write_line(kGridFileUnit, list_directed(record5));
  std::vector<FmtArg> record6;
  for (std::size_t k = 0; mf_ != nullptr && k < n * static_cast<std::size_t>(ne_); ++k) {
    record6.emplace_back(static_cast<double>(mf_[k]));
  }
  unit_write_line(kGridFileUnit, list_directed(record6));
  // The repeated element count and the blank line close the file; read_file stops before them.
  unit_write_line(kGridFileUnit, fmt_i(ne_, 9));
  unit_write_line(kGridFileUnit, std::string(512, ' '));
  // The error flag belongs to the open stream, so it has to be tested before the unit is closed.
  const bool ok = std::ferror(unit_stream(kGridFileUnit)) == 0;
  unit_close(kGridFileUnit);
  if (!ok) return false;
  const std::string bytes{static_cast<char>(129), static_cast<char>(129), static_cast<char>(180)};
  write_list(6, {"SUCCESFULLY SAVED THE ", ng_, " GRID POINTS ", " OF ", ne_,
                 concat({" ELEMENTS EACH! ", bytes, "MAX NUMBER OF POINTS PER PHASE"}), mnrgpt});
  return true;
}

// One grid for the whole process, made on first use; its arrays and key outlast the call, which
// lets a later search use the same grid again.
OlderGrid& older_grid() {
  static OlderGrid grid;
  return grid;
}

}  // namespace

void qmjbsvx(i64 mode, i64 message, i64* newphl, Ws w, Ws g, float* molefractions) {
  OlderGrid& grid = older_grid();
  grid.use(molefractions);
  run_global_minimiser(grid, mode, message, newphl, w, g);
}

}  // namespace vn
