// The database list file that names the databases a host may offer, the
// retrieval of a property database for the set-up's elements, and the
// listing of the nucleation settings.
#include <string>
#include <vector>

#include "database/database_monitor.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/results.hpp"
#include "rez/data/elements.hpp"
#include "rez/data/phase_queries.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

constexpr i64 kListUnit = 74;
constexpr i64 kMaxListLines = 300;
constexpr std::string_view kListFile = "TKDBLIST.NVQ";
constexpr std::size_t kLineWidth = 256;
constexpr i64 kListedPhases = 10;
constexpr std::size_t kBlankDatabase = 12;

void send(std::string_view command, std::string& database, Ws rez, Ws diffusion, Ws rova3,
          Ws scratch) {
  std::string line(command);
  // Each command is read from its own start, so the position is never carried over.
  i64 pos = 0;
  tdbcmd(line, pos, database, rez, diffusion, rova3, scratch);
}

// A name pasted into a command line must be one item.
bool one_item(std::string_view name) {
  // Blanks, commas, semicolons and exclamation marks are refused anywhere in the name, an at sign
  // just in front. The empty test has to come first, because front() on an empty view is
  // undefined.
  const bool bad = name.empty() || name.find_first_of(";!, ") != std::string_view::npos ||
                   name.front() == '@';
  // The error is raised here, so callers simply return on false and leave 1235 pending.
  if (bad) st2err(1235, "DBPROP", concat({"ILLEGAL CHARACTER IN NAME: ", name}));
  return !bad;
}

}  // namespace

// A heading line selects the list that the following lines go to, and is not stored itself. Lines
// before the first heading are skipped. A heading that comes again continues its list where it
// stopped, because the counts are kept per section.
void dbread(DatabaseList& thermodynamic, DatabaseList& kinetic, DatabaseList& property,
            std::size_t width) {
  DatabaseList* lists[] = {&thermodynamic, &kinetic, &property};
  std::size_t stored[] = {0, 0, 0};
  int section = -1;
  if (unit_open(kListUnit, std::string(kListFile), UnitAccess::read)) {
    std::string line;
    // The limit covers every line read, headings and skipped lines included.
    for (i64 n = 0; n < kMaxListLines && unit_read_line(kListUnit, line); ++n) {
      // The cut comes before the search, so a heading text beyond column 256 is not recognised.
      if (line.size() > kLineWidth) line.resize(kLineWidth);
      const std::string upper = to_upper(line);
      if (upper.find("/***/! THERMODYNAMIC") != std::string::npos) {
        section = 0;
      } else if (upper.find("/***/! KINETIC") != std::string::npos) {
        section = 1;
      } else if (upper.find("/***/! PROPERTY") != std::string::npos) {
        section = 2;
      } else if (section >= 0) {
        // A section longer than its list keeps its first entries.
        std::size_t& k = stored[section];
        if (k < kDatabaseListEntries) (*lists[section])[k++] = fixed_width(line, width);
      }
    }
    unit_close(kListUnit);
  }
  // A missing list file gives three blank lists.
  for (int s = 0; s < 3; ++s) {
    // Filling starts at the stored count, so old entries of the caller's lists never survive:
    // after 3 stored names, entries 3 onwards become blanks of the given width.
    for (std::size_t k = stored[s]; k < kDatabaseListEntries; ++k) (*lists[s])[k] = std::string(width, ' ');
  }
}

void indlis() {}
void inplis() {}

// Gathers and checks the names, then sends the commands in the order append, define elements, get
// data, and finally lists the phases found.
void dbprop(i64 root, std::string_view database, Ws rez, Ws diffusion, Ws rova3, Ws scratch, Ws w) {
  const std::string_view name = trim_blanks(database);
  // Every name is checked before the first command goes out.
  if (!one_item(name)) return;
  std::vector<std::string> elements;
  for (const i64 e : chain<PrecipitationElementRecord>(w, RootView(w, root)[proot::kFirstElement])) {
    if (static_cast<i64>(elements.size()) >= element_count(root, w)) break;
    std::string symbol(2, ' ');
    gselb(symbol, PrecipitationElementView(w, e)[pelem::kElement], rez);
    elements.emplace_back(trim_blanks(symbol));
  }
  // Stops before any command if a symbol could not be fetched; an error already pending on entry
  // has the same effect.
  if (error_pending()) return;
  for (const std::string& e : elements) {
    if (!one_item(e)) return;
  }
  // tdbcmd takes the database name by non-const reference, so it gets a copy; the later commands
  // get a fresh blank buffer each time.
  std::string db(name);
  send(concat({"APPEND_DATABASE ", name, " !;"}), db, rez, diffusion, rova3, scratch);
  for (const std::string& e : elements) {
    std::string blank(kBlankDatabase, ' ');
    send(concat({"DEFINE_ELEMENT ", e, "; ! ;"}), blank, rez, diffusion, rova3, scratch);
  }
  std::string blank(kBlankDatabase, ' ');
  send("GET_DATA; !;", blank, rez, diffusion, rova3, scratch);
  // An error from the commands stays pending for the caller, and the listing is skipped.
  if (error_pending()) return;
  for (i64 phase = 1; phase <= kListedPhases; ++phase) {
    std::string phase_name(24, ' ');
    gsphb(phase_name, phase, rez);
    // The listing ends at the first index without a phase.
    if (error_pending()) {
      // Running out of phases before the tenth is a normal end, so the error it raised is cleared
      // and the caller does not see a failure.
      reserr();
      break;
    }
    write_list(output_unit(), {"PRE NAME=", trim_blanks(phase_name)});
  }
}

// Writes the matrix's dislocation density and bulk sites, then one block per precipitate, without
// changing any record.
void chnuc(i64 root, Ws w, Ws rez) {
  const i64 out = output_unit();
  const PrecipitationConditionView c = condition_of(root, w);
  write_list(out, {"---------------NUCLEATION SETTINGS----------------"});
  write_list(out, {"Dislocation density of the matrix phase=", double(c[pcond::kDislocationDensity])});
  write_list(out, {"Nucleation site number on bulk atoms=", double(c[pcond::kBulkSites])});
  const i64 nprec = c[pcond::kPrecipitates];
  i64 i = 0;
  // The order is tied to the index of site_number: text 0 labels the bulk number and text 5 the
  // subgrain boundary one. A new kind needs its text at the matching place and a higher loop
  // limit.
  static constexpr std::string_view kKinds[] = {
      "Nucleation site number: bulk atoms=",          "Nucleation site number: dislocation=",
      "Nucleation site number: grain boundary=",      "Nucleation site number: grain boundary edge=",
      "Nucleation site number: grain boundary corner=", "Nucleation site number: subgrain boundary="};
  for (const i64 r : chain<PrecipitateRecord>(w, RootView(w, root)[proot::kFirstPrecipitate])) {
    // Stops at the precipitate count of the condition record, even if the chain is longer.
    if (++i > nprec) break;
    const PrecipitateView p(w, r);
    std::string name(24, ' ');
    gsphb(name, p[pprec::kPhase], rez);
    write_list(out, {"Precipitate=", fixed_width(name, 12)});
    write_list(out, {"Nucleation site types in use=", p[pprec::kSiteKind]});
    for (i64 kind = 0; kind < 6; ++kind) {
      write_list(out, {kKinds[kind], double(p[pprec::site_number(kind)])});
    }
    write_list(out, {"Nucleation site number: total (constant)=", double(p[pprec::kTotalSites])});
  }
  write_list(out, {"--------------------------------------------------"});
}

}  // namespace vn
