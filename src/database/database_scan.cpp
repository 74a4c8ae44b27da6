/*
 * Reads an opened database file record by record and turns each recognised record into entries of
 * the shared tables. A loop reads a record, finds its keyword and hands the rest to the storing
 * routine for that keyword; those routines report trouble only through the error state, which is
 * tested once at the top of the loop. Included files are kept on stacks of names, units and line
 * counts, so the end of an inner file resumes the outer one. At the end of the main file the
 * stored default commands are replayed and the final counts noted. However the scan ends, the unit
 * handed in is closed too.
 */
#include "database/database_scan.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "database/database_opening.hpp"
#include "database/database_tables.hpp"
#include "database/default_commands.hpp"
#include "database/definition_stores.hpp"
#include "database/database_directory.hpp"
#include "database/record_items.hpp"
#include "database/record_reader.hpp"
#include "database/sublattice_constituents.hpp"
#include "database/reference_list.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/gibbs/models.hpp"
#include "support/command_matching.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/files.hpp"
#include "support/fortran_format.hpp"
#include "support/number_reading.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

// The values are positions in the word list of keyword_table(), counted from 1 as ncomp3() returns
// them. A new keyword needs the same place in both lists and a higher kKeywords: SET_CODE, the
// last one, is number 32.
enum Keyword : i64 {
  kElement = 1, kPhase, kConstituent, kTypeDefinition, kDefaultCommand, kEndOfFile, kSpecies,
  kDatabaseInformation, kParameter, kCompoundPhase, kTable, kFunction, kTemperatureLimits,
  kAllotropicPhase, kRandomFile, kAddConstituent, kDefineSystemDefault, kFtpFile,
  kZerovolumeSpecies, kReferenceFile, kDiffusion, kVersionDate, kCase, kZerovolumeElement,
  kInclude, kSublcompoundPhase, kAssessedSystems, kOptions, kListOfReferences,
  kAddAssessedSystems, kAddReferences, kSetCode
};

constexpr i64 kKeywords = 32;
// INCLUDE files nested deeper than this are refused: a file that includes
// itself would otherwise take one unit after the other.
constexpr i64 kMaxIncludeLevel = 20;
// Three characters less than kTdbRecordLength, because case_block() puts a three-character prefix
// before each line: 3 + 9998 = 10001.
constexpr i64 kCaseRecordLength = 9998;

// Built on the first call and kept; each word is padded with blanks to the 28 characters that
// match() uses for its own words too.
const std::array<std::string, kKeywords>& keyword_table() {
  static const std::array<std::string, kKeywords> table = [] {
    const char* words[kKeywords] = {
        "ELEMENT", "PHASE", "CONSTITUENT", "TYPE_DEFINITION", "DEFAULT_COMMAND", "ENDOFFILE",
        "SPECIES", "DATABASE_INFORMATION", "PARAMETER", "COMPOUND_PHASE", "TABLE", "FUNCTION",
        "TEMPERATURE_LIMITS", "ALLOTROPIC_PHASE", "RANDOM_FILE", "ADD_CONSTITUENT",
        "DEFINE_SYSTEM_DEFAULT", "FTP_FILE", "ZEROVOLUME_SPECIES", "REFERENCE_FILE", "DIFFUSION",
        "VERSION_DATE", "CASE", "ZEROVOLUME_ELEMENT", "INCLUDE", "SUBLCOMPOUND_PHASE",
        "ASSESSED_SYSTEMS", "OPTIONS", "LIST_OF_REFERENCES", "ADD_ASSESSED_SYSTEMS",
        "ADD_REFERENCES", "SET_CODE"};
    std::array<std::string, kKeywords> t;
    for (i64 k = 0; k < kKeywords; ++k) t[static_cast<std::size_t>(k)] = fixed_width(words[k], 28);
    return t;
  }();
  return table;
}

// Gives the place of the matching word in the list, counted from 1, so callers compare the result
// with the order in which they wrote the words.
i64 match(std::string_view text, i64& pos, std::initializer_list<const char*> words) {
  std::vector<std::string> table;
  for (const char* word : words) table.push_back(fixed_width(word, 28));
  return ncomp3(text, table.data(), static_cast<i64>(table.size()), pos);
}

