#include "database/parameter_records.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "database/database_directory.hpp"
#include "database/database_monitor.hpp"
#include "database/database_opening.hpp"
#include "database/database_tables.hpp"
#include "database/outside_services.hpp"
#include "database/diffusion_records.hpp"
#include "database/mobility_parameters.hpp"
#include "database/random_files.hpp"
#include "database/record_reader.hpp"
#include "database/reference_list.hpp"
#include "database/system_entry.hpp"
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
#include "support/record_chain.hpp"
#include "support/run_modes.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

constexpr std::size_t kBufferSize = 10000;
constexpr i64 kMaxChainSteps = kTdbWorkSize;
// A file is read again while its passes define more functions; no database
// needs anywhere near this many.
constexpr i64 kMaxPasses = 1000;

i64 out() { return output_unit(); }

void line_out(std::string_view text) { unit_write_line(out(), text); }

std::string line_number(i64 n) { return fformat("(I6)", {n}).front(); }

// The first word of a record, upper case, and the position after it.
std::string first_word(std::string_view record, i64& pos) {
  std::size_t p = record.find_first_not_of(' ');
  if (p == std::string_view::npos) {
    pos = static_cast<i64>(record.size());
    return {};
  }
  const std::size_t end = std::min(record.find(' ', p), record.size());
  pos = static_cast<i64>(end);
  return to_upper(record.substr(p, end - p));
}

bool keyword_is(std::string_view word, std::string_view keyword) {
  if (word.empty() || word.size() > 12) return false;
  bool exact = false;
  return labbr(word, keyword, exact);
}

// The symbol of exactly this name (blank padded to a symbol name's 8
// characters); false when the data model has none. Names in database
// records are matched exactly: an abbreviating look-up would take a
// function GX for an already referenced GX1.
bool exact_symbol(std::string_view name, i64& index, Ws rez) {
  i64 rec = 0;
  return has_exact_name(fixed_width(to_upper(name), 8), rezh::kSymbolTable, index, rec, rez);
}

struct PassState {
  bool errors_seen = false;
  i64 missing = 0;
  std::string previous_phase;
  bool previous_flag = true;
  Ws diffusion;
};

void report_pending(PassState& s) {
  if (!error_pending()) return;
  i64 code = 0;
  sg1err(code);
  line_out(concat({"Error may be around line ", line_number(tdblno.lines)}));
  s.errors_seen = true;
  reserr();
}

// TABLE name text: entered unless a symbol of that name exists.
void table_record(std::string& record, i64 pos, Ws rez) {
  i64 p = pos;
  const std::string name = first_word(std::string_view(record).substr(static_cast<std::size_t>(p)), p);
  p += pos;
  if (name.empty()) return;
  i64 index = 0;
  if (exact_symbol(name.substr(0, std::min<std::size_t>(name.size(), 8)), index, rez)) return;
  i64 table = 0;
  gzrtbl(record, p, 1.0, table, rez);
  if (error_pending()) return;
  i64 status = 0;
  setb(4, &status);
  gzvrnw(fixed_width(name.substr(0, std::min<std::size_t>(name.size(), 8)), 8), status, 0.0,
         rezh::kSymbolTable, table, index, rez);
}

// FUNCTION name text: defined when the data model knows the name; returns
// whether it did. met holds the names of the FUNCTION records met so far in
// this pass: a second record of one name is not used, and the first
// function pass says so.
bool function_record(std::string& record, i64 pos, std::vector<std::string>& met,
                     bool first_function_pass, Ws rez) {
  i64 p = pos;
  std::string name = first_word(std::string_view(record).substr(static_cast<std::size_t>(p)), p);
  p += pos;
  name = name.substr(0, std::min<std::size_t>(name.size(), 9));
  std::replace(name.begin(), name.end(), '#', ' ');
  name = std::string(trim_blanks(name));
  if (name.empty()) return false;
  if (name.size() <= 3 && name[0] == 'V' && name.size() >= 2 &&
      std::isdigit(static_cast<unsigned char>(name[1])) &&
      std::isdigit(static_cast<unsigned char>(name.back()))) {
    line_out("*** WARNING, The database has functions");
    line_out(" like \"V<digit>\"");
    line_out(" Please rename as this can interfere with");
    line_out(" RURIDE variables");
  }
  const std::string key(trim_blanks(name.substr(0, std::min<std::size_t>(name.size(), 8))));
  i64 index = 0;
  if (!exact_symbol(key, index, rez)) return false;
  if (std::find(met.begin(), met.end(), key) != met.end()) {
    if (first_function_pass) {
      line_out(concat({" FUNCTION ", key, " defined again at line ", std::to_string(tdblno.lines),
                       "; the first definition is used"}));
    }
    return false;
  }
  met.push_back(key);
  // Function symbols hold values in J; a G parameter's own divisor scales
  // the symbols it refers to.
  gsamsy(index, record, p, TpDivisors{1.0, 1.0}, rez);
  return true;
}

