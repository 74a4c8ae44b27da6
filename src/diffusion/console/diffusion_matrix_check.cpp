// CHECK_DIFFUSION_MATRIX: a temporary phase record is built for the phase
// named (or the first phase of a cell in effective mode), the phase
// definition and the kinetic-coefficient and thermodynamic-factor routines
// run on it, and the blocks the options select are listed.
#include "diffusion/console/diffusion_matrix_check.hpp"

#include <algorithm>
#include <array>
#include <complex>
#include <cstdio>
#include <vector>

#include "database/mobility_parameters.hpp"
#include "database/database.hpp"
#include "diffusion/console/composition_entry.hpp"
#include "diffusion/console/listing_frame.hpp"
#include "diffusion/data/data.hpp"
#include "diffusion/data/kinetic_coefficients.hpp"
#include "diffusion/data/thermodynamic_factors.hpp"
#include "numerics/general_eigen.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/outside_services.hpp"
#include "support/engine_workspaces.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

constexpr i64 kListUnit = 61;
constexpr i64 kTempWords = phrec::kWords;
constexpr i64 kNoneType = 3;
constexpr i64 kEffectiveType = 6;
constexpr std::size_t kBufferWidth = 256;
// Room for one square matrix in eigen(): order 31 needs 961 entries and fits, order 32 needs 1024
// and is skipped.
constexpr i64 kEigenRoom = 1000;
constexpr const char* kRoutine = "DCHDIM";

// The option letters given.
struct Options {
  // `zero` is the digit 0, the unreduced matrix, while `z` is the letter, which adds determinants
  // to the eigenvalue lists.
  bool d = false, l = false, p = false, b = false, zero = false, m = false, x = false,
       e = false, z = false;
};

// The work arrays of one run.
struct MatrixCheckArrays {
  // The arrays of 6400 have room for 80 by 80 entries. `e` is twice as long as an eigenvalue count
  // needs because each value takes a real and an imaginary part.
  std::array<double, 1000> u{}, du{}, f{}, scale{}, g{}, c{};
  std::array<double, 6400> tfout{}, tfall{}, lbout{}, lball{}, l0{}, lt{};
  std::array<double, kEigenRoom> a{}, z{};
  std::array<double, 2 * kEigenRoom> e{}, work{};
};

// The arrays take about 400 kB and are kept in static storage rather than on the stack. They keep
// their contents from one run to the next, and two runs must not overlap because they would share
// them.
MatrixCheckArrays& arrays() {
  static MatrixCheckArrays a;
  return a;
}

std::string free_text(std::string_view text) { return concat({" ", text}); }
std::string free_real(double v) { return list_directed({v}); }
std::string free_complex(std::complex<double> v) {
  return concat({"(", trim_blanks(list_directed({v.real()})), ",",
                 trim_blanks(list_directed({v.imag()})), ")"});
}

// One run of the command, in stages that each return false to stop. The stages depend on their
// order: the phase gives the temporary record, the record's elements give the questions, the
// answers feed the calculation, and its blocks are copied before they are listed. The object owns
// the temporary record and, when a file was opened, the listing unit, and gives both back at the
// end of run().
class MatrixCheck {
 public:
  MatrixCheck(std::string& line, i64& pos, Ws iw, Ws rez, Ws rova3)
      : line_(line), pos_(pos), iw_(iw), rez_(rez), rova3_(rova3), a_(arrays()) {}

  void run();

 private:
  bool open_listing();
  bool choose_phase();
  bool build_records();
  bool ask_composition();
  bool ask_conditions();
  bool compute();
  void copy_blocks();
  bool list();
  void volume();
  void clean_up();
  void restore_cell_flags();