std::string first80(std::string_view record) {
  return std::string(record.substr(0, std::min<std::size_t>(80, record.size())));
}

class Scan {
 public:
  // The main file is level 0. files_ and units_ must grow and shrink together, since level() is
  // taken from the one and used as an index into the other.
  Scan(i64 unit, std::string_view file, std::string_view description, bool user_file, Ws w)
      : description_(description), user_file_(user_file), w_(w) {
    files_.emplace_back(file);
    units_.push_back(unit);
  }

  ScanEnd run();

 private:
  i64 unit() const { return units_.back(); }
  i64 level() const { return static_cast<i64>(files_.size()) - 1; }
  const std::string& file() const { return files_.back(); }
  void close_all() {
    for (i64 k = level(); k >= 0; --k) unit_close(units_[static_cast<std::size_t>(k)]);
  }
  // Leaves the error set for the caller. The record printed is the one held by run(), so for an
  // error inside a CASE block it is the CASE record and not the line that failed.
  ScanEnd fail(std::string_view record) {
    const i64 out = output_unit();
    unit_write_line(out, first80(record));
    unit_write_line(out, " IN SGTBEG/TDB");
    close_all();
    return ScanEnd::failed;
  }
  // False means that an error is pending, not that the file has ended; the end is told through
  // `end`, where case_block() looks for -4.
  bool read(std::string& record, i64& end) {
    i64 lines = 0;
    read_record_into_blanks(unit(), record, lines, end, 0);
    return !error_pending();
  }
  bool end_of_file();
  void percent_without_definition();
  void compound_phase(std::string& record, i64 pos, bool with_species);
  void sublcompound_phase(std::string& record, i64 pos);
  void zero_volume(std::string& record, i64 pos);
  void include(std::string& record, i64 pos);
  bool case_block(std::string& record, i64 pos);

  std::string description_;
  // Decides how an unknown keyword ends the scan: without an error for a user's file, with error
  // 1000 for a listed database.
  bool user_file_;
  Ws w_;
  std::vector<std::string> files_;
  std::vector<i64> units_;  // the unit of each file, the main file first
  // Line counts of the files waiting for an included one to end, so it holds one entry less than
  // files_.
  std::vector<i64> saved_lines_;
  bool pending_end_ = false;  // a CASE block met the end of its file
};