// Whether the parameter's phase passes the list of phases entered.
bool phase_entered(std::string_view phase) {
  if (tdbbph.count < 1 || tdbbph.count >= TdbbphBlock::kMaxPhases) return true;
  const std::string_view p = trim_blanks(phase);
  for (i64 k = 1; k <= tdbbph.count; ++k) {
    const std::string_view e = trim_blanks(tdbbph.name[k]);
    const std::size_t n = std::min(p.size(), e.size());
    if (p.substr(0, n) == e.substr(0, n)) return true;
  }
  return false;
}

// The reference after the function (pos on the character after it).
i64 reference_of(const std::string& record, i64 pos) {
  std::size_t p = static_cast<std::size_t>(std::clamp<i64>(pos, 0, static_cast<i64>(record.size())));
  // The record buffer is mostly blank after its text: the walk stops where
  // the text ends.
  const std::size_t text_end = trim_blanks(record).size();
  while (p < text_end && record[p] == ' ') ++p;
  if (p >= text_end || record[p] == '!') return 0;
  std::size_t end = p;
  while (end < record.size() && record[end] != ' ' && record[end] != '!') ++end;
  std::string item = record.substr(p, end - p);
  const std::string upper = to_upper(item);
  auto number = [](std::string_view text, i64& value) {
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    i64 q = 0;
    getint(text, q, value);
    if (error_pending()) {
      reserr();
      return false;
    }
    return true;
  };
  i64 value = 0;
  if (number(upper, value)) return value;
  if (upper.starts_with("REF:")) return number(upper.substr(4), value) ? value : 0;
  item = item.substr(0, std::min<std::size_t>(item.size(), 10));
  const std::string key = to_upper(item);
  for (i64 k = 1; k <= nihad.count && k <= static_cast<i64>(nihad.code.size()); ++k) {
    if (to_upper(trim_blanks(nihad.code[static_cast<std::size_t>(k - 1)])) == key) return k;
  }
  line_out(concat({"Reference ", item, " missing", " close to line ", line_number(tdblno.lines)}));
  return 0;
}

// Whether the name is a species of the database, exactly.
bool database_species(std::string_view name) {
  const std::string key = to_upper(trim_blanks(name));
  if (key.empty()) return false;
  const i64 length = std::min<i64>(static_cast<i64>(key.size()) + 1, kTdbNameWidth);
  return ncompe(key, tdbnm2.data(), 1, tdbiii.species, length, 0) > 0;
}

// A mobility parameter that names a constituent or mobility species which is
// no species of the database is damaged: stored without it, the parameter
// would be a different one (the end member it names would count as 0). The
// first such name, or empty when every name is a species ("*" stands for
// all constituents of its sublattice).
std::string name_that_is_no_species(std::string_view species, i64 n,
                                    const std::vector<std::string>& names, i64 m,
                                    const std::vector<std::string>& inter) {
  std::string sp(trim_blanks(species));
  sp = sp.substr(0, sp.find('#'));
  if (!database_species(sp)) return sp;
  auto check = [](const std::vector<std::string>& list, i64 count) -> std::string {
    for (i64 k = 0; k < count && k < static_cast<i64>(list.size()); ++k) {
      const std::string name(trim_blanks(list[static_cast<std::size_t>(k)]));
      if (name == "*" || name.empty()) continue;
      if (!database_species(name)) return name;
    }
    return {};
  };
  std::string bad = check(names, n);
  if (bad.empty()) bad = check(inter, m);
  return bad;
}