  void write(std::string_view text) const { unit_write_line(unit_, text); }
  void echo(std::string_view text) const {
    if (file_) write(text);
  }
  void empty() const { write(" "); }
  // One matrix line: the buffer written with one blank before it.
  void buffer_line(const std::string& buffer) const {
    write(concat({" ", trim_trailing(buffer)}));
  }
  static std::string trim_trailing(const std::string& s) {
    const std::size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
  }
  // A number written into the buffer at column `col` (1-based); false when
  // it does not fit.
  static bool put(std::string& buffer, i64 col, double v) {
    // wrinum takes the column by reference, so a copy is passed. An error after the call is taken
    // as a number that does not fit, and it ends the listing.
    i64 at = col;
    wrinum(buffer, at, 6, 1, v);
    return !error_pending();
  }
  static void put_text(std::string& buffer, i64 col, std::string_view text) {
    for (std::size_t k = 0; k < text.size(); ++k) {
      // Columns count from 1, the string from 0. Text that runs past the buffer is cut without an
      // error.
      const std::size_t at = static_cast<std::size_t>(col - 1) + k;
      if (at >= buffer.size()) return;
      buffer[at] = text[k];
    }
  }
  std::string element(i64 e) const {
    std::string name(24, ' ');
    gselb(name, e, rez_);
    return std::string(trim_blanks(name));
  }
  // A labelled square block; entries by (row, column) index.
  template <class Entry>
  bool matrix_block(const std::vector<std::string>& labels, const std::vector<i64>& index,
                    Entry entry, bool eigen_values, std::string_view eigen_title, bool det);
  bool eigen(std::string_view title, const std::vector<double>& rows, i64 order, bool det);
  bool header(std::string_view start, const std::vector<std::string>& labels, i64 first) const;

  std::string& line_;
  i64& pos_;
  Ws iw_, rez_, rova3_;
  MatrixCheckArrays& a_;

  i64 main_ = 0, lts_ = 0;
  i64 unit_ = 0;
  bool file_ = false;
  bool effective_ = false;
  i64 phase_ = 0, ldd_ = 0, cell_phase_ = 0;
  // The role words of the cell phase's elements in chain order. They are put back by position, so
  // that chain must not change during a run.
  std::vector<i64> saved_flags_;
  i64 temp_ = 0;
  i64 dependent_ = 0;
  // Stays missing until build_records finds the diffusion data; copy_blocks and list test it to
  // decide whether a vacancy has to be counted.
  i64 vacancy_ = kMissingInt;
  // m_ counts the elements with role 1 and n_ the concentrations asked for; n_ is the order of the
  // reduced matrix.
  i64 m_ = 0, n_ = 0;
  double tp_[2] = {0.0, 0.0};
  Options o_;
};

void MatrixCheck::run() {
  eb06bd.balance = 0;
  main_ = iw_[dws::kMainRecord];
  lts_ = main_ > 0 ? iw_[main_ + mainrec::kCurrentTimeStep] : 0;
  // Nothing has been taken or changed when the listing cannot be opened, so this return needs no
  // cleaning up.
  if (!open_listing()) return;
  const bool built = choose_phase() && build_records();
  if (built && ask_composition() && ask_conditions() && compute()) {
    copy_blocks();
    if (list()) volume();
  }
  // From here on everything also runs after a failed stage: the cell's flags must be put back and
  // the temporary record released whatever stopped the run.
  restore_cell_flags();
  clean_up();
  if (file_) unit_close(unit_);
}

bool MatrixCheck::open_listing() {
  std::string name(kBufferWidth, ' ');
  gparsd("OUTPUT FILE ", line_, pos_, 1, name, "SCREEN", "lis", 0, filhlp);
  if (error_pending()) return false;
  const std::string first = name.substr(0, 4);
  // Four letters decide, all upper or all lower case; any other answer is taken as a file name.
  if (first == "SCRE" || first == "scre") {
    unit_ = output_unit();
    return true;
  }
  // A new file: one that exists already is refused.
  const std::string path(trim_blanks(name));
  std::FILE* stream = std::fopen(path.c_str(), "wx");
  if (stream == nullptr) {
    // fopen need not set errno, and a code of 0 would not be an error, so 1 stands in for it.
    st2err(errno > 0 ? errno : 1, kRoutine, "FILE SYSTEM ERROR");
    return false;
  }
  unit_attach(kListUnit, stream, true);
  unit_ = kListUnit;
  // Set only once the file is attached. It turns on the echo of the answers and the closing of the
  // unit at the end of run().
  file_ = true;
  dlsthd("VOLKEN", unit_);
  empty();
  write(free_text("                     CHECK DIFFUSION MATRIX "));
  empty();
  return true;
}

