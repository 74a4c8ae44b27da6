/*
 * Defines functions with the names and signatures of the library's monitor handlers, so that calls
 * to them land in this program first. Each double finds the library's own definition once, notes
 * the call in one shared list, and passes its arguments on unchanged if forwarding is on. With
 * forwarding off the handler's work is skipped, and arguments taken by reference keep the caller's
 * values. The list and the switch outlive a single test, so they must be cleared between tests, as
 * MonitorSession does in SetUp and TearDown.
 */
#include "diffusion/console/monitor_doubles.hpp"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "diffusion/console/composition_entry.hpp"
#include "diffusion/console/console.hpp"
#include "diffusion/console/cell_and_time_step_selection.hpp"
#include "diffusion/console/diffusion_model_options.hpp"
#include "diffusion/console/listing_frame.hpp"
#include "diffusion/console/mobility_data_entry.hpp"
#include "diffusion/console/mobility_data_listing.hpp"
#include "diffusion/console/outside_services.hpp"
#include "diffusion/console/labyrinth_functions.hpp"
#include "diffusion/console/workspace_files.hpp"
#include "diffusion/data/time_functions.hpp"
#include "support/support.hpp"

namespace vn {

namespace testing {

// The local static is built on first use, so a handler called early still finds it, and every
// double and test shares the one object.
MonitorDoubles& monitor_doubles() {
  static MonitorDoubles doubles;
  return doubles;
}

// Gives just the names, so a test can compare a whole sequence of calls in one expectation.
std::vector<std::string> MonitorDoubles::routines() const {
  std::vector<std::string> names;
  for (const HandlerCall& c : calls) names.push_back(c.routine);
  return names;
}

}  // namespace testing

namespace {

// The library's definition of the function whose double is `self`: the
// one after this program's in the dynamic linker's search order.
template <class F>
F library_definition(F self) {
  // dladdr turns the address into the linker's symbol name, which for C++ also encodes the
  // parameter types, so overloads stay apart. It sees only dynamic symbols, so the program must
  // export its doubles. If it fails, the zeroed info leaves dli_sname null and the test below
  // catches it.
  Dl_info info{};
  dladdr(reinterpret_cast<void*>(self), &info);
  // RTLD_NEXT skips this program; a plain lookup would find the double again, and it would call
  // itself without end.
  void* next = info.dli_sname != nullptr ? dlsym(RTLD_NEXT, info.dli_sname) : nullptr;
  // The doubles look up their routine before they note the call, so a missing one aborts even when
  // forwarding is off.
  if (next == nullptr) {
    std::fputs("monitor_doubles: a handler of the library was not found\n", stderr);
    std::abort();
  }
  // F is the double's own pointer type, so the library's routine is called with exactly the same
  // signature.
  return reinterpret_cast<F>(next);
}

// Notes the call; true when it is to be handed on.
bool note(testing::HandlerCall call) {
  // The call is stored before it is handed on, so a handler stands in the list ahead of any noted
  // handlers it calls itself.
  testing::monitor_doubles().calls.push_back(std::move(call));
  return testing::monitor_doubles().forward;
}

// Fields other than the name keep their defaults: an empty line, zero numbers.
testing::HandlerCall named(const char* routine) {
  testing::HandlerCall call;
  call.routine = routine;
  return call;
}

bool note(const char* routine) { return note(named(routine)); }

// A call noted with the command line from the position handed in.
testing::HandlerCall with_line(const char* routine, const std::string& line, i64 pos) {
  testing::HandlerCall call = named(routine);
  // The position is clamped to 0..size, because substr throws beyond the end and a negative value
  // would turn into a huge one. Position 12 on a line of 10 characters becomes 10 and gives an
  // empty text. The result is copied into a string, since the handler may change the line
  // afterwards.
  call.line = std::string(trim_blanks(std::string_view(line).substr(
      static_cast<std::size_t>(std::min<i64>(std::max<i64>(pos, 0), static_cast<i64>(line.size()))))));
  // The position is kept as handed in, without the clamping.
  call.pos = pos;
  return call;
}

}  // namespace

// This handler takes lts and cell_record by reference, unlike dmnegc and dmnepr, so it can hand
// back new values for them.
void dmner(std::string& line, i64& pos, i64& lts, i64& cell_record, i64 cell, std::string& region,
           Ws iw, Ws rova3, Ws rez, Ws scratch) {
  // Being static, the lookup runs on the first call only; later calls reuse the pointer.
  static const auto next = library_definition(&dmner);
  if (note(with_line("DMNER", line, pos))) next(line, pos, lts, cell_record, cell, region, iw, rova3, rez, scratch);
}

void dmnegc(std::string& line, i64& pos, i64 lts, i64 cell_record, std::string& region, Ws rez,
            Ws rova3, Ws iw, Ws scratch, Ws work) {
  static const auto next = library_definition(&dmnegc);
  if (note(with_line("DMNEGC", line, pos))) next(line, pos, lts, cell_record, region, rez, rova3, iw, scratch, work);
}

void dmnepr(std::string& line, i64& pos, i64 lts, i64 cell_record, std::string& region,
            std::string& default_phase, Ws rez, Ws rova3, Ws iw, Ws scratch, Ws work) {
  static const auto next = library_definition(&dmnepr);
  if (note(with_line("DMNEPR", line, pos))) {
    next(line, pos, lts, cell_record, region, default_phase, rez, rova3, iw, scratch, work);
  }
}

// Here cell_record comes before lts, the reverse of dmnepr. Both are i64, so a swap would compile
// unnoticed.
void dentcs(std::string& line, i64& pos, i64 cell_record, i64 lts, std::string& answer,
            std::string& region, std::string& text, Ws iw, Ws rez, Ws rova3, Ws scratch,
            Ws values, Ws work) {
  static const auto next = library_definition(&dentcs);
  if (note(with_line("DENTCS", line, pos))) {
    next(line, pos, cell_record, lts, answer, region, text, iw, rez, rova3, scratch, values, work);
  }
}

// Noted under a name of its own, so a test can tell this entry from plain dentcs.
void dentcs_scheil(std::string& line, i64& pos, i64 cell_record, i64 lts, std::string& answer,
                   std::string& region, std::string& text, Ws iw, Ws rez, Ws rova3, Ws scratch,
                   Ws values, Ws work, const ScheilValues& scheil) {
  static const auto next = library_definition(&dentcs_scheil);
  testing::HandlerCall call = with_line("DENTCS_SCHEIL", line, pos);
  call.points = scheil.points;
  if (note(call)) {
    next(line, pos, cell_record, lts, answer, region, text, iw, rez, rova3, scratch, values, work,
         scheil);
  }
}

void dprmp4(std::string_view name, std::string& line, i64& pos, i64 lrg, i64 link, Ws iw,
            Ws rez) {
  static const auto next = library_definition(&dprmp4);
  testing::HandlerCall call = named("DPRMP4");
  // The record fields are borrowed here: points takes lrg and pos takes link, while the position
  // on the command line is not noted.
  call.points = lrg;
  call.pos = link;
  if (note(call)) next(name, line, pos, lrg, link, iw, rez);
}

// Only the name is noted, so line stays empty and pos 0 in the record whatever was passed in.
void dmscnd(std::string& line, i64& pos, i64 cell, i64 cell_record, i64 lts, Ws iw, Ws rova3,
            Ws rez, Ws scratch) {
  static const auto next = library_definition(&dmscnd);
  if (note("DMSCND")) next(line, pos, cell, cell_record, lts, iw, rova3, rez, scratch);
}

void dmpinp(std::string& line, i64& pos, i64& mode, Ws rez, Ws iw, i64 length) {
  static const auto next = library_definition(&dmpinp);
  if (note("DMPINP")) next(line, pos, mode, rez, iw, length);
}

void dmegbd(std::string& line, i64& pos, i64 lts, i64 cell_record, i64 cell, std::string& region,
            Ws iw, Ws rova3, Ws rez) {
  static const auto next = library_definition(&dmegbd);
  if (note("DMEGBD")) next(line, pos, lts, cell_record, cell, region, iw, rova3, rez);
}

void dmehtp(std::string& line, i64& pos, Ws iw, Ws rova3, Ws rez) {
  static const auto next = library_definition(&dmehtp);
  if (note("DMEHTP")) next(line, pos, iw, rova3, rez);
}

void demefc(std::string& line, i64& pos, std::string& buffer, Ws iw, Ws rez) {
  static const auto next = library_definition(&demefc);
  if (note("DEMEFC")) next(line, pos, buffer, iw, rez);
}

void demest(std::string& line, i64& pos, std::string& prompt, std::string& text, Ws iw, Ws rez) {
  static const auto next = library_definition(&demest);
  if (note("DEMEST")) next(line, pos, prompt, text, iw, rez);
}

void dlmest(Ws iw, Ws rez) {
  static const auto next = library_definition(&dlmest);
  if (note("DLMEST")) next(iw, rez);
}

void dlmobd(std::string& line, i64& pos, bool no_header, Ws rez, Ws iw, i64 length) {
  static const auto next = library_definition(&dlmobd);
  if (note("DLMOBD")) next(line, pos, no_header, rez, iw, length);
}

void dlstll(std::string& line, i64& pos, i64 cell, Ws iw, Ws rez, Ws rova3, Ws scratch,
            RegionListRoutine routine, i64 length) {
  static const auto next = library_definition(&dlstll);
  if (note("DLSTLL")) next(line, pos, cell, iw, rez, rova3, scratch, routine, length);
}

void dmnsst(std::string& line, i64& pos, Ws iw) {
  static const auto next = library_definition(&dmnsst);
  if (note("DMNSST")) next(line, pos, iw);
}

void dmnsfi(std::string& line, i64& pos, i64 lts, i64 cell_record, Ws iw) {
  static const auto next = library_definition(&dmnsfi);
  if (note("DMNSFI")) next(line, pos, lts, cell_record, iw);
}

void dmnsa(std::string& line, i64& pos, Ws iw) {
  static const auto next = library_definition(&dmnsa);
  if (note("DMNSA")) next(line, pos, iw);
}

void dmnsnl(std::string& line, i64& pos, Ws iw) {
  static const auto next = library_definition(&dmnsnl);
  if (note("DMNSNL")) next(line, pos, iw);
}

void dmnssc(std::string& line, i64& pos, Ws iw) {
  static const auto next = library_definition(&dmnssc);
  if (note("DMNSSC")) next(line, pos, iw);
}

// With forwarding off, started keeps the value the caller gave it.
void macbeg(std::string& line, i64& pos, i64& started, i64 length) {
  static const auto next = library_definition(&macbeg);
  if (note("MACBEG")) next(line, pos, started, length);
}

void nghelp(std::string& line, i64& pos, const std::string* table, i64 count) {
  static const auto next = library_definition(&nghelp);
  testing::HandlerCall call = named("NGHELP");
  // Only the number of commands is noted; the table goes to the library as a bare pointer and is
  // not copied.
  call.count = count;
  if (note(call)) next(line, pos, table, count);
}

void wpatch(std::string_view line) {
  static const auto next = library_definition(&wpatch);
  if (note("WPATCH")) next(line);
}

void volken_check_grid(i64 points, double bound, i64 lts, Ws small, Ws iw, Ws rova3, Ws rez,
                       Ws scratch) {
  static const auto next = library_definition(&volken_check_grid);
  testing::HandlerCall call = named("VOLKEN_CHECK_GRID");
  // Both numbers are noted before the check runs, so they are there even if it ends in an error.
  call.points = points;
  call.bound = bound;
  if (note(call)) next(points, bound, lts, small, iw, rova3, rez, scratch);
}

void voksmr(bool& switch_models, i64& no_questions, i64& cell, Ws iw, Ws rova3, Ws rez,
            Ws scratch, Ws large, i64 large_size, Ws small, Ws console, Ws diri) {
  static const auto next = library_definition(&voksmr);
  testing::HandlerCall call = named("VOKSMR");
  // no_questions is a reference the routine may change, so its value is copied before the call is
  // handed on.
  call.no_questions = no_questions;
  if (note(call)) {
    next(switch_models, no_questions, cell, iw, rova3, rez, scratch, large, large_size, small,
         console, diri);
  }
}

void dselts(std::string& line, i64& pos, Ws iw, Ws rez) {
  static const auto next = library_definition(&dselts);
  if (note(with_line("DSELTS", line, pos))) next(line, pos, iw, rez);
}

void dlstts(Ws iw) {
  static const auto next = library_definition(&dlstts);
  if (note("DLSTTS")) next(iw);
}

// The workspaces are ordered differently from handler to handler: rez comes first here, iw in
// dselts. They share the type Ws, so the compiler would not notice two of them swapped.
void dmnsw(std::string& line, i64& pos, Ws rez, Ws rova3, Ws scratch, Ws iw) {
  static const auto next = library_definition(&dmnsw);
  if (note("DMNSW")) next(line, pos, rez, rova3, scratch, iw);
}

// The time step, cell record and cell are references; with forwarding off the caller goes on with
// its old ones.
void dmnrw(i64& lts, i64& cell_record, std::string& line, i64& pos, std::string& buffer,
           i64& cell, Ws rez, Ws rova3, Ws scratch, Ws iw) {
  static const auto next = library_definition(&dmnrw);
  if (note("DMNRW")) next(lts, cell_record, line, pos, buffer, cell, rez, rova3, scratch, iw);
}

void dreddm(std::string& line, i64& pos, std::string& prompt, std::string& expression,
            i64 cell_record, Ws iw) {
  static const auto next = library_definition(&dreddm);
  if (note("DREDDM")) next(line, pos, prompt, expression, cell_record, iw);
}

void vokpst(i64& module, Ws scratch, Ws diri, Ws rova3, Ws iw, Ws rez, Ws console,
            i64 large_size, Ws large, Ws small) {
  static const auto next = library_definition(&vokpst);
  if (note("VOKPST")) next(module, scratch, diri, rova3, iw, rez, console, large_size, large, small);
}

// The last five workspaces have one type and are passed on in the order received, which has to
// stay in step with the declaration.
void vokopt(i64& module, Ws iw, Ws rova3, Ws rez, Ws scratch, Ws a, Ws b, Ws c, Ws d, Ws e) {
  static const auto next = library_definition(&vokopt);
  if (note("VOKOPT")) next(module, iw, rova3, rez, scratch, a, b, c, d, e);
}

}  // namespace vn