// The error line of a mobility parameter whose phase (the name before "&"
// or "@") is no phase of the database.
void refuse_unknown_mobility_phase(const std::string& record, i64 pos, std::string_view phase,
                                   PassState& s) {
  const std::string field(trim_blanks(phase));
  const std::string mother = field.substr(0, field.find_first_of("&@"));
  const i64 length = std::min<i64>(static_cast<i64>(mother.size()), kTdbNameWidth);
  if (length > 0 && ncompe(std::string_view(mother).substr(0, static_cast<std::size_t>(length)),
                           tdbnm3.data(), 1, tdbiii.phases, length, 1) > 0) {
    return;
  }
  const std::size_t from = static_cast<std::size_t>(std::clamp<i64>(pos, 0, static_cast<i64>(record.size())));
  st1err(1000, "TDBPPA",
         concat({"NO SUCH PHASE IN MOBILITY PARAMETER", trim_blanks(record.substr(from))}));
  s.errors_seen = true;
  reserr();
}

// A mobility parameter: its shadow phase and the parameter stored there.
void mobility_record(const std::string& record, i64 pos, std::string& ident, std::string& phase,
                     i64 n, std::vector<std::string>& names, i64 m, std::vector<i64>& subl,
                     std::vector<std::string>& inter, i64 degree, PassState& s, Ws rez) {
  const std::string field(trim_blanks(phase));
  if (field == s.previous_phase && !s.previous_flag) return;
  s.previous_phase = field;
  s.previous_flag = true;
  const std::size_t amp = field.find('&');
  if (amp == std::string::npos) {
    const std::size_t from = static_cast<std::size_t>(std::clamp<i64>(pos, 0, static_cast<i64>(record.size())));
    st1err(1000, "TDBPPA", concat({"NO MOBILITY SPECIE GIVEN FOR ", trim_blanks(record.substr(from))}));
    reserr();
    return;
  }
  std::string mother = field.substr(0, amp);
  std::string species = field.substr(amp + 1);
  const std::size_t from = static_cast<std::size_t>(std::clamp<i64>(pos, 0, static_cast<i64>(record.size())));
  const std::string bad = name_that_is_no_species(species, n, names, m, inter);
  if (!bad.empty()) {
    const std::string text(trim_blanks(record.substr(from)));
    st1err(1000, "TDBPPA",
           concat({"NO SUCH SPECIES ", bad, " IN MOBILITY PARAMETER",
                   text.substr(0, std::min(text.find(')'), text.size()) + 1)}));
    line_out(concat({"  Error in parameter close to line ", line_number(tdblno.lines)}));
    s.errors_seen = true;
    reserr();
    return;
  }
  // The mother phase by its name in the database (the written name may
  // leave out the type letter), then exactly in the data model: a phase
  // that was not entered has its parameters passed over.
  const i64 length = std::min<i64>(static_cast<i64>(mother.size()), kTdbNameWidth);
  const i64 k = length > 0 ? ncompe(std::string_view(mother).substr(0, static_cast<std::size_t>(length)),
                                    tdbnm3.data(), 1, tdbiii.phases, length, 1)
                           : 0;
  if (k == 0) {
    refuse_unknown_mobility_phase(record, pos, field, s);
    return;
  }
  if (k < 0) {
    line_out(concat({"WARNING: Phase name in parameter ambiguous: ", mother}));
    return;
  }
  // The store of a parameter looks its phase up with abbreviations: the
  // phase must be in the data model by its exact name.
  if (entered_phase_index(k, rez) == 0) {
    s.previous_flag = false;
    return;
  }
  mother = rez_name_of_database_phase(k);
  tdbppm(record, ident, mother, species, rez, s.diffusion);
  if (error_pending()) {
    reserr();
    return;
  }
  std::string id = fixed_width(ident, 8);
  std::string shadow = fixed_width(mother, 24);
  dsphpd(record, id, shadow, n, names, m, subl, inter, degree, rez);
  // An error left by the store has been written with its record.
  if (error_pending()) s.errors_seen = true;
  reserr();
}