ScanEnd Scan::run() {
  std::string record(static_cast<std::size_t>(kTdbRecordLength), ' ');
  const i64 out = output_unit();
  const auto& table = keyword_table();
  for (;;) {
    i64 code = 0;
    // The storing routines return nothing that is checked here; an error set by one of them ends
    // the scan at this point, before the next read overwrites the record that caused it.
    if (sg1err(code)) return fail(record);
    i64 end = 0;
    // The end of the file was already used up inside a CASE block, so an ENDOFFILE record is made
    // up here and the file is closed in the ordinary way.
    if (pending_end_) {
      pending_end_ = false;
      std::fill(record.begin(), record.end(), ' ');
      record.replace(0, 9, "ENDOFFILE");
    } else if (!read(record, end)) {
      continue;  // the error is reported at the top of the loop
    }
    i64 pos = 0;
    const i64 keyword = ncomp3(record, table.data(), kKeywords, pos);
    if (keyword < 1 || keyword > kKeywords) {
      unit_write_line(out, "Illegal keyword in file " + std::string(trim_blanks(file())));
      unit_write_line(out, "Keyword = " + first80(record));
      write_list(out, {"Error is around line number ", tdblno.lines});
      // No error is set on this path; the caller learns of the bad word from the return value
      // alone, so the units have to be closed here.
      if (user_file_) {
        close_all();
        return ScanEnd::illegal_keyword;
      }
      st2err(1000, "SGTBEG", "Illegal keyword in file " + std::string(trim_blanks(file())));
      return fail(record);
    }
    switch (keyword) {
      case kElement:
        tdbsel(record, pos, w_);
        // Tested after the element is stored, so reaching 110 is already an error and a completed
        // scan holds at most 109 elements.
        if (!error_pending() && tdbiii.elements >= kTdbMaxElements) {
          unit_write_line(out, " TO MANY ELEMENTS DEFINED");
          st2err(1000, "SGTBEG", "TO MANY ELEMENTS DEFINED");
        }
        break;
      case kPhase:
        tdbsph(record, pos, w_);
        break;
      case kConstituent:
        tdbsds(record, pos, w_);
        break;
      case kTypeDefinition:
        tdbstd(record, pos, w_);
        break;
      case kDefaultCommand:
        // Here the flag is true; end_of_file() calls the same routine with false for each text
        // kept in the default-command chain.
        tdbdcm(record, pos, true, w_);
        break;
      case kEndOfFile:
        // False means that only an included file has ended, and the loop goes on with the file
        // that included it.
        if (end_of_file()) return ScanEnd::completed;
        break;
      case kSpecies:
        tdbssp(record, pos, w_);
        break;
      case kDatabaseInformation:
      case kVersionDate: {
        // An information record has a word for its kind before the length and text, hence 3 fixed
        // words where the plain text records have 2. The kind is filled in afterwards, and only if
        // a record was made.
        const i64 rec = tdbsdi(record, pos - 1, 3, 0, tdbinfo::kLength, tdbinfo::kText,
                               tdbh::kInformationHead, tdbh::kInformationCount, w_);
        if (rec > 0)
          w_[rec + tdbinfo::kKind] = keyword == kDatabaseInformation ? tdbinfo::kDatabaseInformation
                                                                     : tdbinfo::kVersionDate;
        break;
      }
      // These are legal words, so they must not count as illegal keywords, but this scan stores
      // nothing for them.
      case kParameter:
      case kTable:
      case kFunction:
      case kSetCode:
        break;
      case kCompoundPhase:
        compound_phase(record, pos, true);
        break;
      case kAllotropicPhase:
        compound_phase(record, pos, false);
        break;
      case kTemperatureLimits: {
        // The two-word record is taken once; a later TEMPERATURE_LIMITS overwrites the same words.
        if (w_[tdbh::kTemperatureLimits] == 0) {
          w_[tdbh::kTemperatureLimits] = tdbitem::take(2, w_);
          if (error_pending()) break;
        }
        const i64 rec = w_[tdbh::kTemperatureLimits];
        const double low = tdbitem::next_real(record, pos);
        const double high = tdbitem::next_real(record, pos);
        // Both numbers are read before either is stored, so a record with an unreadable number
        // leaves the earlier limits as they were.
        if (error_pending()) break;
        storr(rec, w_, low);
        storr(rec + 1, w_, high);
        break;
      }
      case kRandomFile:
        unit_write_line(out, "RANDOM-FILE, CHANGE T0 FTP-FILE OR TYPE-DEF RND#");
        tdbsdi(record, pos - 1, 2, 0, tdbtext::kLength, tdbtext::kText, tdbh::kRandomFileHead,
               tdbh::kRandomFileCount, w_);
        break;
      case kFtpFile: {
        // The text is rewritten to go into the random-file chain with -1 in front. With pos 9, the
        // first 8 characters are blanked and the copy then begins with \" -1 \" and four more
        // blanks; the file text behind keeps its place.
        std::string text = record;
        const std::size_t cut = static_cast<std::size_t>(std::clamp<i64>(pos - 1, 0, static_cast<i64>(text.size())));
        std::fill(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(cut), ' ');
        text.replace(0, std::min<std::size_t>(4, text.size()), " -1 ");
        tdbsdi(text, 0, 2, 0, tdbtext::kLength, tdbtext::kText, tdbh::kRandomFileHead,
               tdbh::kRandomFileCount, w_);
        break;
      }
      case kAddConstituent:
        tdbads(record, pos, w_);
        break;
      case kDefineSystemDefault: {
        w_[tdbh::kSystemDefaultKind] = match(record, pos, {"ELEMENT", "SPECIES"});
        if (w_[tdbh::kSystemDefaultKind] > 2) w_[tdbh::kSystemDefaultKind] = 0;
        const i64 value = tdbitem::next_int(record, pos);
        // A number that cannot be read is forgiven: the error is cleared and the number already
        // stored stays, which is 1 after tdb_reset_tables().
        if (error_pending()) {
          reserr();
        } else {
          w_[tdbh::kSystemDefaultNumber] = value;
        }
        break;
      }
      case kZerovolumeSpecies:
      case kZerovolumeElement:
        zero_volume(record, pos);
        break;
      case kReferenceFile: {
        const std::string name = tdbitem::next(record, pos, 1, ";", kFileNameWidth);
        if (name == ";") break;
        const std::string path = find_dependent_file(name);
        const i64 rec = tdbitem::store_text(path, 2, tdbtext::kLength, tdbtext::kText, w_);
        if (rec == 0) break;
        // Word 0 is where the unit of the opened file goes; zero says that none is open yet, and
        // tdb_reset_tables() closes only units from 6 up. A further REFERENCE_FILE record replaces
        // the header pointer.
        w_[rec] = 0;
        w_[tdbh::kReferenceFile] = rec;
        break;
      }
      case kDiffusion: {
        const std::string upper = to_upper(record);
        const std::string text(trim_blanks(std::string_view(upper).substr(static_cast<std::size_t>(std::clamp<i64>(pos - 1, 0, static_cast<i64>(upper.size()))))));
        const i64 rec = tdbitem::store_text(text, 2, tdbtext::kLength, tdbtext::kText, w_);
        // This head is not among those that tdb_reset_tables() sets to -1, so the record is linked
        // by the routine for chains of that other kind, as in zero_volume().
        if (rec > 0) tdb_append_to_zero_chain(tdbh::kDiffusionHead, rec, w_);
        break;
      }
      case kCase:
        if (!case_block(record, pos)) return fail(record);
        break;
      case kInclude:
        include(record, pos);
        break;
      case kSublcompoundPhase:
        sublcompound_phase(record, pos);
        break;
      case kAssessedSystems:
      case kAddAssessedSystems:
        tdbsdi(record, pos - 1, 2, 0, tdbtext::kLength, tdbtext::kText, tdbh::kAssessedHead,
               tdbh::kAssessedCount, w_);
        break;
      case kOptions:
        tdbsdi(record, pos - 1, 2, 0, tdbtext::kLength, tdbtext::kText, tdbh::kOptionsHead,
               tdbh::kOptionsCount, w_);
        break;
      case kListOfReferences:
        tdbrfl(record, pos, w_);
        break;
      case kAddReferences:
        tdbrfl2(record, pos, w_);
        break;
      default:
        break;
    }
  }
}

