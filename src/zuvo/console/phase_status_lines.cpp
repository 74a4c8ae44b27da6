// Phase statuses by ready-made CHANGE_STATUS command lines handed to the
// ROVA-3 one-line command entry; the ROVA-3 workspace itself is never
// touched here.
#include "zuvo/console/phase_status_lines.hpp"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "rez/data/data.hpp"
#include "rez/data/index_tables.hpp"
#include "rez/data/phases.hpp"
#include "support/packed_text.hpp"
#include "support/reused_text.hpp"
#include "support/support.hpp"
#include "zuvo/console/rova3_monitor.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {
namespace {

constexpr i64 kNameField = 24;
// The packed name of a phase record: kNameField characters, 8 a word.
constexpr i64 kNameWords = kNameField / 8;

// Status words of codes 1 to 4.
std::string_view status_word(i64 status) {
  switch (status) {
    case 1: return "FIX";
    case 2: return "DORMANT";
    case 3: return "ENTERED";
    case 4: return "SUSPEND";
    default: return "";
  }
}

// The name text of a phase and set as the line takes it, with what the
// name was built from: the phase record, its packed name, its number of
// composition sets. The output name reads nothing else when neither
// ordering-label bit is set (a label follows the constitution, so such a
// phase is never kept); with all of these unchanged the name built again
// is this text.
struct KeptPhaseName {
  i64 phase = 0;
  i64 set = 0;
  i64 rec = 0;
  std::array<i64, kNameWords> name{};
  i64 sets = 0;
  std::string text;
};

std::vector<KeptPhaseName>& kept_phase_names() {
  static std::vector<KeptPhaseName> kept;
  return kept;
}

bool labelled(i64 rec, Ws rez) {
  return testb(phase_bit::kFccOrderLabel, rez.at(rec + phw::kBits)) ||
         testb(phase_bit::kBccOrderLabel, rez.at(rec + phw::kBits));
}

// The phase record as the name writer finds it: 0 with the look-up's error
// set when the index has none.
i64 phase_record(i64 phase, Ws rez) {
  i64 rec = 0;
  ixind(phase, rezh::kPhaseTable, rec, rez);
  return error_pending() ? 0 : rec;
}

bool same_record(const KeptPhaseName& k, i64 rec, Ws rez) {
  if (k.rec != rec || k.sets != rez[rec + phw::kSets] || labelled(rec, rez)) return false;
  for (i64 i = 0; i < kNameWords; ++i) {
    if (k.name[static_cast<std::size_t>(i)] != rez[rec + phw::kName + i]) return false;
  }
  return true;
}

// The name of the phase and set as qphasw writes it into a field of
// kNameField characters, without blanks. A name kept from an earlier line
// is taken when its record is unchanged; the phase is looked up as the
// writer looks it up, and a failed look-up leaves the name empty as the
// writer leaves its field.
void append_phase_name(std::string& line, i64 phase, i64 set, Ws rova3, Ws rez) {
  std::vector<KeptPhaseName>& kept = kept_phase_names();
  KeptPhaseName* known = nullptr;
  if (!error_pending()) {
    for (KeptPhaseName& k : kept) {
      if (k.phase == phase && k.set == set) known = &k;
    }
  }
  if (known != nullptr) {
    const i64 rec = phase_record(phase, rez);
    if (rec == 0) return;
    if (same_record(*known, rec, rez)) {
      line.append(known->text);
      return;
    }
  }
  const bool keep = !error_pending();
  ReusedText name(kNameField);
  std::string& field = name.text();
  i64 pos = 1;
  qphasw(phase, set, field, pos, rova3, rez);
  const std::string_view text = trim_blanks(field);
  line.append(text);
  if (!keep || error_pending()) return;
  const i64 rec = phase_record(phase, rez);
  if (rec == 0 || labelled(rec, rez)) return;
  if (known == nullptr) known = &kept.emplace_back();
  known->phase = phase;
  known->set = set;
  known->rec = rec;
  for (i64 i = 0; i < kNameWords; ++i) {
    known->name[static_cast<std::size_t>(i)] = rez[rec + phw::kName + i];
  }
  known->sets = rez[rec + phw::kSets];
  known->text.assign(text);
}

// "CHANGE_STATUS PHASE ", the phase name ("*" for all phases), "=" and the
// status word, as the start of line.
void put_line_head(std::string& line, i64 phase, i64 set, i64 status, Ws rova3, Ws rez) {
  line.assign(concat({rova3_command::kChangeStatus, " PHASE "}));
  if (phase >= 0) {
    append_phase_name(line, ordered_phase_of(phase, rez), set, rova3, rez);
  } else {
    line.append("*");
  }
  line.append("=").append(status_word(status));
}

// The line is handed in without blank padding: every line built here ends
// in ";!", and the entry reads nothing behind its "!".
void run(std::string& line, Ws rova3, Ws store, Ws rez) {
  i64 pos = 0;
  qequic(line, pos, rova3, store, rez, static_cast<i64>(line.size()));
}

// Only codes 1 to 4 have a status word; any other is refused before a
// line is built.
bool known_status(i64 status, std::string_view routine) {
  if (!status_word(status).empty()) return true;
  st2err(1000, routine, "ILLEGAL PHASE STATUS CODE");
  return false;
}

}  // namespace

void dsetst(i64 phase, i64 set, i64 status, Ws rova3, Ws store, Ws rez) {
  if (!known_status(status, "DSETST")) return;
  ReusedText text(0);
  std::string& line = text.text();
  put_line_head(line, phase, set, status, rova3, rez);
  line += (status == 1 || status == 3) ? " 1,,,,;!" : ",,,,;!";
  run(line, rova3, store, rez);
}

void dsphst(i64 phase, i64 set, i64 status, double amount, Ws rova3, Ws store, Ws rez) {
  if (!known_status(status, "DSPHST")) return;
  ReusedText text(0);
  std::string& line = text.text();
  put_line_head(line, phase, set, status, rova3, rez);
  if (status == 1 || status == 3) {
    // One blank, the amount in compact form of up to 12 digits, one blank.
    std::string number(40, ' ');
    i64 pos = 1;
    qrealw(0, amount, 12, number, pos);
    line.append(" ").append(trim_blanks(number)).append(" ,,,,,,,,,;!");
  } else {
    line += ",,,,;!";
  }
  run(line, rova3, store, rez);
}

}  // namespace vn