void parameter_record(std::string& record, i64 pos, PassState& s, Ws rez) {
  reserr();
  std::string ident;
  std::string phase;
  i64 n = 0;
  std::vector<std::string> names;
  i64 m = 0;
  std::vector<i64> subl;
  std::vector<std::string> inter;
  i64 degree = 0;
  std::size_t start = record.find_first_not_of(' ', static_cast<std::size_t>(pos));
  if (start == std::string::npos) return;
  if (to_upper(std::string_view(record).substr(start, 3)) == "VS(") {
    dmkvnm(record, rez, s.diffusion);
    if (error_pending()) s.errors_seen = true;
    reserr();
    return;
  }
  i64 p = static_cast<i64>(start) + 1;
  gsdpn(record, p, ident, phase, n, names, m, subl, inter, degree);
  if (error_pending()) return;
  const std::string uident = to_upper(trim_blanks(ident));
  const char first = uident.empty() ? ' ' : uident[0];
  const bool mobility = first == 'M' || first == 'O' || first == 'D';
  if (!phase_entered(phase)) {
    // A parameter of a phase that is not selected is passed over; one whose
    // phase the database does not have at all is a damaged record, and
    // dropping it unseen would leave the data it belongs to incomplete.
    if (mobility) refuse_unknown_mobility_phase(record, pos, phase, s);
    return;
  }
  if (mobility) {
    mobility_record(record, pos, ident, phase, n, names, m, subl, inter, degree, s, rez);
    return;
  }
  const std::string pname(trim_blanks(phase));
  const i64 length = std::min<i64>(static_cast<i64>(pname.size()), kTdbNameWidth);
  const i64 found = ncompe(pname.substr(0, static_cast<std::size_t>(length)), tdbnm3.data(), 1,
                           tdbiii.phases, length, 1);
  if (found <= 0) {
    line_out(concat({"WARNING: Phase name in parameter ambiguous: ", pname}));
    return;
  }
  if (pname == s.previous_phase && !s.previous_flag) return;
  const std::string rez_name = rez_name_of_database_phase(found);
  if (entered_phase_index(found, rez) == 0) {
    // Not entered, as when the store refuses a phase it does not hold.
    s.previous_phase = pname;
    s.previous_flag = false;
    return;
  }
  // The data model sorts the constituents of an interaction; the function
  // and the degree stay as written, the convention of the public databases.
  i64 result = 0;
  double values[2] = {1.0, 1.0};
  std::string id = fixed_width(ident, 8);
  std::string ph = fixed_width(rez_name, 24);
  gsphpd(3, result, values, id, ph, n, names, m, subl, inter, degree, rez);
  s.previous_phase = pname;
  s.previous_flag = true;
  if (error_pending()) {
    const i64 code = fel1.code;
    if ((code >= 1233 && code <= 1237) || code == 1239) {
      i64 c = 0;
      sg1err(c);
      line_out(record.substr(0, std::min<std::size_t>(record.size(), 80)));
      line_out(concat({"Error may have occured at line ", line_number(tdblno.lines)}));
      s.errors_seen = true;
    } else if (code == 1020) {
      s.previous_flag = false;
    }
    reserr();
    return;
  }
  if (result == 0) return;
  const i64 fw = std::abs(result);
  const i64 saved = rez[fw];
  if (result < 0) rez[fw] = 0;
  const std::size_t close = record.find(')', static_cast<std::size_t>(pos));
  if (close == std::string::npos) return;
  i64 at = static_cast<i64>(close) + 1;
  gzftpd(record, at, TpDivisors{values[0], values[1]}, fw, 0, rez);
  if (error_pending()) {
    i64 c = 0;
    sg1err(c);
    line_out(concat({"  Error in parameter close to line ", line_number(tdblno.lines)}));
    s.errors_seen = true;
    reserr();
    if (result < 0) rez[fw] = saved;
    return;
  }
  optionfb(fw, id, ph, n, names, m, subl, inter, degree, rez);
  if (error_pending()) {
    reserr();
    return;
  }
  i64 reference = reference_of(record, at);
  if (reference > 0) gzdref(reference, fw, rez);
  reserr();
}