bool MatrixCheck::choose_phase() {
  std::string answer(24, ' ');
  gparc("PHASE NAME :", line_, pos_, 1, answer, "NONE", filhlp);
  if (error_pending()) return false;
  std::string name = to_upper(answer);
  static const std::array<std::string, 2> keywords = {fixed_width("EFFECTIVE", 10),
                                                      fixed_width("EFH", 10)};
  std::string word = fixed_width(trim_blanks(name), kBufferWidth);
  i64 last = 0;
  effective_ = ncomp(word, keywords.data(), 2, last) == 1;
  if (!effective_) {
    dgspha(trim_blanks(name), phase_, rez_);
    if (error_pending()) return false;
    echo(free_text(concat({"Phase name: ", trim_blanks(name)})));
  } else {
    i64 cell = 0;
    gparid("FOR CELL # ", line_, pos_, cell, 1, filhlp);
    echo(free_text("Effective diffusion: "));
    i64 found = 0;
    // Each look-up that fails leaves a 0 which the next one passes on, so a missing time step,
    // cell, region link, region or phase all end in the one test for "NO SUCH CELL".
    if (lts_ != 0) {
      for (const i64 c : chain<DiffusionRecord>(iw_, iw_[lts_ + tsrec::kFirstCell])) {
        if (CellView(iw_, c)[cellrec::kNumber] == cell) {
          found = c;
          break;
        }
      }
    }
    const i64 link = found > 0 ? iw_[found + cellrec::kFirstLink] : 0;
    const i64 d = link > 0 ? iw_[link + linkrec::kRegion] : 0;
    cell_phase_ = d > 0 ? iw_[d + regrec::kFirstPhase] : 0;
    if (cell_phase_ <= 0) {
      st2err(1234, kRoutine, "NO SUCH CELL");
      return false;
    }
    iw_[main_ + mainrec::kCurrentPhase] = cell_phase_;
    iw_[main_ + mainrec::kAssembledPhases] = cell_phase_;
    phase_ = iw_[cell_phase_ + phrec::kPhase];
    // Saved now because ask_composition sets these flags to 0 in effective mode.
    for (const i64 e : chain<DiffusionRecord>(iw_, iw_[cell_phase_ + phrec::kElements])) {
      saved_flags_.push_back(ElementView(iw_, e)[elrec::kRole]);
    }
  }
  if (!dfddph(phase_, ldd_, rez_)) {
    // The look-up error is cleared and replaced by a logged line, so the command ends here without
    // a pending error.
    reserr();
    logtofileandfirelogevent(output_unit(), free_text("NO DIFFUSION DATA"));
    return false;
  }
  // The later stages read the type from this record: compute() gets kind 6 + 1 = 7, and list()
  // leaves out the L" block, which needs a type below 6.
  if (effective_) rez_[ldd_ + mobrec::kType] = kEffectiveType;
  if (dcidn(phase_, rez_)) {
    st2err(1234, kRoutine, "PHASE IS OF DIFFUSION NONE TYPE");
    return false;
  }
  if (nel(rez_) > kMatrixCheckElements) {
    st2err(1234, kRoutine, "TOO MANY COMPONENTS FOR THE MATRIX CHECK");
    return false;
  }
  return true;
}

