/*
 * Sets up and runs a diffusion simulation on behalf of a host program. One group of entries checks
 * its arguments, joins them into a command text with Line and passes that through send to the
 * module's command entry. The other group writes straight into the integer workspace from
 * host::diffusion(), going from the main record to the current time step, its cells, their regions
 * and the regions' phase records. Failures travel in a shared error state, so steps are followed
 * by error_pending() or host::result(). A region needs its grid before its compositions, because
 * the site-fraction arrays are sized by the number of points.
 */
#include "api/host_diffusion_setup.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "api/host_conventions.hpp"
#include "database/record_kinds.hpp"
#include "diffusion/data/timestep_limits.hpp"
#include "diffusion/diffusion.hpp"
#include "diffusion/pearlite/pearlite_records.hpp"
#include "rez/data/data.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {

// Names from the host are cut to this length without an error, so two names alike in their first
// 24 characters count as the same name here.
constexpr std::size_t kNameLength = 24;
// This and the next two are buffer widths for send: a command is blank-filled to the width, and a
// longer one is refused rather than cut.
constexpr std::size_t kShortLine = 80;
constexpr std::size_t kFileLine = 256;
constexpr std::size_t kLongLine = 512;
constexpr i64 kLargeBlockSize = kLargeScratchWords;
// cfd_enter_compositions copies one grid point through a buffer of 1,000
// reals.
constexpr i64 kMaxFractions = 1000;

// Indexed by the host's type less 1, so the order is part of the interface: type 1 takes no
// factor, type 2 one and type 3 two.
constexpr const char* kGridTypes[] = {"LINEAR", "GEOMETRIC", "DOUBLE"};
// Indexed directly by the host's boundary number, 0 or 1.
constexpr const char* kBoundaries[] = {"LOWER", "UPPER"};
// Indexed by the host's type less 1. cfdebc accepts 1 to 8, so a change in the number of entries
// must go with a change of that check.
constexpr const char* kConditionTypes[] = {"FIX_FLUX_VALUE",
                                           "STATE_VARIABLE_VALUE",
                                           "POTENTIAL_FLUX_FUNCTION",
                                           "ACTIVITY_FLUX_FUNCTION",
                                           "CLOSED_SYSTEM",
                                           "MIXED_ZERO_FLUX_AND_ACTIVITY",
                                           "ITERATIVE_ACTIVITY_FLUX_FUNCTION",
                                           "UFR_FLUX"};

std::string name_of(std::string_view text) {
  return std::string(host::given(text).substr(0, kNameLength));
}