// The next record of the file into buffer, after the messages pending from
// the last one, with its first word and the position behind it. False at
// the end of the file; a record that could not be read gives an empty word.
// The reader counts every line in tdblno itself; the lines of the record
// are counted apart.
bool next_record(i64 unit, std::string& buffer, PassState& s, std::string& word, i64& pos) {
  report_pending(s);
  i64 end = 0;
  i64 record_lines = 0;
  read_record_into_blanks(unit, buffer, record_lines, end, 0);
  if (end == -4) return false;
  pos = 0;
  word.clear();
  if (!error_pending()) word = first_word(buffer, pos);
  return true;
}

// One pass over an open file. first: PARAMETER and TABLE records;
// otherwise FUNCTION records. Returns the functions defined.
i64 one_pass(i64 unit, bool first, bool first_function_pass, PassState& s, Ws rez) {
  tdblno.lines = 0;
  std::vector<std::string> met;
  s.previous_phase.clear();
  s.previous_flag = true;
  std::string buffer(kBufferSize, ' ');
  i64 defined = 0;
  i64 pos = 0;
  std::string word;
  while (next_record(unit, buffer, s, word, pos)) {
    if (keyword_is(word, "PARAMETER")) {
      if (first) parameter_record(buffer, pos, s, rez);
    } else if (keyword_is(word, "TABLE")) {
      if (first) table_record(buffer, pos, rez);
    } else if (keyword_is(word, "FUNCTION")) {
      if (!first && function_record(buffer, pos, met, first_function_pass, rez)) ++defined;
    }
  }
  reserr();
  return defined;
}

void read_file(i64 unit, const std::string& path, PassState& s, Ws rez) {
  mlopen(unit, path, "TDB", 5, 1, 0);
  if (error_pending()) {
    reserr();
    return;
  }
  // Every file gets its own first pass for its parameters and tables.
  i64 counter = -1;
  for (i64 passes = 0; passes < kMaxPasses; ++passes) {
    const i64 defined = one_pass(unit, counter == -1, passes == 1, s, rez);
    const bool again = counter == -1 || defined > counter;
    if (!again) break;
    counter = counter == -1 ? 0 : defined;
    unit_close(unit);
    mlopen(unit, path, "TDB", 5, 1, 0);
    if (error_pending()) {
      reserr();
      return;
    }
  }
  unit_close(unit);
}

// The database file when no phase of the retrieval had it read: its
// mobility parameters of phases that the database does not define (a file
// of mobility records alone) are reported, each with its record, instead
// of being passed over unseen.
void report_unread_mobility_parameters(i64 unit, const std::string& path, PassState& s) {
  mlopen(unit, path, "TDB", 5, 1, 0);
  if (error_pending()) {
    reserr();
    return;
  }
  tdblno.lines = 0;
  std::string buffer(kBufferSize, ' ');
  i64 pos = 0;
  std::string word;
  while (next_record(unit, buffer, s, word, pos)) {
    if (!keyword_is(word, "PARAMETER")) continue;
    const std::size_t start = buffer.find_first_not_of(' ', static_cast<std::size_t>(pos));
    if (start == std::string::npos) continue;
    const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(buffer[start])));
    if (first != 'M' && first != 'O' && first != 'D') continue;
    std::string ident;
    std::string phase;
    i64 n = 0;
    std::vector<std::string> names;
    i64 m = 0;
    std::vector<i64> subl;
    std::vector<std::string> inter;
    i64 degree = 0;
    i64 p = static_cast<i64>(start) + 1;
    gsdpn(buffer, p, ident, phase, n, names, m, subl, inter, degree);
    if (error_pending()) continue;
    refuse_unknown_mobility_phase(buffer, pos, phase, s);
  }
  reserr();
  unit_close(unit);
}