bool MatrixCheck::build_records() {
  if (!load_varges(phase_, 1, rez_)) return false;
  // Only a notice; the check goes on for such a phase.
  if (dczvp(phase_, rez_, rez_)) {
    empty();
    write(free_text("*** THIS IS A ZERO VOLUME PHASE"));
    empty();
  }
  // From here the record belongs to this run. clean_up must release it with the same word count,
  // and a temp_ of 0 tells it that there is nothing to release.
  dtake(temp_, kTempWords, iw_);
  if (temp_ <= 0) return false;
  iw_[temp_ + phrec::kPhase] = phase_;
  iw_[main_ + mainrec::kCurrentPhase] = temp_;
  std::string prompt(kBufferWidth, ' ');
  i64 dep = 0;
  dgtdel(line_, pos_, phase_, 1, dep, prompt, iw_, rova3_, rez_);
  if (error_pending()) return false;
  dependent_ = dep;
  // The dependent component must be known before this call and the next. After both, the element
  // and site chains hang on the temporary record, and later stages walk them.
  dcrlci(temp_, dependent_, iw_, rez_);
  if (error_pending()) return false;
  std::array<double, kVargesSublattices> ratio{};
  double sum = 0.0;
  dcrlsr(temp_ + phrec::kSites, 0, 0, sum, ratio.data(), varges2.w, dependent_, iw_, rez_);
  if (error_pending()) return false;
  sdphd0.plain_sites = sum;
  // The shared site ratios are indexed from 1, the local ones from 0.
  for (i64 s = 1; s <= kVargesSublattices; ++s) sdphd0.site_ratio[s] = ratio[static_cast<std::size_t>(s - 1)];
  storr(temp_ + phrec::kFirstSublatticeSites, iw_, sum);
  const i64 data = lgwvok(rez_);
  vacancy_ = data > 0 ? rez_[data + ddr::kVacancyElement] : kMissingInt;
  // The vacancy's site records lose their independent mark only if all of these tests hold: two
  // sublattices, one constituent counted by idcnns, and a known vacancy element that is present in
  // the phase.
  if (dccph(phase_, rez_) && varges1.sublattices == 2 && idcnns(phase_, rez_) == 1 &&
      vacancy_ != kMissingInt && ieliph(vacancy_, phase_, rez_)) {
    for (const i64 s : chain<DiffusionRecord>(iw_, iw_[temp_ + phrec::kSites])) {
      const SiteView site(iw_, s);
      if (dcisva(site[siterec::kSpecies], rez_)) site[siterec::kIndependent] = 0;
    }
  }
  return !error_pending();
}

bool MatrixCheck::ask_composition() {
  m_ = 0;
  for (const i64 e : chain<DiffusionRecord>(iw_, iw_[temp_ + phrec::kElements])) {
    if (ElementView(iw_, e)[elrec::kRole] == 1) ++m_;
  }
  if (m_ > kMatrixCheckOrder) {
    st2err(1234, kRoutine, "TOO MANY COMPONENTS FOR THE MATRIX CHECK");
    return false;
  }
  // What is left of 1 becomes the default of the next question: after answers of 0.2 and 0.3 the
  // defaults offered have been 1, 0.8 and then 0.5.
  double remainder = 1.0;
  i64 c = 0;
  for (const i64 e : chain<DiffusionRecord>(iw_, iw_[temp_ + phrec::kElements])) {
    const ElementView el(iw_, e);
    if (el[elrec::kRole] == 1 && el[elrec::kElement] != dependent_) {
      ++c;
      std::string name(24, ' ');
      gselb(name, el[elrec::kElement], rez_);
      i64 code = 0;
      // A name look-up that failed must stop here, before its result goes into a prompt.
      if (sg1err(code)) return false;
      const std::string trimmed(trim_blanks(name));
      double u = 0.0;
      gparrd(concat({"CONCENTRATION OF ", trimmed, " IN U-FRACTION "}), line_, pos_, u, remainder,
             filhlp);
      if (error_pending()) return false;
      // The value is stored under the record's running number, not in the order of the questions.
      // The clamp keeps the index inside the array.
      const i64 slot = std::clamp<i64>(el[elrec::kRunning], 1, kMatrixCheckOrder);
      a_.u[static_cast<std::size_t>(slot - 1)] = u;
      echo(list_directed({concat({"U-fraction of ", trimmed, ": "}), u}));
      remainder -= u;
    }
    // With the vacancy as dependent component one element of role 1 is not asked for: an m_ of 3
    // gives two questions.
    if (dependent_ == vacancy_ && c == m_ - 1) break;
  }
  n_ = c;
  // The run still goes on with an order of 0; list() then skips the eigenvalues of the reduced
  // matrix.
  if (n_ == 0) echo(free_text("*** ERROR ** PHASE IS STOCHIOMETRIC"));
  if (effective_) {
    for (const i64 e : chain<DiffusionRecord>(iw_, iw_[cell_phase_ + phrec::kElements])) {
      // Every element of the cell phase has role 0 while the matrices are calculated;
      // restore_cell_flags brings the saved values back.
      ElementView(iw_, e)[elrec::kRole] = 0;
    }
  }
  return true;
}