// Real databases give their phases the type code "%" without a
// TYPE_DEFINITION record for it. Such a file is read as if it held
// "TYPE_DEFINITION % SEQ *": the database file serves those phases with its
// parameters. The code stays undefined, so that the phase step still warns.
void Scan::percent_without_definition() {
  constexpr char kCode = '%';
  // Only the first clars.count characters are codes in use; the rest of the string is blank
  // filling.
  if (clars.code.substr(0, static_cast<std::size_t>(clars.count)).find(kCode) != std::string::npos) return;
  if (tdb_has_file_definition(kCode, w_)) return;
  for (i64 k = 1; k <= tdbiii.phases; ++k) {
    // A phase pointer can carry a sign, so its absolute value is the record address; zero means
    // there is no record.
    const i64 rec = std::abs(tdbpk1.phase(k));
    if (rec <= 0) continue;
    if (loadc(8, w_.at(rec + tdbphase::kTypeCodes)).find(kCode) == std::string::npos) continue;
    // One definition serves all phases with this code, so the search stops at the first of them.
    tdb_store_file_definition(kCode, "*", w_);
    return;
  }
}

// Closes the current file and returns true only for the main one. For an included file the three
// stacks are popped together and the line count of the outer file comes back, so that later
// messages give its own lines.
bool Scan::end_of_file() {
  unit_close(unit());
  if (level() > 0) {
    files_.pop_back();
    units_.pop_back();
    tdblno.lines = saved_lines_.back();
    saved_lines_.pop_back();
    return false;
  }
  const i64 out = output_unit();
  if (out > 0) {
    if (!tdbscn.banner_written) {
      tdbscn.banner_written = true;
      std::string folder(kFileNameWidth, ' ');
      get_database_directory(folder);
      unit_write_line(out, "THERMODYNAMIC DATABASE module");
      unit_write_line(out, "Database folder: " + std::string(trim_blanks(folder)));
    }
    unit_write_line(out, "Current database: " + std::string(trim_blanks(description_)));
    tdbwdi(out, 2, fixed_width(description_, 60), w_);
    unit_write_line(out, "");
  }
  // Must come before the commands are replayed, as it would otherwise wipe out any species marks
  // they make.
  clear_table_words(tdbpk2.species_marks.data(), tdbpk2.species_marks.size());
  i64 rec = w_[tdbh::kDefaultCommandHead];
  // An empty chain has head -1 and count 0, so nothing is run. Word 0 of each record leads to the
  // next.
  for (i64 k = 1; k <= w_[tdbh::kDefaultCommandCount] && rec > 0; ++k) {
    const std::string text = tdbitem::load_text(rec, tdbtext::kLength, tdbtext::kText, w_);
    i64 pos = 0;
    tdbdcm(text, pos, false, w_);
    rec = w_[rec];
  }
  percent_without_definition();
  // Taken last, so that names added by the replayed commands would be counted as well.
  w_[tdbh::kEndElements] = tdbiii.elements;
  w_[tdbh::kEndSpecies] = tdbiii.species;
  w_[tdbh::kEndPhases] = tdbiii.phases;
  return true;
}