void closing_warnings(const PassState& s) {
  if (s.errors_seen) {
    line_out(" *** WARNING: There were errors reading from database!");
    line_out(" Correct these before continuing");
    unit_flush(out());
    line_out(" Some of the data in the database has not been read correctly.");
    line_out(" If you edited the database yourself correct it, otherwise");
    line_out(" contact the database manager.  Results may be wrong if you continue.");
    unit_flush(out());
    line_out(" *** WARNING: Results may be wrong *** ");
    unit_flush(out());
    if (is_vndll()) {
      apitdb.code = 1000;
      apitdb.message = fixed_width("There were errors reading from database", 232);
      apitdb.routine = fixed_width("TDBPPA", 6);
    }
  }
  const std::pair<i64, const char*> bits[] = {
      {missing_data::kUnary, "UNARY G0 PARAMETERS ARE MISSING"},
      {missing_data::kLiquid, "LIQUID G0 PARAMETERS ARE MISSING"},
      {missing_data::kGas, "GAS G0 PARAMETERS ARE MISSING"},
      {missing_data::kBinary, "BINARY L0 PARAMETERS ARE MISSING"}};
  for (const auto& [b, text] : bits) {
    i64 word = s.missing;
    if (testb(b, &word)) line_out(text);
  }
  unit_flush(out());
}

}  // namespace

void tdbcrd(i64 kind, Ws rez, i64& missing) {
  Ws t = tdbwrk.ws();
  const i64 unit = sgteio.list() + 1;
  for (const i64 rec : chain_at_most(t, t[tdbh::kRandomFileHead], kMaxChainSteps)) {
    const std::string text = loadc(t[rec + tdbtext::kLength], t.at(rec + tdbtext::kText));
    i64 p = 0;
    i64 k = 0;
    getint(text, p, k);
    if (error_pending()) {
      reserr();
      continue;
    }
    if (k != kind) continue;
    if (kind < -1 || kind > 2) {
      line_out(" ILLEGAL RANDOMFILE TYPE");
      st2err(1000, "TDBCRD", "ILLEGAL RANDOMFILE TYPE");
      return;
    }
    // The file name keeps its case.
    const std::size_t from = text.find_first_not_of(' ', static_cast<std::size_t>(std::max<i64>(p, 0)));
    if (from == std::string::npos) continue;
    const std::string name = text.substr(from, text.find(' ', from) - from);
    tdb_open_random_file(unit, find_dependent_file(name));
    if (error_pending()) {
      reserr();
      return;
    }
    std::string entry;
    if (kind == 0 || kind == 2) {
      i64 phase = 0;
      i64 flag = 0;
      for (i64 walk = 0; walk < kMaxChainSteps; ++walk) {
        i64 chain = 0;
        std::string pname(80, ' ');
        i64 length = 0;
        if (kind == 0) gsrqpn(phase, flag, chain, pname, length, rez);
        else gsrqin(phase, flag, chain, pname, length, 0, rez);
        if (error_pending()) {
          reserr();
          break;
        }
        // The name without its leading blank.
        std::string key(trim_blanks(pname.substr(0, static_cast<std::size_t>(std::max<i64>(length, 0)))));
        key.erase(0, std::min(key.size(), key.find_first_not_of(' ')));
        if (tdbbtr(unit, key, 0, entry) == 0) {
          const std::size_t close = entry.find(')');
          i64 at = close == std::string::npos ? 0 : static_cast<i64>(close) + 1;
          i64 degree = 0;
          if (kind == 2) {
            getint(entry, at, degree);
            if (error_pending() || degree < 0 || degree > 9) {
              reserr();
              line_out(concat({"ILLEGAL PARAMETER DEGREE", entry}));
              continue;
            }
          }
          gzcpr(degree, chain, rez);
          const double r = rus(rez);
          for (i64 d = 0; d <= degree; ++d) gzftpd(entry, at, TpDivisors{r, r}, chain + d, 0, rez);
          i64 reference = 0;
          getint(entry, at, reference);
          if (!error_pending() && reference > 0) gzdref(reference, chain, rez);
          reserr();
        } else {
          gzcpr(-1, chain, rez);
          reserr();
          if (kind == 0) {
            setb(missing_data::kUnary, &missing);
            if (key.find("(LIQUID,") != std::string::npos) setb(missing_data::kLiquid, &missing);
            if (key.find("(GAS,") != std::string::npos) setb(missing_data::kGas, &missing);
          } else {
            setb(missing_data::kBinary, &missing);
          }
          line_out(concat({"Missing parameter: ", key}));
        }
      }
    } else {
      i64 index = 0;
      std::string sname(8, ' ');
      for (i64 walk = 0; walk < kMaxChainSteps; ++walk) {
        gsgusy(sname, index, rez);
        if (error_pending()) {
          reserr();
          break;
        }
        const std::string symbol(trim_blanks(sname));
        i64 at = 0;
        if (kind == 1) {
          if (tdbbtr(unit, concat({" ", std::string_view(symbol).substr(0, 7)}), 0, entry) != 0) continue;
          at = static_cast<i64>(std::min(entry.size(), symbol.size() + 1));
          gsamsy(index, entry, at, TpDivisors{1.0, 1.0}, rez);
        } else {
          const std::size_t tpos = symbol.find('T', 1);
          i64 number = 0;
          i64 q0 = 0;
          getint(symbol.substr(1, tpos == std::string::npos ? std::string::npos : tpos - 1), q0, number);
          if (error_pending()) {
            reserr();
            continue;
          }
          // An entry that is there but does not begin with F is refused.
          if (tdb_read_numbered_entry(unit, number, entry) != 0 && lens(entry) == 0) continue;
          const std::size_t first = entry.find_first_not_of(' ');
          if (first == std::string::npos || std::toupper(static_cast<unsigned char>(entry[first])) != 'F') {
            line_out(concat({entry, " ILLEGAL RANDOM CODE"}));
            unit_close(unit);
            st2err(1000, "TDBCRD", "ILLEGAL RANDOM CODE");
            return;
          }
          at = static_cast<i64>(first) + 1;
          gsamsy(index, entry, at, TpDivisors{1.0, 1.0}, rez);
        }
        reserr();
      }
    }
    unit_close(unit);
    reserr();
  }
}