bool MatrixCheck::ask_conditions() {
  // tp_[0] is the temperature and tp_[1] the pressure. The current values are the defaults, and
  // puttp stores the pair only after both questions are answered.
  gettp(tp_, rez_);
  double p = tp_[1];
  gparrd("Pressure ", line_, pos_, p, tp_[1], filhlp);
  if (error_pending()) return false;
  tp_[1] = p;
  echo(list_directed({"Pressure: ", p}));
  double t = tp_[0];
  gparrd("Temperature ", line_, pos_, t, tp_[0], filhlp);
  if (error_pending()) return false;
  tp_[0] = t;
  puttp(tp_, rez_);
  if (error_pending()) return false;
  echo(list_directed({"Temperature: ", t}));

  iw_[main_ + mainrec::kCurrentPhase] = temp_;
  sdphd0.unused = 0.0;
  std::string answer(kBufferWidth, ' ');
  gparcd(effective_ ? "OPTION ( dlpbxez or * ) " : "OPTION ( dlpbmx0ez or * ) ", line_, pos_, 1,
         answer, "D", filhlp);
  if (error_pending()) return false;
  std::string letters = to_upper(answer);
  // A star anywhere in the answer stands for the full set that the prompt shows. In effective mode
  // that set has neither 0 nor M.
  if (letters.find('*') != std::string::npos) letters = effective_ ? "DLPBXEZ" : "DLPBMX0EZ";
  // Letters count wherever they stand, so "pd" and "DP" select the same blocks.
  auto given = [&letters](char c) { return letters.find(c) != std::string::npos; };
  o_.d = given('D');
  o_.l = given('L');
  o_.p = given('P');
  o_.b = given('B');
  o_.x = given('X');
  o_.e = given('E');
  o_.z = given('Z');
  // These two are dropped in effective mode even if typed, since its prompt does not offer them.
  o_.zero = !effective_ && given('0');
  o_.m = !effective_ && given('M');
  return true;
}

bool MatrixCheck::compute() {
  // The blocks are shared storage and may hold values from earlier work, so they are cleared
  // before the routines run. The vector and the potentials have 80 entries, the square blocks 80
  // by 80 = 6400.
  for (const i64 block : {dcddw::kVector, dcddw::kLMatrix, dcddw::kFlux, dcddw::kPotentials,
                          dcddw::kDerivatives}) {
    const i64 size = block == dcddw::kVector || block == dcddw::kPotentials ? 80 : 6400;
    std::fill_n(&dcdd[block], size, 0.0);
  }
  for (i64 k = 0; k < n_; ++k) {
    const auto at = static_cast<std::size_t>(k);
    a_.du[at] = 0.0;
    a_.f[at] = 0.0;
    // A scale of 1 leaves the entered fractions as they are while still giving pdef the scale
    // array it takes.
    a_.scale[at] = 1.0;
    a_.u[at] *= a_.scale[at];
  }
  sdphd1.elements = 0;
  i64 n = n_;
  // Leaves the reduced matrix in a_.g, which list() prints for option D and uses for its
  // eigenvalues. The first argument switches between effective (2) and normal mode (1).
  pdef(effective_ ? 2 : 1, n, 1, 1, 0.0, a_.u.data(), a_.du.data(), a_.f.data(), a_.g.data(),
       a_.c.data(), a_.scale.data(), 0, 0, m_ - 1, rez_, rova3_, iw_);
  if (error_pending()) return false;
  const i64 kind = rez_[ldd_ + mobrec::kType] + 1;
  const i64 cls = rez_[ldd_ + mobrec::kClass];
  // dtfcal fills tfall, and dlbisc fills lball, l0 and lt; copy_blocks moves these into the shared
  // blocks that list() reads. The kind is the stored type plus 1.
  dtfcal(kind, cls, tp_, phase_, 1, dependent_, a_.tfout.data(), a_.tfall.data(), rova3_, rez_,
         vokstp());
  dlbisc(kind, cls, tp_, phase_, 1, dependent_, a_.lbout.data(), a_.lball.data(), a_.l0.data(),
         a_.lt.data(), rez_, rova3_, iw_);
  return true;
}