// Rewrites one record as the ordinary records it stands for. Name P, type T and constituent C
// become the phase \"P T 1 1\" (one sublattice with one site), the species \"C C\" and the
// constituent list \"P :C:\". Without with_species the middle step is left out, so C is not
// defined here.
void Scan::compound_phase(std::string& record, i64 pos, bool with_species) {
  const std::string name = tdbitem::next(record, pos);
  const std::string type = tdbitem::next(record, pos);
  const std::string constituent = tdbitem::next(record, pos);
  const i64 phases = tdbiii.phases;
  std::string phase = name + " " + type + " 1 1";
  i64 p = 0;
  tdbsph(phase, p, w_);
  // A phase that was not stored (already defined) keeps its constituents.
  if (error_pending() || tdbiii.phases == phases) return;
  if (with_species) {
    std::string species = constituent + " " + constituent;
    p = 0;
    tdbssp(species, p, w_);
    if (error_pending()) return;
  }
  std::string list = name + " :" + constituent + ":";
  p = 0;
  tdbsds(list, p, w_);
}

// Makes a phase with one sublattice for each element of the formula. If FE3C is split into FE 3
// and C 1, a phase P of type T is stored as \"P T    2 3.000 1.000\" with the constituents \"P
// :FE:C :\". A missing formula, or one that cannot be split, stores nothing.
void Scan::sublcompound_phase(std::string& record, i64 pos) {
  const std::string name = tdbitem::next(record, pos);
  const std::string type = tdbitem::next(record, pos);
  const std::string formula = to_upper(tdbitem::next(record, pos));
  if (formula == ";" || formula.empty()) return;
  std::vector<std::string> names;
  std::vector<double> factors;
  if (!tdbitem::formula_elements(formula, 10, names, factors)) return;
  const i64 m = static_cast<i64>(names.size());
  const i64 phases = tdbiii.phases;
  std::string phase = name + " " + type + " " + fmt_i(m, 4);
  for (i64 k = 0; k < m; ++k) phase += fmt_f(factors[static_cast<std::size_t>(k)], 6, 3);
  i64 p = 0;
  tdbsph(phase, p, w_);
  // An unchanged count means that the phase was not stored, and its existing constituents must not
  // be touched.
  if (error_pending() || tdbiii.phases == phases) return;
  std::string list = name + " :";
  for (i64 k = 0; k < m; ++k) list += fixed_width(names[static_cast<std::size_t>(k)], 2) + ":";
  p = 0;
  tdbsds(list, p, w_);
}