void tdbppa(const std::vector<i64>& markers, Ws rez, Ws diffusion, Ws rova3) {
  const i64 unit = sgteio.list();
  sgteio.list() += 2;
  PassState s;
  s.diffusion = diffusion;
  tdbcrd(0, rez, s.missing);
  report_pending(s);
  tdbcrd(2, rez, s.missing);
  report_pending(s);
  Ws t = tdbwrk.ws();
  const std::string database_file(trim_blanks(find_dependent_file(trim_blanks(tdb001.file))));
  bool database_file_read = false;
  i64 rec = t[tdbh::kFileTypeHead];
  for (std::size_t k = 0; rec > 0 && k < static_cast<std::size_t>(kMaxChainSteps); ++k, rec = t[rec]) {
    if (k >= markers.size() || markers[k] == 0) continue;
    const std::string path(trim_blanks(loadc(t[rec + tdbfile::kPathLength], t.at(rec + tdbfile::kPath))));
    if (path == database_file) database_file_read = true;
    read_file(unit, path, s, rez);
  }
  if (!database_file_read && !database_file.empty()) {
    report_unread_mobility_parameters(unit, database_file, s);
  }
  write_list(out(), {"FUNCTIONS ...."});
  unit_flush(out());
  tdbcrd(1, rez, s.missing);
  report_pending(s);
  tdbcrd(-1, rez, s.missing);
  report_pending(s);
  reserr();
  i64 index = 0;
  std::string name(8, ' ');
  for (i64 walk = 0; walk < kMaxChainSteps; ++walk) {
    gsgusy(name, index, rez);
    if (error_pending()) break;
    line_out(concat({std::string(trim_blanks(name)), " UNDEFINED SYMBOL"}));
    s.errors_seen = true;
  }
  reserr();
  closing_warnings(s);
  reserr();
  // An error of the mobility data is reported; the retrieval goes on.
  auto report = [] {
    i64 code = 0;
    sg1err(code);
    reserr();
  };
  tdbmup(rez);
  report();
  tdbdfc(rez, diffusion, rova3);
  report();
  tdbctm(rez, diffusion);
  report();
  sgteio.list() -= 2;
}

}  // namespace vn