void MatrixCheck::copy_blocks() {
  // A known vacancy element takes the first row and column of the shared blocks, so the calculated
  // entries move up by one. With n_ = 2 and a vacancy, rows 1 to 3 land in rows 2 to 4.
  const i64 s = vacancy_ != kMissingInt ? 1 : 0;
  const i64 full = n_ + 1;
  for (i64 j = 1; j <= full; ++j) {
    for (i64 k = 1; k <= full; ++k) {
      // idind counts from 1, the arrays from 0.
      const auto at = static_cast<std::size_t>(idind(j, k, full) - 1);
      dcdd_at(dcddw::kDerivatives, j + s, k + s) = a_.tfall[at];
      dcdd_at(dcddw::kFrame, j + s, k + s) = a_.lt[at];
      dcdd_at(dcddw::kLMatrix, j + s, k + s) = a_.lball[at];
    }
    dcdd[dcddw::kVector + j - 1] = a_.l0[static_cast<std::size_t>(idind(j, j, full) - 1)];
  }
}

bool MatrixCheck::header(std::string_view start, const std::vector<std::string>& labels,
                         i64 first) const {
  std::string buffer(kBufferWidth, ' ');
  put_text(buffer, 1, start);
  for (std::size_t k = 0; k < labels.size(); ++k) {
    // Labels stand 15 columns apart: from column 10 they start at 10, 25, 40 and so on. Labels
    // beyond the buffer are cut, but a number that does not fit there ends the listing.
    put_text(buffer, first + 15 * static_cast<i64>(k), labels[k]);
  }
  buffer_line(buffer);
  return true;
}

bool MatrixCheck::eigen(std::string_view title, const std::vector<double>& rows, i64 order,
                        bool det) {
  // A matrix that is empty or too large for the work arrays is passed over silently, and the
  // listing goes on.
  if (order < 1 || order * order > kEigenRoom) return true;
  // matrix_block hands over its entries row by row, the reduced matrix comes as it is stored by
  // columns. Both will do, since a matrix and its transpose have the same eigenvalues.
  std::copy(rows.begin(), rows.end(), a_.a.begin());
  i64 fail = 0;
  eb06ad(a_.a.data(), order, a_.z.data(), order, a_.e.data(), order, a_.work.data(), fail);
  write(title);
  if (fail != 0) {
    write(list_directed({" LFAIL = ", fail}));
  } else {
    for (i64 k = 0; k < order; ++k) {
      // The real and imaginary parts alternate: eigenvalue k has its real part at 2k and its
      // imaginary part at 2k + 1.
      const std::complex<double> v(a_.e[static_cast<std::size_t>(2 * k)],
                                   a_.e[static_cast<std::size_t>(2 * k + 1)]);
      write(v.imag() == 0.0 ? free_real(v.real()) : free_text(free_complex(v)));
    }
  }
  empty();
  if (det && o_.z) {
    std::complex<double> product(1.0, 0.0);
    // At most n_ eigenvalues enter the product. For an unreduced matrix of order 3 with n_ = 2 the
    // third one is left out.
    for (i64 k = 0; k < std::min(n_, order); ++k) {
      product *= std::complex<double>(a_.e[static_cast<std::size_t>(2 * k)],
                                      a_.e[static_cast<std::size_t>(2 * k + 1)]);
    }
    write(product.imag() == 0.0 ? list_directed({" DET = ", product.real()})
                                : concat({list_directed({" DET = "}), " ", free_complex(product)}));
    empty();
  }
  return true;
}

template <class Entry>
bool MatrixCheck::matrix_block(const std::vector<std::string>& labels,
                               const std::vector<i64>& index, Entry entry, bool eigen_values,
                               std::string_view eigen_title, bool det) {
  header(" k / j", labels, 10);
  std::vector<double> rows;
  for (std::size_t r = 0; r < labels.size(); ++r) {
    std::string buffer(kBufferWidth, ' ');
    put_text(buffer, 2, labels[r]);
    for (std::size_t c = 0; c < labels.size(); ++c) {
      const double v = entry(index[r], index[c]);
      // Collected while printing, so the eigenvalues come from the full values and not from the
      // rounded ones in the listing.
      rows.push_back(v);
      if (!put(buffer, 7 + 15 * static_cast<i64>(c), v)) return false;
    }
    buffer_line(buffer);
  }
  empty();
  if (eigen_values && o_.e) eigen(eigen_title, rows, static_cast<i64>(labels.size()), det);
  return true;
}