void Scan::zero_volume(std::string& record, i64 pos) {
  const std::string upper = to_upper(record);
  for (;;) {
    const std::string item = tdbitem::next(upper, pos, 2, " ", kTdbNameWidth + 1);
    if (lens(item) == 0) return;
    // Element names are looked up among the species as well. One character more than the item is
    // compared, up to the name width: 3 for an item of two characters, 24 for one of 24.
    const i64 species = ncompe(item, tdbnm2.data(), 1, tdbiii.species,
                               std::min<i64>(static_cast<i64>(item.size()) + 1, kTdbNameWidth), 0);
    // Names that are no species of the database add nothing to the list.
    if (species <= 0) continue;
    // Two words: the link to the next record and the species number. A name given twice gets two
    // records.
    const i64 rec = tdbitem::take(2, w_);
    if (rec == 0) return;
    w_[rec + tdbzerovolume::kSpecies] = species;
    tdb_append_to_zero_chain(tdbh::kZeroVolumeHead, rec, w_);
  }
}

// Only opens the file and pushes it on the stacks; run() then reads from it because unit() is the
// top of the stack. The main file is level 0, so up to 20 included files can be open at once.
void Scan::include(std::string& record, i64 pos) {
  const std::string name = tdbitem::next(record, pos, 1, ";", kFileNameWidth);
  if (level() >= kMaxIncludeLevel) {
    st2err(1000, "SGTBEG", "TOO MANY NESTED INCLUDE FILES " + name);
    return;
  }
  // The unit after the including file's, or the next one free above it.
  const i64 list_unit = sgteio.list();
  // The shared list unit is lent to next_file_unit() as its starting point and put back at once.
  sgteio.list() = unit() + 1;
  const i64 include_unit = next_file_unit();
  sgteio.list() = list_unit;
  mlopen(include_unit, name, "TDB", 5, 1, 0);
  // A file that cannot be opened is passed over: the error is cleared and the scan goes on behind
  // the INCLUDE record.
  if (error_pending()) {
    reserr();
    return;
  }
  unit_write_line(output_unit(), "INCLUDING FILE: " + name);
  // Pushed only after the file is open, so a failed INCLUDE leaves the stacks in step. The count
  // restarts so that messages refer to the included file.
  saved_lines_.push_back(tdblno.lines);
  tdblno.lines = 0;
  files_.push_back(name);
  units_.push_back(include_unit);
}

// Hands each line up to ENDCASE to the routine for TYPE_DEFINITION records. The lines are not
// looked up in the keyword table, so an INCLUDE among them is not followed. Returns false only
// with an error pending.
bool Scan::case_block(std::string& record, i64 pos) {
  const i64 kind = match(record, pos, {"ELEMENT", "SPECIES", "PHASE"});
  if (kind < 1 || kind > 3) return true;  // the following records are scanned as usual
  std::string line(static_cast<std::size_t>(kCaseRecordLength), ' ');
  // The kind itself, 1 to 3, is the character used as type code; it is a control character and not
  // the digit.
  const std::string prefix = std::string(" ") + static_cast<char>(kind) + " ";
  for (;;) {
    i64 end = 0;
    if (!read(line, end)) return false;
    // The end is not handled here but left to run(), which must close the file and, if it was an
    // included one, return to the outer file.
    if (end == -4) {
      pending_end_ = true;
      return true;
    }
    i64 p = 0;
    if (match(line, p, {"ENDCASE"}) == 1) return true;
    std::string text = prefix + line;
    p = 0;
    tdbstd(text, p, w_);
    if (error_pending()) return false;
  }
}

}  // namespace

// The tables are not emptied here; a caller that wants a fresh database has to call
// tdb_reset_tables() first.
ScanEnd tdb_scan_database(i64 unit, std::string_view file, std::string_view description,
                          bool user_file, Ws w) {
  Scan scan(unit, file, description, user_file, w);
  return scan.run();
}

}  // namespace vn
