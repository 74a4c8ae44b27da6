/*
 * Sets the point from which an equilibrium iteration starts: values of free temperature and
 * pressure, which phases are stable, and the site fractions of each phase. qstart leads the
 * dialogue and either hands over to bqtstv, which gives phases default constitutions and enters
 * the best-scored ones, or asks phase by phase through bqmajc and ask_fractions. Fractions are
 * worked out in a PhaseStructure and reach the Gibbs energy system and the phase record only
 * through hand_over. qsetst sets single values without a dialogue, and qbstrt runs qstart on a
 * prepared answer line. Failures travel as the pending error, which is tested after nearly every
 * call before its result is used.
 */
#include "zuvo/equilibrium/start_values.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "bridge/bridge.hpp"
#include "zuvo/equilibrium/listed_phase_names.hpp"
#include "zuvo/equilibrium/run_mode_entries.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/degrees_of_freedom.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "rez/data/phase_set_names.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/state_variables.hpp"
#include "zuvo/equilibrium/text_writers.hpp"

namespace vn {

namespace {

constexpr double kMajor = 0.99;
// This is 1.0 - 0.99 as double arithmetic gives it, which is not the same double as 0.01.
constexpr double kMinorShare = 0.010000000000000009;
// Ratio between successive fractions, so that constituents treated alike still get slightly
// different values.
constexpr double kNextMajor = 0.9999;
constexpr double kStableAmount = 0.01;
constexpr i64 kPoorScore = -100;
constexpr i64 kMarkedScore = 1000;
// Lies below the -200 that the two deductions in bqmajc can add up to, so the first phase scored
// takes first place in bqtstv.
constexpr i64 kNoScore = -1000;
constexpr std::size_t kItemLength = 10;
constexpr i64 kMaxAsks = 100;
constexpr i64 kCodeT = 1;
constexpr i64 kCodeP = 2;
constexpr i64 kCodeY = 10;
constexpr i64 kCodeNP = 141;
// The factor of the constitution rules: named majors end at
// 0.99 * 0.99 / 1.01 whatever the phase's place in the data.
constexpr double kRuleFactor = 1.0;

// The previous answer to the majors question.
std::string& previous_majors() {
  // Shared by all phases and calls for the life of the program: the answer given for one phase is
  // the default offered for the next.
  static std::string answer;
  return answer;
}

// Modes of 1 and below, negative ones included, write nothing.
void message(i64 mode, std::string_view text) {
  if (mode > 1) write_list(output_unit(), {text});
}

std::string name_of(i64 code, const i64* indices, Ws w, Ws g) {
  std::string t(80, ' ');
  i64 pos = 1;
  qvariw(t, pos, code, indices, w, g);
  return std::string(trim_blanks(t));
}

bool yes(const std::string& answer) {
  return !answer.empty() && (answer[0] == 'Y' || answer[0] == 'y');
}

// Start of each sublattice in the structure's lists.
std::vector<std::size_t> sublattice_starts(const PhaseStructure& s) {
  std::vector<std::size_t> first;
  std::size_t k = 0;
  for (i64 l = 0; l < s.nsub; ++l) {
    first.push_back(k);
    k += static_cast<std::size_t>(s.counts[static_cast<std::size_t>(l)]);
  }
  // The closing entry is the total count, so sublattice l spans first[l] up to but not including
  // first[l + 1], also for the last one. Counts 2, 1, 3 give 0, 2, 3, 6.
  first.push_back(k);
  return first;
}

// Whether the constituent at place k (from 0) counts in the equilibrium.
bool entered(const PhaseStructure& s, std::size_t k, i64 eq, i64 loc, Ws w) {
  return newqspent(s.species[k], eq, static_cast<i64>(k) + 1, loc, w);
}

// The constitution rules for the marks y (1 named major, -1 to be set,
// 0 not entered).
void constitution_rules(const PhaseStructure& s, std::vector<double>& y, Ws g) {
  const std::vector<std::size_t> first = sublattice_starts(s);
  const double p = kRuleFactor;
  for (i64 l = 0; l < s.nsub; ++l) {
    const std::size_t a = first[static_cast<std::size_t>(l)];
    const std::size_t b = first[static_cast<std::size_t>(l) + 1];
    const double c = static_cast<double>(b - a);
    // With p = 1 this is 0.99 / 1.01 = 0.980198. The first named major then gets 0.99 * 0.980198 =
    // 0.970396 and the second 0.9999 of that, 0.970299.
    double h = kMajor * p / (p + 0.01);
    if (b - a == 1) {
      y[a] = 1.0;
      continue;
    }
    // The majors are counted before the loop below overwrites their marks of exactly 1.0 with
    // fractions.
    const double m = static_cast<double>(std::count(y.begin() + static_cast<std::ptrdiff_t>(a),
                                                    y.begin() + static_cast<std::ptrdiff_t>(b), 1.0));
    if (m >= 1.0) {
      for (std::size_t k = a; k < b; ++k) {
        if (y[k] == 1.0) {
          y[k] = kMajor * h;
          h *= kNextMajor;
        } else if (y[k] < 0.0) {
          // With three constituents and one major, each other entered one gets 0.01 / (1 + 3 - 1)
          // = 0.00333.
          y[k] = kMinorShare / (p + c - m);
        }
      }
      continue;
    }
    // Nothing is named on this sublattice, though another one has a major. Three entered
    // constituents without a vacancy get 0.326733, 0.326700 and 0.326667.
    h /= c;
    for (std::size_t k = a; k < b; ++k) {
      if (y[k] < 0.0 && gstssp(species_bit::kVacancy, s.species[k], g)) {
        // An entered vacancy takes 0.99 and turns positive, so the next loop passes over it; the
        // others start from 0.01 / (c - 1), for example 0.005 each side of three constituents.
        y[k] = kMajor;
        h = kMinorShare / (c - 1.0);
      }
    }
    for (std::size_t k = a; k < b; ++k) {
      if (y[k] < 0.0) y[k] = h;
      // The factor falls at each place, also at those not filled, so a fraction depends on the
      // constituent's position in the sublattice.
      h *= kNextMajor;
    }
  }
}

// Hands the structure's fractions to REZ and to the phase record, if any.
void hand_over(i64 phase, i64 set, PhaseStructure& s, i64 loc, Ws w, Ws g) {
  i64 k = set;
  gspyf(phase, k, s.fractions.data(), g);
  // A phase without a record in this equilibrium has its constitution set in the Gibbs energy
  // system only.
  if (error_pending() || loc == 0) return;
  qtrany(loc, w, g);
}

i64 record_of(i64 phase, i64 set, i64 eq, Ws w) {
  i64 loc = 0;
  qffindeq(loc, phase, set, eq, w);
  // A phase without a record is an ordinary case here: the pending error is cleared and callers
  // must handle 0.
  if (loc == 0) reserr();
  return loc;
}

// The dialogue of the site fractions, shared by qstart and dqmajc: a second
// failed answer ends it with the error set.
void ask_fractions(std::string& line, i64& pos, i64 phase, i64 set, PhaseStructure& s, i64 eq,
                   Ws w, Ws g) {
  const double floor = loadr(r3h::kSmallestFraction, w);
  const i64 loc = record_of(phase, set, eq, w);
  const std::vector<std::size_t> first = sublattice_starts(s);
  for (i64 l = 0; l < s.nsub; ++l) {
    const std::size_t a = first[static_cast<std::size_t>(l)];
    const std::size_t b = first[static_cast<std::size_t>(l) + 1];
    if (b - a == 1) {
      s.fractions[a] = 1.0;
      continue;
    }
    double rest = 1.0;
    // b lies outside the sublattice and means that no answer has failed yet.
    std::size_t noted = b;
    for (std::size_t k = a; k < b; ++k) {
      if (!entered(s, k, eq, loc, w)) continue;
      const i64 indices[4] = {phase, set, l + 1, s.species[k]};
      const std::string prompt = name_of(kCodeY, indices, w, g);
      if (error_pending()) return;
      double answer = 0.0;
      gparrd(prompt, line, pos, answer, s.fractions[k], filhlp);
      if (error_pending()) {
        // The first failed answer marks the constituent that takes what the others leave; a second
        // one returns with the error pending, and the callers then skip hand_over. If the first of
        // three fails and the others are 0.2 and 0.3, the first gets 0.5.
        if (noted != b) return;
        reserr();
        noted = k;
        continue;
      }
      answer = std::max(answer, 0.0);
      // An answer can't take more than is left: 0.7 followed by 0.6 gives 0.7 and 0.3. The
      // smallest site fraction still applies, so an answer of 0 is stored as that floor while rest
      // is reduced by the answer itself.
      s.fractions[k] = std::max(floor, std::min(rest, answer));
      rest -= std::min(rest, answer);
    }
    if (noted != b) s.fractions[noted] = std::max(floor, rest);
  }
}

}  // namespace

// Scores the phase for bqtstv and asks for its major constituents. On return flag 0 means that s
// holds the constitution to use, and -1 that the caller may still ask for the single fractions.
// The score is complete before the first question, so it doesn't depend on the answer.
void bqmajc(std::string& line, i64& pos, i64 phase, i64 set, PhaseStructure& s, i64& flag,
            i64 eq, i64& score, Ws w, Ws g) {
  flag = 0;
  score = 0;
  if (!load_phase_structure(phase, set, false, s, g)) return;
  i64 vacancy = 0;
  gsspa("VA", vacancy, g);
  if (error_pending()) {
    reserr();
    vacancy = 0;
  }
  const i64 loc = record_of(phase, set, eq, w);
  const std::vector<std::size_t> first = sublattice_starts(s);
  std::vector<double> y(s.fractions.size(), 0.0);
  bool all_single = true;
  bool lone_not_vacancy = false;
  i64 with_vacancy = 0;
  for (i64 l = 0; l < s.nsub; ++l) {
    const std::size_t a = first[static_cast<std::size_t>(l)];
    const std::size_t b = first[static_cast<std::size_t>(l) + 1];
    if (b - a != 1) all_single = false;
    if (b - a == 1 && s.species[a] != vacancy) lone_not_vacancy = true;
    bool vacancy_here = false;
    for (std::size_t k = a; k < b; ++k) {
      const bool in = entered(s, k, eq, loc, w);
      // Marks: -1 is entered and still to be set, 0 is not entered; a name in the answer turns -1
      // into 1.
      y[k] = in ? -1.0 : 0.0;
      if (in && vacancy != 0 && s.species[k] == vacancy) vacancy_here = true;
    }
    if (vacancy_here) ++with_vacancy;
  }
  if (lone_not_vacancy) score += kPoorScore;
  // Deducts when two or more sublattices lack an entered vacancy.
  if (with_vacancy + 1 < s.nsub) score += kPoorScore;
  double marked = 0.0;
  gzphig(phase, set, marked, g);
  // The mark replaces the deductions made so far; only the size term below is still added.
  if (marked == static_cast<double>(kMarkedScore)) score = kMarkedScore;
  // Adds the constituents beyond one per sublattice. Counts 2 and 1 with a lone vacancy score 1;
  // with another lone constituent both deductions apply and the score is -199.
  score += static_cast<i64>(s.fractions.size()) - s.nsub;
  if (all_single) {
    // There is nothing to choose, so the line isn't read; ask_fractions then sets every fraction
    // to 1 without a question.
    flag = -1;
    return;
  }

  bool named = false;
  for (i64 asks = 0; asks < kMaxAsks; ++asks) {
    std::string answer(80, ' ');
    std::string& previous = previous_majors();
    gparcd("Major constituent(s) ", line, pos, 4, answer, previous, filhlp);
    if (error_pending()) return;
    capson(answer);
    previous = std::string(trim_blanks(answer));
    if (previous == "NONE") previous.clear();
    bool ask_again = false;
    std::size_t at = 0;
    for (;;) {
      // Blanks and commas separate the constituents: "* ,,," and "*,,,"
      // both choose the default constitution.
      const std::size_t from = answer.find_first_not_of(" ,", at);
      const std::size_t to =
          from == std::string::npos ? answer.size() : answer.find_first_of(" ,", from);
      const std::string item =
          from == std::string::npos ? std::string() : answer.substr(from, to - from);
      at = to;
      const std::string key = item.substr(0, kItemLength);
      if (key == "*" || key == "DEFAULT") {
        for (double& v : y) {
          // gsmjyf is given -2 for constituents that are not entered, in place of the 0 used here.
          if (v == 0.0) v = -2.0;
        }
        i64 k = set;
        bool done = false;
        gsmjyf(phase, k, y.data(), done, g);
        if (error_pending()) return;
        load_phase_structure(phase, set, false, s, g);
        flag = 0;
        return;
      }
      // The end of the answer arrives as an empty key, so this branch also closes a list of names.
      // With no name given, "$" keeps the loaded constitution, while the other forms lead on to
      // the fractions.
      if (key.empty() || key == "NONE" || key == "$" || key == "SAME") {
        if (named) {
          constitution_rules(s, y, g);
          s.fractions = y;
          flag = 0;
          return;
        }
        load_phase_structure(phase, set, false, s, g);
        flag = key == "$" ? 0 : -1;
        return;
      }
      i64 species = 0;
      gsspa(key, species, g);
      if (error_pending()) {
        reserr();
        write_list(error_unit(), {concat({"No such species \"", key, "\""})});
        ask_again = true;
        break;
      }
      bool found = false;
      // A species present on several sublattices becomes a major on each of them where it is
      // entered.
      for (std::size_t k = 0; k < y.size(); ++k) {
        if (s.species[k] == species && y[k] != 0.0) {
          y[k] = 1.0;
          found = true;
        }
      }
      if (found) {
        named = true;
      } else {
        write_list(error_unit(), {"No such constituent"});
      }
    }
    if (!ask_again) break;
    // A handed-in line gives one answer: a rejected one ends the question.
    if (answers_from_line_only()) break;
  }
  st2err(1616, "BQMAJC", "SYNTAX ERROR");
}

void dqmajc(std::string& line, i64& pos, i64 phase, i64 set, PhaseStructure& s, i64 eq, Ws w,
            Ws g) {
  ask_fractions(line, pos, phase, set, s, eq, w, g);
}

void cqmajc(std::string& line, i64& pos, Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  std::string answer(60, ' ');
  gparcd("Phase name: ", line, pos, 1, answer, "", filhlp);
  if (error_pending()) return;
  capson(answer);
  std::string name(trim_blanks(answer));
  i64 set = 1;
  if (const std::size_t hash = name.find('#'); hash != std::string::npos) {
    // "NAME#2" selects set 2; a missing, zero or unreadable number gives set 1.
    set = std::max<i64>(1, std::atoll(name.c_str() + hash + 1));
    name.erase(hash);
  }
  i64 phase = 0;
  listed_phase(name, phase, g);
  if (error_pending()) return;
  if (pos < 0 || pos >= lens(line)) {
    // Nothing more on the line: the majors question keeps the constitution.
    // The line keeps at least its length, which the caller's buffer has.
    const std::string extended = concat({trim_blanks(line), " NONE "});
    line = fixed_width(extended, std::max(line.size(), extended.size()));
    pos = lens(line) - 5;
  }
  PhaseStructure s;
  i64 flag = 0;
  i64 score = 0;
  bqmajc(line, pos, phase, set, s, flag, eq, score, w, g);
  if (error_pending()) return;
  // NONE without a named major comes back as -1, so the fractions are asked for with the present
  // ones as defaults.
  if (flag == -1) {
    dqmajc(line, pos, phase, set, s, eq, w, g);
    if (error_pending()) return;
  }
  hand_over(phase, set, s, record_of(phase, set, eq, w), w, g);
}

void bqtstv(std::string& /*line*/, i64& /*pos*/, i64 eq, i64 mode, Ws w, Ws g) {
  for (const i64 p : chain(w, w[eq + eqw::kPhases])) {
    if (w[p + zpw::kStatus] == 1 && loadr(p + zpw::kAmount, w) > 0.0) {
      message(mode, "Old start values kept");
      return;
    }
  }
  if (std::abs(mode) <= 1) {
    iqfri(w);
    if (error_pending()) return;
    i64 fixed = 0;
    for (const i64 p : chain(w, w[eq + eqw::kPhases])) {
      if (w[p + zpw::kStatus] == 2) ++fixed;
    }
    // The fixed phases already fill the places the conditions leave: with 3 free potentials and 2
    // potential conditions, one fixed phase is enough.
    if (fixed > 0 && fixed >= qkod.free_potentials - qkod.potential_conditions) {
      message(mode, "Old start values kept");
      return;
    }
  }
  message(mode, "Automatic start values will be set");
  i64 best = 0;
  i64 second = 0;
  i64 best_score = kNoScore;
  i64 second_score = kNoScore;
  for (const i64 p : chain(w, w[eq + eqw::kPhases])) {
    if (w[p + zpw::kStatus] <= -3) continue;
    std::string answers = " * ";
    i64 at = 0;
    PhaseStructure s;
    i64 flag = 0;
    i64 score = 0;
    const i64 phase = w[p + zpw::kPhase];
    const i64 set = w[p + zpw::kSet];
    bqmajc(answers, at, phase, set, s, flag, eq, score, w, g);
    if (error_pending()) return;
    hand_over(phase, set, s, p, w, g);
    if (error_pending()) return;
    if (score > best_score) {
      // The former best moves down to second place. Scores 3, 5, 4 end with 5 as best and 4 as
      // second.
      if (best != 0) {
        second = best;
        second_score = best_score;
      }
      best = p;
      best_score = score;
    } else if (score > second_score || score == 100) {
      second = p;
      second_score = score;
    }
  }
  // Needed again because modes beyond 1 in size skip the earlier call, and the choice below reads
  // qkod.
  iqfri(w);
  if (error_pending()) return;
  for (const i64 p : {best, second}) {
    // The second phase is entered only when at least two such conditions exist; best alone may be
    // used otherwise.
    if (p == 0 || (p == second && qkod.low_digit_conditions < 2)) continue;
    if (w[p + zpw::kStatus] == 0) qphsts(w[p + zpw::kPhase], w[p + zpw::kSet], 1, 1.0, w, g);
    if (error_pending()) return;
  }
}

void qstart(std::string& line, i64& pos, i64 mode, Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  for (const i64 kind : {kCodeT, kCodeP}) {
    i64 pot = 0;
    qpfind(pot, kind, 0, w);
    if (error_pending()) return;
    // A potential with a nonzero status is not asked for, so it takes no field from the line;
    // qbstrt relies on this when it builds its answers.
    if (w[pot + ptw::kStatus] != 0) continue;
    const i64 none[4] = {};
    double value = loadr(pot + ptw::kValue, w);
    gparrd(name_of(kind, none, w, g), line, pos, value, value, filhlp);
    if (error_pending()) return;
    storr(pot + ptw::kValue, w, value);
    storr(pot + ptw::kChange, w, 0.0);
    qtpini(eq, w, g);
  }
  std::string answer(20, ' ');
  gparcd("Automatic start values for phase constituents?", line, pos, 1, answer,
         std::abs(mode) == 3 ? "N" : "Y", filhlp);
  if (error_pending()) return;
  const char first = answer[0];
  if (first == 'F' || first == 'f') {
    message(mode, "Forcing automatic start values");
    for (const i64 p : chain(w, w[eq + eqw::kPhases])) {
      if (w[p + zpw::kStatus] == 1) {
        // Without this reset bqtstv would find a stable phase with a positive amount and keep the
        // old values. Fixed phases, status 2, stay as they are.
        w[p + zpw::kStatus] = 0;
        storr(p + zpw::kAmount, w, 0.0);
      }
      storr(p + zpw::kDrivingForce, w, 0.0);
    }
  }
  if (first == 'Y' || first == 'y' || first == 'F' || first == 'f') {
    bqtstv(line, pos, eq, mode, w, g);
    if (!error_pending()) gsgas1.count = 0;
    return;
  }
  if (first == 'S' || first == 's' || first == '$') {
    message(mode, "Old start values kept");
    return;
  }
  for (const i64 p : chain(w, w[eq + eqw::kPhases])) {
    const i64 status = w[p + zpw::kStatus];
    if (status <= -3) continue;
    const i64 phase = w[p + zpw::kPhase];
    const i64 set = w[p + zpw::kSet];
    if (status == 0 || status == 1) {
      std::string name(80, ' ');
      i64 at = 1;
      qphasw(phase, set, name, at, w, g);
      if (error_pending()) return;
      std::string stable(20, ' ');
      gparcd(concat({"Should ", trim_blanks(name), " be stable?"}), line, pos, 1, stable,
             loadr(p + zpw::kAmount, w) > kStableAmount ? "Y" : "N", filhlp);
      if (error_pending()) return;
      // Ends the dialogue without an error; phases already handled keep their new values.
      if (stable[0] == 'Q' || stable[0] == 'q') return;
      qphsts(phase, set, 1, yes(stable) || stable[0] == '1' ? 1.0 : 0.0, w, g);
      if (error_pending()) return;
    } else {
      std::string name(26, ' ');
      if (set > 1) {
        qbphn1(phase, set, name, g);
      } else {
        gsphb(name, phase, g);
      }
      write_list(output_unit(), {trim_blanks(name)});
    }
    if (w[p + zpw::kMatrixDimension] <= 0) continue;
    PhaseStructure s;
    i64 flag = 0;
    i64 score = 0;
    bqmajc(line, pos, phase, set, s, flag, eq, score, w, g);
    if (error_pending()) return;
    if (flag == -1) ask_fractions(line, pos, phase, set, s, eq, w, g);
    if (error_pending()) return;
    hand_over(phase, set, s, p, w, g);
    if (error_pending()) return;
  }
}

// Sets one start value without a dialogue. indices holds phase, set, sublattice and species, of
// which an amount uses the first two. Temperature or pressure with a nonzero status, and phases
// whose status is neither 0 nor 1 when an amount is given, are left unchanged without an error.
void qsetst(i64 code, const i64* indices, double value, Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  if (code == kCodeT || code == kCodeP) {
    i64 pot = 0;
    qpfind(pot, code, 0, w);
    if (error_pending() || w[pot + ptw::kStatus] != 0) return;
    storr(pot + ptw::kValue, w, value);
    storr(pot + ptw::kChange, w, 0.0);
    qtpini(eq, w, g);
  } else if (code == kCodeNP) {
    const i64 loc = record_of(indices[0], indices[1], eq, w);
    if (loc == 0) return;
    const i64 status = w[loc + zpw::kStatus];
    if (status == 0 || status == 1) qphsts(indices[0], indices[1], 1, value, w, g);
  } else if (code == kCodeY) {
    if (value < 0.0 || value > 1.0) {
      st2err(1667, "QSETST", "VALUE OUT OF RANGE");
      return;
    }
    // A value of 0 is accepted but stored as the smallest site fraction.
    double y = std::max(value, loadr(r3h::kSmallestFraction, w));
    gspy1f(indices[0], indices[1], indices[2], indices[3], 1, y, g);
    if (error_pending()) return;
    const i64 loc = record_of(indices[0], indices[1], eq, w);
    if (loc != 0) qtrany(loc, w, g);
  }
}

void qbstrt(i64 mode, Ws w, Ws g) {
  reserr();
  iqfri(w);
  if (error_pending()) return;
  // The answers of qstart: the current value for each free potential (an
  // empty field), then "F" for the automatic start values.
  const i64 fixed = (qkod.temperature_status != 0 ? 1 : 0) + (qkod.pressure_status != 0 ? 1 : 0);
  // The number of empty fields must equal the number of questions qstart asks, or "F" would be
  // read as a potential's value. With only temperature fixed, " , F" leaves pressure at its
  // current value and then forces automatic start values.
  std::string line = fixed_width(fixed == 2 ? " F" : fixed == 1 ? " , F" : " , , F", 7);
  i64 pos = 0;
  qstart(line, pos, mode, w, g);
}

}  // namespace vn