bool MatrixCheck::list() {
  // The labelled elements and their positions in the blocks.
  std::vector<std::string> labels;
  std::vector<i64> positions, plain_positions, elements;
  if (!effective_) {
    i64 position = 0, plain = 0;
    i64 e = 0;
    for (ffel(e, rez_); e != allbl2.missing_integer; fnel(e, rez_)) {
      if (!ieliph(e, phase_, rez_)) continue;
      // `position` counts every element present in the phase, `plain` leaves out the vacancy. For
      // elements A, vacancy, B the labels are A and B, with positions 1 and 3 and plain positions
      // 1 and 2.
      ++position;
      if (e == vacancy_) continue;
      ++plain;
      labels.push_back(element(e));
      positions.push_back(position);
      plain_positions.push_back(plain);
      elements.push_back(e);
    }
  } else {
    // Components in the chain order of the cell phase's element records.
    i64 k = 0;
    for (const i64 r : chain<DiffusionRecord>(iw_, iw_[cell_phase_ + phrec::kElements])) {
      // Lets n_ + 1 components through, the independent ones and one more: with n_ = 2 the loop
      // ends when k has reached 3.
      if (k > n_) break;
      ++k;
      std::string name(24, ' ');
      dcmb2(name, ElementView(iw_, r)[elrec::kElement], rez_);
      labels.push_back(std::string(trim_blanks(name)));
      positions.push_back(k);
      plain_positions.push_back(k);
    }
  }
  // The independent elements of the temporary record.
  std::vector<std::string> independent;
  // The starting name holds if no other element replaces it. The vacancy is skipped in the loop,
  // so the name in the D heading changes only to that of a real element.
  std::string last_dependent(trim_blanks(element(dependent_)));
  for (const i64 r : chain<DiffusionRecord>(iw_, iw_[temp_ + phrec::kElements])) {
    const ElementView el(iw_, r);
    if (el[elrec::kElement] == vacancy_) continue;
    if (el[elrec::kRole] == 1 && el[elrec::kElement] != dependent_) {
      independent.push_back(element(el[elrec::kElement]));
    } else {
      last_dependent = element(el[elrec::kElement]);
    }
  }
  if (independent.size() > static_cast<std::size_t>(n_)) independent.resize(static_cast<std::size_t>(n_));
  const i64 n = n_;
  if (o_.d) {
    empty();
    write(concat({"  Dkj (reduced n=", last_dependent, ")"}));
    header(" k / j", independent, 8);
    for (i64 r = 1; r <= n; ++r) {
      std::string buffer(kBufferWidth, ' ');
      put_text(buffer, 2, independent[static_cast<std::size_t>(r - 1)]);
      for (i64 j = 1; j <= n; ++j) {
        // The reduced matrix is stored by columns: with n = 2 the entry of row 1 and column 2 is
        // at index (2-1)*2 + 1 - 1 = 2.
        if (!put(buffer, 7 + 15 * (j - 1), a_.g[static_cast<std::size_t>((j - 1) * n + r - 1)])) {
          return false;
        }
      }
      buffer_line(buffer);
    }
  }
  // Depends on E alone, so the eigenvalues of D appear even if the matrix itself was not selected.
  if (o_.e && n >= 1) {
    std::vector<double> g(a_.g.begin(), a_.g.begin() + n * n);
    eigen(" Eigen values of reduced D matrix", g, n, true);
  }
  auto field = [](i64 block) {
    // The block number is captured by value because the returned function is used after `field`
    // has ended.
    return [block](i64 row, i64 col) { return dcdd_at(block, row, col); };
  };
  if (o_.l) {
    write("   L0kj = Uk*Mvak IF (kES) ELSE Uk*Yva*Mvak");
    header(" k / j", labels, 10);
    for (std::size_t r = 0; r < labels.size(); ++r) {
      std::string buffer(kBufferWidth, ' ');
      put_text(buffer, 2, labels[r]);
      // Only the diagonal exists, so each row holds one number, moved 15 columns to the right per
      // row to stand under its own label.
      if (!put(buffer, 8 + 15 * static_cast<i64>(r), dcdd[dcddw::kVector + positions[r] - 1])) {
        return false;
      }
      buffer_line(buffer);
    }
    if (!effective_) empty();
  }
  if (o_.p) {
    write("   L'kj = ( @jk - Uk*(jES) )* L0jj");
    if (!matrix_block(labels, positions, field(dcddw::kFrame), true,
                      " Eigen values of L'kj matrix", false)) {
      return false;
    }
  }
  // The effective type is 6, so this block is left out in effective mode even when B is given.
  if (o_.b && std::abs(rez_[ldd_ + mobrec::kType]) < kEffectiveType) {
    write("   L\"kj = SUMi ( @ij - Uj*(iES) )* L'ki");
    if (!matrix_block(labels, positions, field(dcddw::kLMatrix), true,
                      " Eigen values of L\"kj matrix", false)) {
      return false;
    }
  }
  if (o_.zero) {
    write("   Dkj (unreduced)");
    // This block is read by the positions that leave out the vacancy, unlike the others listed
    // here.
    if (!matrix_block(labels, plain_positions, field(dcddw::kFlux), true,
                      " Eigen values of Dkj (unreduced)", true)) {
      return false;
    }
  }
  if (o_.m) {
    write("   MU(k)");
    header(" k  =", labels, 10);
    // One buffer for all potentials: they form a single line under the header, not a row per
    // element.
    std::string buffer(kBufferWidth, ' ');
    for (std::size_t r = 0; r < labels.size(); ++r) {
      if (!put(buffer, 8 + 15 * static_cast<i64>(r), dcdd[dcddw::kPotentials + positions[r] - 1])) {
        return false;
      }
    }
    buffer_line(buffer);
    empty();
  }
  if (o_.x) {
    write(effective_ ? " B(k,j)=MU(k).N(j) - Vk/Vn * MU(n).N(j)" : "   dMU(k)/dCj");
    // Effective mode prints a different block under the same option letter, with its own title.
    if (!matrix_block(labels, positions, field(effective_ ? dcddw::kLast : dcddw::kDerivatives),
                      true, effective_ ? " Eigen values of B(k,j)" : " Eigen values of dMU(k)/dCj",
                      true)) {
      return false;
    }
  }
  return true;
}