// A command line: pieces appended where the text ends, or after one blank
// behind its last non-blank character.
class Line {
 public:
  explicit Line(std::string_view start) : text_(start) {}
  Line& add(std::string_view piece) {
    text_ += piece;
    return *this;
  }
  // Trailing blanks go first, so a piece added with its own blank still ends up one blank away
  // from the next word. An empty piece leaves only a blank, which the next word() removes again:
  // it holds no place in the line. If the text is all blanks, npos + 1 wraps to 0 and the text is
  // emptied.
  Line& word(std::string_view piece) {
    text_.resize(text_.find_last_not_of(' ') + 1);
    text_ += ' ';
    text_ += piece;
    return *this;
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// The number is written into 40 blanks and then stripped at both ends, so that it can stand in a
// command line as a single word.
std::string real_text(double value) {
  std::string text(40, ' ');
  i64 pos = 1;
  qrealw(0, value, 8, text, pos);
  std::string_view t = trim_blanks(text);
  // For a text without any other character the search gives npos; the minimum turns that into the
  // text's size, and the result is empty.
  t.remove_prefix(std::min(t.size(), t.find_first_not_of(' ')));
  return std::string(t);
}

std::string integer_text(i64 value) {
  std::string text(24, ' ');
  i64 pos = 1;
  qintew(value, text, pos);
  return std::string(trim_blanks(text));
}

// An expression, answer or file name that goes into a line: no ";" or
// "!", no leading "@" (error 1235, reported, under the routine's name).
bool one_answer(std::string_view text, std::string_view routine) {
  // The lines built here use ";" and "!" as their own end marks, so an answer holding one would
  // end early: "X;" is refused. Blanks and commas pass this check. The test for an empty text must
  // come before front().
  if ((!text.empty() && text.front() == '@') || text.find_first_of(";!") != std::string_view::npos) {
    st1err(1235, to_upper(routine), concat({"ILLEGAL CHARACTER IN NAME: ", text}));
    return false;
  }
  return true;
}

// Hands the line to the module's command entry, in a buffer of at least
// `width` characters; a longer line is refused (error 1234, reported).
bool send(const std::string& command, std::size_t width, bool initialise,
          std::string_view routine) {
  if (command.size() > width) {
    st1err(1234, to_upper(routine), "COMMAND LINE TOO LONG");
    return false;
  }
  // The entry receives the whole blank-filled buffer, and length is therefore the width, not the
  // length of the command.
  std::string line = fixed_width(command, width);
  i64 first = 0;
  i64 second = 0;
  const i64 length = static_cast<i64>(line.size());
  if (initialise) {
    vokent(line, first, second, host::rez(), host::rova3(), host::diffusion(), host::scratch(),
           pstwrk(), vndata(), kLargeBlockSize, large_scratch(), small_scratch(), length);
  } else {
    vokent_no_initialization(line, first, second, host::rez(), host::rova3(), host::diffusion(),
                             host::scratch(), pstwrk(), vndata(), kLargeBlockSize,
                             large_scratch(), small_scratch(), length);
  }
  // True means only that the line was handed over. Whether the command itself succeeded is in the
  // error state, which callers must look at separately.
  return true;
}

// The code that sg1err fills in is dropped; callers that need one ask host::result() afterwards.
void report() {
  i64 code = 0;
  sg1err(code);
}

// Hands back the code it was given, so that a refused argument can be handled in one return
// statement.
i64 reported(i64 code, std::string_view routine, std::string_view message) {
  st1err(code, routine, message);
  return code;
}

// The main record and the current time step (0 when missing).
i64 main_record(Ws iw) { return iw[dws::kMainRecord]; }
i64 current_time_step(Ws iw) {
  const i64 main = main_record(iw);
  // Records are positions in the workspace and 0 stands for none. Without the test, a missing main
  // record would make this read an unrelated word near the start of the workspace.
  return main > 0 ? iw[main + mainrec::kCurrentTimeStep] : 0;
}

// The cell at a position (from 1) of the current time step's chain.
i64 cell_at(i64 position, i64 time_step, Ws iw) {
  if (position < 1) return 0;
  i64 k = 0;
  // The caller must have checked that time_step is positive. A position past the end of the chain
  // falls through to 0: position 3 in a chain of two cells gives 0, the same answer as position 0.
  for (const i64 c : chain<DiffusionRecord>(iw, iw[time_step + tsrec::kFirstCell])) {
    if (++k == position) return c;
  }
  return 0;
}

// The region of a host's cell for the direct entries: errors 9001-9003
// under the routine's name, or those of the look-up (silent).
bool region_of(i64 cell_position, std::string_view region, const char* routine, i64& time_step,
               i64& definition, i64& code) {
  const Ws iw = host::diffusion();
  const std::string name = to_upper(name_of(region));
  if (name.empty()) {
    // The assignment inside the call gives the error state and the caller's code the same number;
    // the two refusals below do likewise.
    st2err(code = 9001, routine, "NO SUCH REGION");
    return false;
  }
  time_step = current_time_step(iw);
  if (time_step <= 0) {
    st2err(code = 9002, routine, "NO TIMESTEP");
    return false;
  }
  const i64 cell = cell_at(cell_position, time_step, iw);
  if (cell == 0) {
    st2err(code = 9003, routine, "NO SUCH CELL");
    return false;
  }
  std::string full = fixed_width(name, kNameLength);
  i64 chain = 0;
  drfind(chain, definition, full, cell, iw);
  // The error state after the look-up decides, not the value left in definition. On success
  // definition is the region's record, which callers use as the base of their offsets.
  code = host::result();
  return code == 0;
}

// Releases the record that a word points to (its size in its word 0).
void release(i64& word, Ws iw) {
  if (word > 0) drels(word, iw[word], iw);
  // Zeroing the owner's word makes a second release do nothing and keeps it from pointing at words
  // that may since belong to another record.
  word = 0;
}

// Everything a phase record holds of its composition profile.
void drop_composition(i64 lap, Ws iw) {
  i64& area = iw[lap + phrec::kArea];
  i64& size = iw[lap + phrec::kAreaSize];
  // The length of this area is kept in the phase record beside its index, not in the area itself,
  // so release cannot be used for it. At least 2 words are given back.
  if (area > 0) wrels(area, std::max<i64>(2, size), iw);
  area = 0;
  size = 0;
  release(iw[lap + phrec::kSpeciesRecord], iw);
  release(iw[lap + phrec::kVolumeFractions], iw);
  release(iw[lap + phrec::kLamellaThicknesses], iw);
  // The site records hold indices into the site-fraction array, so they go before the array does.
  // Chains of fixed-size records are dropped through delrec with their record length, blocks that
  // carry their own size through release.
  delrec(iw[lap + phrec::kSites], siterec::kWords, 1, iw);
  delrec(iw[lap + phrec::kElements], elrec::kWords, 1, iw);
  release(iw[lap + phrec::kSiteFractions], iw);
}

// The constitution of a phase's composition set: constituents in all.
struct Constitution {
  i64 sublattices = 0;
  // gsphs fills these through bare pointers and is told no lengths, so the arrays must keep the
  // largest sizes a phase can have.
  std::vector<i64> counts = std::vector<i64>(kMaxSublattices + 1, 0);
  std::vector<i64> species = std::vector<i64>(kMaxPhaseConstituents, 0);
  std::vector<double> fractions = std::vector<double>(kMaxPhaseConstituents, 0.0);
  std::array<double, kMaxSublattices + 1> sites{};
  std::array<double, 4> sums{};
  // Adds up the counts of the sublattices in use only: counts 2 and 1 in two sublattices give 3.
  // The species and fractions are stored one sublattice after another, so this is also the number
  // of their entries in use.
  i64 total() const {
    i64 n = 0;
    for (i64 s = 0; s < sublattices; ++s) n += counts[static_cast<std::size_t>(s)];
    return n;
  }
};
bool read_constitution(i64 phase, i64 set, Constitution& c) {
  gsphs(phase, set, c.sublattices, c.counts.data(), c.species.data(), c.fractions.data(),
        c.sites.data(), c.sums.data(), host::rez());
  // An error that was already pending on entry also gives false, so callers clear or return
  // earlier errors first.
  return !error_pending();
}

// The site-record chain of a phase record rebuilt over a new or kept
// site-fraction array: the substitutional sites go to word 12.
bool rebuild_sites(i64 lap, i64 phase, i64 set, i64 points, i64 reference, Ws iw) {
  delrec(iw[lap + phrec::kSites], siterec::kWords, 1, iw);
  // load_varges comes before dcrlsr, which is handed varges2.w below.
  if (error_pending() || !load_varges(phase, set, host::rez())) return false;
  double sum = 0.0;
  std::array<double, kVargesSublattices> ratio{};
  // The first argument is the position of the link word, not its content, so that the new chain
  // can be hung there. The phase record must already hold its site-fraction array, since the site
  // records are built over it.
  dcrlsr(lap + phrec::kSites, iw[lap + phrec::kSiteFractions], points, sum, ratio.data(),
         varges2.w, reference, iw, host::rez());
  if (error_pending()) return false;
  storr(lap + phrec::kFirstSublatticeSites, iw, sum);
  return true;
}

// A save or read line in the completed name's folder.
i64 workspace_file(std::string_view file, const char* routine, bool save) {
  const std::string given(host::given(file));
  if (given.empty()) {
    st2err(1234, routine, "NO FILE");
    return 123;
  }
  std::string completed = fixed_width(given, kFileLine);
  fxdflt(completed, "VOK");
  if (error_pending()) return host::result();
  completed = std::string(trim_blanks(completed));
  std::string bare = completed;
  std::string remembered(kFileLine, ' ');
  // The path is split at its last "/": "/work/run1.VOK" gives the bare name "run1.VOK" and the
  // folder "/work". A name without "/" is used as it is, in the current folder.
  const std::size_t slash = completed.rfind('/');
  if (slash != std::string::npos) {
    bare = completed.substr(slash + 1);
  }
  // The bare name is one answer of the module's question: a blank or a
  // comma would end it.
  if (!one_answer(completed, routine) || !host::one_item(bare, routine)) return host::result();
  // A host cannot answer whether a workspace of another version is to be
  // used: such a file is refused before the read, which would empty the
  // diffusion workspace.
  if (!save && !error_pending() &&
      other_workspace_version(vokfil.unit, completed, host::diffusion())) {
    return host::result();
  }
  if (slash != std::string::npos) {
    getwd(remembered);
    // A file directly under the root has its "/" at index 0; the maximum of 1 then makes the
    // folder "/" and not an empty name.
    const std::string folder = completed.substr(0, std::max<std::size_t>(slash, 1));
    if (setwd(folder) != 0) {
      st1err(1234, routine, concat({"CANNOT CHANGE TO FOLDER ", folder}));
      return host::result();
    }
  }
  const std::string line = save ? "SAVE " + bare + " Y,,,,!;" : "READ " + bare + " !;";
  // The flag that send returns is not tested here, because the working folder, which belongs to
  // the whole process, has to be put back first. The error state is looked at after that.
  send(line, kFileLine, true, routine);
  if (slash != std::string::npos) setwd(trim_blanks(remembered));
  // A refused read is the host's error, not a success.
  if (error_pending()) return save ? 0 : host::result();
  if (save) {
    const Ws iw = host::diffusion();
    const i64 main = main_record(iw);
    // The command was given only the bare name, so the full path is put into the main record here,
    // blank-filled to 256 characters.
    if (main > 0) storc(256, iw.at(main + mainrec::kStoreFileName), fixed_width(completed, 256));
  }
  return 0;
}

}  // namespace

i64 cfder(std::string_view region, std::string_view attach_to, i64 position) {
  const std::string name = name_of(region);
  const std::string attach = name_of(attach_to);
  if (name.empty()) return reported(1234, "CFDER", "NO REGION NAME");
  if (!host::one_item(name, "CFDER") || !host::one_item(attach, "CFDER")) return host::result();
  Line line("ENTER-REGION ");
  line.add(name);
  // Without a region to attach to, position is neither checked nor sent. With one, region A
  // attached to B at position 0 gives "ENTER-REGION A B YES".
  if (!attach.empty()) {
    if (position != 0 && position != 1) {
      st1err(1235, "CFDER", "NO SUCH REGION POSITION");
      return 1234;
    }
    line.word(attach).word(position == 0 ? "YES" : "NO");
  }
  // A region the module did not enter (its console missing, or the line
  // refused) is no success: the reported error's code is the result.
  if (send(line.text(), kShortLine, true, "CFDER")) report();
  return host::result();
}

i64 cfdeg(std::string_view region, double width, i64 type, i64 points, double first_factor,
          double second_factor) {
  const std::string name = name_of(region);
  if (name.empty()) return reported(1234, "CFDEG", "NO REGION NAME");
  if (type < 1 || type > 3) return reported(1234, "CFDEG", "NO GRID TYPE");
  if (points < 1) return reported(1234, "CFDEG", "ILLEGAL NUMBER OF GRIDPOINTS");
  // Written as a negated comparison so that a NaN is refused too, along with zero and negative
  // widths.
  if (!(width > 0.0)) return reported(1234, "CFDEG", "ILLEGAL SIZE OF REGION");
  if (!host::one_item(name, "CFDEG")) return host::result();
  Line line("ENTER-GRID ");
  line.add(name).word(real_text(width)).word(kGridTypes[type - 1]).word(integer_text(points));
  // The factors answer questions that only some grid types raise: type 3 with 50 points sends
  // DOUBLE, 50 and both factors, while type 1 stops after the 50 and ignores whatever factors were
  // passed.
  if (type >= 2) line.word(real_text(first_factor));
  if (type == 3) line.word(real_text(second_factor));
  if (send(line.text(), kShortLine, true, "CFDEG")) report();
  return 0;
}

i64 cfdep(std::string_view region, i64 status, i64 type, std::string_view phase) {
  const std::string name = name_of(region);
  std::string phase_name = name_of(phase);
  if (name.empty()) return reported(1234, "CFDEP", "NO REGION NAME");
  if (phase_name.empty()) return reported(1234, "CFDEP", "NO REGION PHASE NAME");
  if (status != -1 && status != 0) return reported(1234, "CFDEP", "NO SUCH PHASE TYPE 1");
  if (type != 1 && type != 2) return reported(1234, "CFDEP", "NO SUCH PHASE TYPE 2");
  if (!host::one_item(name, "CFDEP") || !host::one_item(phase_name, "CFDEP")) {
    return host::result();
  }
  // A phase without a composition set gets the first one: "FCC_A1" becomes "FCC_A1#1", and
  // "BCC_A2#2" stays. The suffix is added after the cut to 24 characters, so it is never cut off
  // itself.
  if (phase_name.find('#') == std::string::npos) phase_name += "#1";
  Line line("ENTER-PHASE ");
  line.add(status == -1 ? "INACTIVE" : "ACTIVE")
      .word(name)
      .word(type == 1 ? "MATRIX" : "SPHEROID")
      .word(phase_name);
  if (send(line.text(), kShortLine, true, "CFDEP")) report();
  return host::result();
}

i64 cfdegc(std::string_view variable, i64 ranges, const double* limits, TextList expressions) {
  const std::string name(host::given(variable));
  if (!host::one_variable(name, "CFDEGC")) return host::result();
  Line line("SET-CONDITION GLOBAL ");
  line.add(name).word("0");
  // Each expression ends with ";", followed by its upper limit and "Y" if another range comes, or
  // by "* N !" after the last. Two ranges give "e1; limit Y e2; * N !", so limits is read for
  // ranges - 1 values only.
  for (i64 i = 1; i <= ranges; ++i) {
    const std::string expression(host::given(expressions.get(i)));
    if (!one_answer(expression, "CFDEGC")) return host::result();
    line.word(expression).add("; ");
    if (i < ranges) {
      line.add(real_text(limits[i - 1])).add(" Y ");
    } else {
      line.add("* N !");
    }
  }
  if (send(line.text(), kLongLine, true, "CFDEGC")) report();
  return host::result();
}

i64 cfdebc(i64 boundary, i64 type, i64 count, TextList texts) {
  if (boundary != 0 && boundary != 1) return reported(1234, "CFDEBC", "NO SUCH BOUNDARY");
  if (type < 1 || type > 8) return reported(1234, "CFDEBC", "NO SUCH BOUNDARY CONDITION TYPE");
  Line line("SET-CONDITION BOUNDARY ");
  line.add(kBoundaries[boundary]).word(kConditionTypes[type - 1]);
  // The answers follow in the host's order. The line is sent only after all of them have passed
  // the check, so a refused text leaves the module untouched. Boundary 1 with type 5 and no texts
  // gives "SET-CONDITION BOUNDARY UPPER CLOSED_SYSTEM".
  for (i64 i = 1; i <= count; ++i) {
    const std::string text(host::given(texts.get(i)));
    if (!one_answer(text, "CFDEBC")) return host::result();
    line.word(text);
  }
  if (send(line.text(), kLongLine, true, "CFDEBC")) report();
  return host::result();
}

i64 cfdsr() {
  const Ws iw = host::diffusion();
  const i64 main = main_record(iw);
  if (main <= 0) {
    st2err(1234, "CFDSR", "VOLKEN NOT INITIATED, LIC=0");
    return 1234;
  }
  // With no time step made current, the run starts from the first one in the workspace.
  if (iw[main + mainrec::kCurrentTimeStep] == 0) {
    iw[main + mainrec::kCurrentTimeStep] = iw[dws::kFirstTimeStep];
  }
  // Goes through the entry without initialization. The returned flag is ignored, since the error
  // state tested next covers a refused line as well as a failed run.
  send("simulate yes !;", kShortLine, false, "CFDSR");
  if (error_pending()) {
    report();
    return host::result();
  }
  // dselts takes its answers from a text, as if they had been typed, reading from position 1. This
  // is reached only after a run that left no error.
  std::string answers = fixed_width("LAST YES", kShortLine);
  i64 pos = 1;
  dselts(answers, pos, iw, host::rez());
  return host::result();
}

i64 cfdmon(i64 initialise, std::string_view line) {
  const std::string_view text = host::given(line);
  if (text.empty()) return 0;
  // The width grows with the text, so the length check in send cannot refuse it: 600 characters
  // plus the 3 of " !;" need 603, which is exactly the width given.
  send(std::string(text) + " !;", std::max(kLongLine, text.size() + 3), is_true(initialise),
       "CFDMON");
  return host::result();
}

i64 cfdsw(std::string_view file) {
  // workspace_file gives up on a pending error, so clearing it here lets a workspace be saved
  // after an earlier step has failed. A read does not clear it and returns that error.
  reserr();
  return workspace_file(file, "cfdsw", true);
}

i64 cfdrw(std::string_view file) { return workspace_file(file, "cfdrw", false); }

i64 cfdege(i64 geometry) {
  if (geometry < 0 || geometry > 2) return reported(1234, "CFDEGE", "NO SUCH GEOMETRY");
  // This word is at a fixed place in the workspace, outside the main record, so the geometry can
  // be set without a main record.
  host::diffusion()[dws::kGeometry] = geometry;
  return 0;
}

i64 cfdsst(double end_time, i64 control, double largest, double smallest, double initial) {
  const Ws iw = host::diffusion();
  const i64 main = main_record(iw);
  if (main <= 0) {
    st2err(1234, "CFDSST", "VOLKEN NOT INITIATED, LIC=0");
    return 1234;
  }
  // What SET_SIMULATION_TIME refuses is refused here too, the settings
  // kept.
  const auto positive = [](double v) { return std::isfinite(v) && v > 0.0; };
  // Every check comes before the first store, so a refused call leaves the old settings whole.
  // Infinities and NaN are refused with zero and negative values.
  if (!positive(end_time) || !positive(largest) || !positive(smallest) || !positive(initial)) {
    return reported(1234, "CFDSST", "END TIME AND TIMESTEPS MUST BE POSITIVE");
  }
  // An empty text means no objection; otherwise the text itself becomes the error message.
  if (const std::string fault = timestep_advance_fault(end_time, largest);
      !fault.empty()) {
    return reported(1234, "CFDSST", fault);
  }
  // The workspace consists of integer words, so reals go in through storr, while the integer
  // control is assigned directly.
  storr(main + mainrec::kEndTime, iw, end_time);
  iw[main + mainrec::kTimestepControl] = control;
  storr(main + mainrec::kMaxTimestep, iw, largest);
  storr(main + mainrec::kSmallestTimestep, iw, smallest);
  storr(main + mainrec::kTimestep, iw, initial);
  return 0;
}

i64 cfdssc(i64 print_control, double flux_correction, i64 delta_steps, i64 check_interface,
           i64 unknowns, i64 no_switching, std::string_view save_option, double implicity,
           double max_change, i64 forced_start, i64 stiffness, i64 dependent_residual) {
  // An older error must be returned first: further down, a pending error is taken to mean that the
  // save option is not a number, and is cleared.
  if (error_pending()) return host::result();
  const Ws iw = host::diffusion();
  const i64 main = main_record(iw);
  if (main <= 0) {
    st2err(1234, "CFDSSC", "VOLKEN NOT INITIATED, LIC=0");
    return 1234;
  }
  const std::string routine(trim_blanks(fel2.name));
  // The negated range test also refuses a NaN.
  if (!(implicity >= 0.0 && implicity <= 1.0)) {
    st2err(1234, routine, "ILLEGAL VALUE ");
    return 1234;
  }
  auto word = [&](i64 k) -> i64& { return iw[main + k]; };
  word(mainrec::kSolverPrint) = print_control;
  storr(main + mainrec::kFluxCorrection, iw, flux_correction);
  word(mainrec::kDeltaTimesteps) = delta_steps;
  // Stored as 1 or -1, unlike the other switches here, which are 1 or 0.
  word(mainrec::kCheckInterface) = is_true(check_interface) ? 1 : -1;
  // Compared before the new value is stored below, since afterwards the change could no longer be
  // seen. The start-value record itself is kept and only its three chains are emptied.
  if (word(mainrec::kUnknownKind) != unknowns) {
    const i64 ts = word(mainrec::kCurrentTimeStep);
    const i64 saved = ts > 0 ? iw[ts + tsrec::kStartValues] : 0;
    if (saved > 0) {
      // The saved interface start values belong to the other unknowns.
      delrec(iw[saved + startrec::kPotentials], startrec::kPotentialWords, 1, iw);
      delrec(iw[saved + startrec::kCellBoundaries], startrec::kCellBoundaryWords, 1, iw);
      delrec(iw[saved + startrec::kOuterBoundaries], startrec::kOuterBoundaryWords, 1, iw);
    }
  }
  word(mainrec::kUnknownKind) = unknowns;
  word(mainrec::kVaryingSwitch) = is_true(no_switching) ? 1 : 0;
  const std::string option(host::given(save_option));
  i64 pos = 1;
  i64 value = 0;
  // The option may be a number or a yes/no answer. "5" gives 5; a text that is not a number raises
  // an error, which is cleared, and yeschk then decides between 1 and 0.
  getint(option, pos, value);
  if (error_pending()) {
    reserr();
    value = yeschk(option) ? 1 : 0;
  }
  if (value < 0 || value > 999) {
    st2err(1234, routine, "ILLEGAL OPTION");
    return 1234;
  }
  word(mainrec::kSaveWorkspace) = value;
  storr(main + mainrec::kImplicity, iw, implicity);
  storr(main + mainrec::kMaxTimestepChange, iw, max_change);
  word(mainrec::kForcedStartValues) = is_true(forced_start) ? 1 : 0;
  word(mainrec::kStiffnessMatrix) = is_true(stiffness) ? 1 : 0;
  // Must stay after the store of the caller's implicity, which it overrides: 0.5 together with the
  // stiffness matrix ends up as 1.0.
  if (is_true(stiffness)) storr(main + mainrec::kImplicity, iw, 1.0);
  word(mainrec::kDependentResidual) = is_true(dependent_residual) ? 1 : 0;
  return host::result();
}

i64 cfd_enter_grid(i64 cell, std::string_view region, i64 points, const double* coordinates) {
  const Ws iw = host::diffusion();
  i64 time_step = 0;
  i64 definition = 0;
  i64 code = 0;
  if (!region_of(cell, region, "CFDNEG", time_step, definition, code)) return code;
  if (points < 1) {
    st2err(1234, "CFDNEG", "ILLEGAL NUMBER OF GRIDPOINTS");
    return 1234;
  }
  // A new grid makes the old profiles useless, since their arrays were sized for the old points.
  // They are dropped for each phase of the region, and compositions have to be entered again
  // afterwards.
  if (iw[definition + regrec::kGrid] > 0) {
    release(iw[definition + regrec::kGrid], iw);
    for (const i64 lap : chain<DiffusionRecord>(iw, iw[definition + regrec::kFirstPhase])) {
      drop_composition(lap, iw);
      if (error_pending()) return host::result();
    }
  }
  i64 grid = 0;
  // One word more than the points, because word 0 holds the record's size, which release relies
  // on. The coordinates take words 1 to points.
  dtake(grid, points + 1, iw);
  if (error_pending()) return host::result();
  iw[definition + regrec::kGrid] = grid;
  iw[definition + regrec::kPoints] = points;
  for (i64 k = 1; k <= points; ++k) storr(grid + k, iw, coordinates[k - 1]);
  dupdgc(time_step, iw);
  return host::result();
}

i64 cfd_enter_compositions(i64 cell, std::string_view region, std::string_view phase,
                           std::string_view element, i64 fractions, i64 points,
                           const double* values) {
  const Ws iw = host::diffusion();
  const Ws rez = host::rez();
  i64 time_step = 0;
  i64 definition = 0;
  i64 code = 0;
  if (!region_of(cell, region, "CFDNEC", time_step, definition, code)) return code;
  // A pearlite region takes no compositions: its lamella records are set
  // up and its values arise point by point as it grows.
  const i64 first_phase = iw[definition + regrec::kFirstPhase];
  if (first_phase > 0 && iw[first_phase + phrec::kType] == phrec::kLamellar) {
    pclsrr(definition, iw, rez);
    return host::result();
  }
  const std::string phase_name = to_upper(name_of(phase));
  if (phase_name.empty()) {
    st2err(9004, "CFDNEC", "NO SUCH PHASE");
    return 9004;
  }
  i64 iph = 0;
  i64 set = 0;
  qpname(phase_name, iph, set, host::rova3(), rez);
  if (error_pending()) return host::result();
  Constitution c;
  if (!read_constitution(iph, set, c)) return host::result();
  // The host must supply one fraction for each constituent on every sublattice in use, in the
  // phase's own order.
  if (c.total() != fractions) {
    st2err(9005, "CFDNEC", "WRONG NUMBER OF SITE-FRACTIONS");
    return 9005;
  }
  if (fractions > kMaxFractions) {
    st2err(9005, "CFDNEC", "TOO MANY SITE-FRACTIONS");
    return 9005;
  }
  const std::string element_name = to_upper(std::string(host::given(element).substr(0, 2)));
  if (element_name.empty()) {
    st2err(9004, "CFDNEC", "NO SUCH ELEMENT");
    return 9004;
  }
  i64 iel = 0;
  gsela(element_name, iel, rez);
  if (error_pending()) return host::result();
  // Both the phase and its composition set must match, since a region may hold the same phase more
  // than once.
  const i64 lap = find_in_chain<DiffusionRecord>(
      iw, iw[definition + regrec::kFirstPhase],
      [&](i64 p) { return iw[p + phrec::kPhase] == iph && iw[p + phrec::kSet] == set; });
  if (lap <= 0) {
    st2err(9006, "CFDNEC", "PHASE NOT FOUND");
    return 9006;
  }
  // The element records depend on the chosen element, so the old ones are dropped and rebuilt for
  // iel. Each step runs only while no error is pending, and a failure in any of them leaves
  // through the one return below.
  delrec(iw[lap + phrec::kElements], elrec::kWords, 1, iw);
  if (!error_pending()) dcrlci(lap, iel, iw, rez);
  if (!error_pending()) delrec(iw[lap + phrec::kShortElements], shortel::kWords, 1, iw);
  if (!error_pending()) dcrlei(lap, iel, iw, rez);
  if (!error_pending()) release(iw[lap + phrec::kSiteFractions], iw);
  if (error_pending()) return host::result();
  i64 array = 0;
  // Two words beyond the values leave room for the size and the number of fractions per point: 3
  // fractions at 50 points take 152 words.
  dtake(array, fractions * points + 2, iw);
  if (error_pending()) return host::result();
  // The array has to hang on the phase record before rebuild_sites is called, which reads it from
  // there.
  iw[lap + phrec::kSiteFractions] = array;
  iw[array + yfarr::kPerPoint] = fractions;
  if (!rebuild_sites(lap, iph, set, points, iel, iw)) return host::result();
  PhaseComponents lists;
  crlcmp(lap, lists, rez, iw);
  // The values come point by point, with all fractions of a point together: with 3 fractions,
  // those of point 2 start at values[3]. cfdec expects the other order.
  for (i64 p = 1; p <= points && !error_pending(); ++p) {
    dsyfw(definition, lap, p, values + (p - 1) * fractions, iw);
  }
  return host::result();
}

i64 cfdec(std::string_view region, std::string_view phase, std::string_view substitutional,
          std::string_view interstitial, i64 points, i64 fractions, const double* values) {
  const Ws iw = host::diffusion();
  const Ws rez = host::rez();
  const std::string name = name_of(region);
  if (name.empty()) return reported(1234, "CFDEC", "NO REGION NAME");
  std::string phase_name = name_of(phase);
  // A suffix is cut off, "FCC_A1#2" becoming "FCC_A1"; the constitution is read for set 1.
  phase_name = std::string(trim_blanks(phase_name.substr(0, phase_name.find('#'))));
  if (phase_name.empty()) return reported(1234, "CFDEC", "NO REGION PHASE NAME");
  const i64 main = main_record(iw);
  if (main <= 0) return reported(1234, "CFDEC", "VOLKEN NOT INITIATED, LIC=0");
  const i64 ts = iw[main + mainrec::kCurrentTimeStep];
  if (ts <= 0) return reported(1234, "CFDEC", "VOLKEN NOT INITIATED, LTS=0");
  const i64 cell = iw[ts + tsrec::kFirstCell];
  if (cell <= 0) return reported(1234, "CFDEC", "VOLKEN NOT INITIATED, LTC=0");
  // This local hides the chain template of the same name, which is why the loop at the end has to
  // write vn::chain.
  i64 chain = 0;
  i64 definition = 0;
  std::string full = fixed_width(name, kNameLength);
  drfind(chain, definition, full, cell, iw);
  i64 code = 0;
  if (sg1err(code)) return code;
  // The grid must have been entered before; its point count is needed to lay out the array and to
  // step through values.
  if (iw[definition + regrec::kPoints] != points) {
    return reported(1234, "CFDEC", "WRONG NUMBER OF GRIDPOINTS");
  }
  i64 iph = 0;
  dgspha(phase_name, iph, rez);
  if (sg1err(code)) return code;
  const i64 lap =
      find_in_chain<DiffusionRecord>(iw, iw[definition + regrec::kFirstPhase],
                                     [&](i64 p) { return iw[p + phrec::kPhase] == iph; });
  if (lap <= 0) return reported(1234, "CFDEC", "NO SUCH PHASE IN REGION");
  Constitution c;
  if (!read_constitution(iph, 1, c)) {
    sg1err(code);
    return code;
  }
  if (c.total() != fractions || fractions > kMaxFractions) {
    return reported(1234, "CFDEC", "WRONG NUMBER OF SITE-FRACTIONS");
  }
  i64 sub = 0;
  i64 inter = 0;
  gsspa(name_of(substitutional), sub, rez);
  if (!sg1err(code)) gsspa(name_of(interstitial), inter, rez);
  if (sg1err(code)) return code;
  // The dependent constituent of the first sublattice names the reference
  // element of the element records.
  i64 dependent = 0;
  // The substitutional species wins wherever it stands, the interstitial one counts only if the
  // other is absent, and failing both the last constituent is taken. With species 7, 9, 12,
  // substitutional 9 and interstitial 7, the loop first picks 7 and then replaces it by 9; with
  // neither present the result is 12.
  for (i64 k = 0; k < c.counts[0]; ++k) {
    const i64 sp = c.species[static_cast<std::size_t>(k)];
    if (sp == sub) dependent = sp;
    if (dependent == 0 && sp == inter) dependent = sp;
  }
  if (dependent == 0 && c.counts[0] > 0) dependent = c.species[static_cast<std::size_t>(c.counts[0] - 1)];
  i64 reference = 0;
  gtcmsp(dependent, reference, rez);
  // An array that exists is kept and overwritten, and only a phase without one gets a new one. The
  // site records are rebuilt over it in both cases.
  if (iw[lap + phrec::kSiteFractions] <= 0) {
    i64 array = 0;
    dtake(array, fractions * points + 2, iw);
    if (sg1err(code)) return code;
    iw[lap + phrec::kSiteFractions] = array;
    iw[array + yfarr::kPerPoint] = fractions;
  }
  delrec(iw[lap + phrec::kElements], elrec::kWords, 1, iw);
  if (!error_pending()) dcrlci(lap, reference, iw, rez);
  if (!error_pending()) rebuild_sites(lap, iph, 1, points, reference, iw);
  if (sg1err(code)) return code;
  i64 k = 0;
  for (const i64 r : vn::chain<DiffusionRecord>(iw, iw[lap + phrec::kSites])) {
    // The host's array holds only this many profiles, so further site records must not be read
    // from it.
    if (k >= fractions) break;
    const i64 place = iw[r + siterec::kValueIndex];
    // Here the values come constituent by constituent, each with its whole profile: with 50 points
    // the second profile starts at values[50]. A record without a place for values is skipped, but
    // k still moves on, so later profiles stay matched to their records.
    for (i64 p = 1; p <= points && place > 0; ++p) storr(place + p - 1, iw, values[k * points + p - 1]);
    ++k;
  }
  return 0;
}

i64 cfd_f_2_y(i64 type, std::string_view phase, i64 components, const double* values,
              std::string_view names, i64 points, double* fractions) {
  const Ws rez = host::rez();
  const Ws rova3 = host::rova3();
  const std::string phase_name = to_upper(name_of(phase));
  if (phase_name.empty()) {
    st2err(9004, "CFDF2Y", "NO SUCH PHASE");
    return 9004;
  }
  if (type < 1 || type > 3) {
    st2err(1234, "CFDF2Y", "NO SUCH FRACTION TYPE");
    return 1234;
  }
  i64 iph = 0;
  i64 set = 0;
  qpname(phase_name, iph, set, rova3, rez);
  if (error_pending()) return host::result();
  // The component names, read up to each comma or blank.
  std::vector<std::string> component;
  {
    std::string list(host::given(names));
    std::replace(list.begin(), list.end(), ',', ' ');
    std::size_t at = 0;
    while ((at = list.find_first_not_of(' ', at)) != std::string::npos) {
      // The last name has no blank behind it, so the search gives npos and the minimum ends the
      // name at the end of the list.
      const std::size_t end = std::min(list.find(' ', at), list.size());
      component.push_back(to_upper(list.substr(at, end - at)));
      at = end;
    }
  }
  // Too few names are refused, because the conditions below index this list. Extra names are
  // allowed and stay unused.
  if (static_cast<i64>(component.size()) < components) {
    st2err(1234, "CFDF2Y", "WRONG NUMBER OF COMPONENTS");
    return 1234;
  }
  for (const std::string& c : component) {
    if (!host::one_item(c, "CFDF2Y")) return host::result();
  }
  // Each phase gets an equilibrium number of its own, phase 5 for example number 38. It is
  // selected if it exists and created only when that fails, so later calls for the same phase use
  // it again.
  const i64 equilibrium = iph + 33;
  qseleq(equilibrium, rova3);
  if (error_pending()) {
    reserr();
    // Initiation code 2: components entered (code 0 would leave them
    // suspended, and no composition condition could then be met); the
    // phases' statuses are set below.
    host::to_rova3("CREATE_NEW " + integer_text(equilibrium) + ",2;!", kLongLine);
    if (error_pending()) return host::result();
  }
  double tp[2] = {0.0, 0.0};
  gettp(tp, rez);
  dsetst(-1, 1, 4, rova3, host::scratch(), rez);
  if (!error_pending()) dsetst(iph, set, 3, rova3, host::scratch(), rez);
  // Conditions left by an earlier use of this equilibrium are removed, so that those set below are
  // the whole set.
  if (!error_pending())
    host::to_rova3(concat({rova3_command::kSetCondition, " *=NONE;!"}), kLongLine);
  if (error_pending()) return host::result();
  dscond("P", tp[1], rova3, rez);
  // A current temperature of 298.15 is replaced by 773.15; others are used as they are.
  dscond("T", dzero(tp[0] - 298.15) ? 773.15 : tp[0], rova3, rez);
  if (type <= 2) dscond("N", 1.0, rova3, rez);
  if (error_pending()) return host::result();
  const char* letter = type == 1 ? "X" : type == 2 ? "W" : "N";
  // Fractions add up to 1, so for types 1 and 2 the last component gets no condition and the size
  // is fixed by N = 1. Type 3 gives an amount for each component instead. Either way the count is
  // the same: with 3 components, P, T, N and two fractions, or P, T and three amounts, make 5.
  const i64 conditions = type == 3 ? components : components - 1;
  i64 out = 0;
  Constitution c;
  for (i64 i = 1; i <= points; ++i) {
    // Only the component conditions are set anew for each point; P, T and N stay. The values step
    // by components even where the last is not used: with 3 components, point 2 starts at
    // values[3].
    for (i64 k = 1; k <= conditions; ++k) {
      dscond(concat({letter, "(", component[static_cast<std::size_t>(k - 1)], ")"}),
             values[(i - 1) * components + k - 1], rova3, rez);
    }
    if (error_pending()) return host::result();
    host::to_rova3(concat({rova3_command::kComputeEquilibrium, " - ;!"}), kLongLine);
    i64 s = set;
    if (error_pending() || !read_constitution(iph, s, c)) return host::result();
    // The results follow one another without gaps, so the host's array must hold points times the
    // phase's constituents. This is the order in which cfd_enter_compositions takes its values.
    for (i64 k = 0; k < c.total(); ++k) fractions[out++] = c.fractions[static_cast<std::size_t>(k)];
  }
  // The fractions are already delivered at this point, so an error from removing the conditions is
  // cleared and does not spoil the result.
  host::to_rova3(concat({rova3_command::kSetCondition, " *=NONE;!"}), kLongLine);
  reserr();
  return 0;
}

}  // namespace vn