void MatrixCheck::volume() {
  empty();
  double tp[2] = {0.0, 0.0};
  gettp(tp, rez_);
  // Without a current time step the volume is evaluated at time 0.
  const double time = lts_ > 0 ? loadr(lts_ + tsrec::kTime, iw_) : 0.0;
  const std::array<double, 3> conditions = {tp[0], tp[1], time};
  double v = 0.0;
  dgtvol(phase_, v, conditions, rez_);
  write(list_directed({" Volume = ", v}));
  empty();
}

void MatrixCheck::restore_cell_flags() {
  if (!effective_ || cell_phase_ <= 0) return;
  std::size_t k = 0;
  for (const i64 e : chain<DiffusionRecord>(iw_, iw_[cell_phase_ + phrec::kElements])) {
    // Stops when the saved flags run out, so nothing is changed if the run ended before they were
    // saved.
    if (k >= saved_flags_.size()) break;
    ElementView(iw_, e)[elrec::kRole] = saved_flags_[k++];
  }
}

void MatrixCheck::clean_up() {
  if (temp_ > 0) {
    // An error that stopped the run may still be pending here and has to survive the release calls
    // for the caller to see it.
    const KeepPendingError keep;
    // The element and site chains go first, because their heads are stored in the record that
    // drels releases last.
    delrec(iw_[temp_ + phrec::kElements], elrec::kWords, 1, iw_);
    delrec(iw_[temp_ + phrec::kSites], siterec::kWords, 1, iw_);
    drels(temp_, kTempWords, iw_);
    temp_ = 0;
  }
  // The main record must not go on pointing to the released temporary record.
  if (main_ > 0) iw_[main_ + mainrec::kCurrentPhase] = 0;
  sdphd0.unused = 0.0;
}

}  // namespace

void dchdim(std::string& line, i64& pos, Ws iw, Ws rez, Ws rova3) {
  // The object lives for this one call, so flags, options and record numbers start afresh each
  // time; only the static work arrays carry over.
  MatrixCheck(line, pos, iw, rez, rova3).run();
}

}  // namespace vn
