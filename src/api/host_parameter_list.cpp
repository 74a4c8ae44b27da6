// The count and the list of the model parameters for a graphical host:
// both walk the same parameters in the same order.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "api/host_conventions.hpp"
#include "api/host_model_parameters.hpp"
#include "rez/console/rez_listers.hpp"
#include "rez/data/data.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

// Buffer width handed to gscpn; name() trims the blanks afterwards, so it does not show in the
// result.
constexpr std::size_t kNameText = 2000;
// Interaction trees are at most this deep (one level per interacting
// constituent of a parameter name).
constexpr std::size_t kMaxDepth = static_cast<std::size_t>(kMaxParameterInteractions);

// An index of zero or less stands for a wildcard and gives "*"; a positive one leads through the
// constituent record to the species record, whose first 24 characters hold the name.
std::string species_of(i64 constituent, Ws w) {
  if (constituent <= 0) return "*";
  return std::string(trim_blanks(loadc(24, w.at(w[constituent + conw::kSpecies]))));
}

// A wildcard never counts as hidden, and testing the index first keeps it from being used as a
// workspace address.
bool hidden_constituent(i64 constituent, Ws w) {
  return constituent > 0 &&
         testb(species_bit::kSuspended, w.at(w[constituent + conw::kSpecies] + speciesw::kStatus));
}

// One parameter of the walk: its name as IDENT(PHASE,...;DEGREE).
using Visit = std::function<bool(const std::string&)>;

// Each level fills the state that name() reads: phase() the phase, end_member() the constituents,
// interactions() the stack of interacting species. With `named` false no name is built and the
// visitor gets an empty string, so counting does without the name routines.
class ParameterWalk {
 public:
  ParameterWalk(Ws w, bool named, Visit visit) : w_(w), named_(named), visit_(std::move(visit)) {}

  // False when the visitor or an error ended the walk.
  bool run() {
    for (i64 index = 1;; ++index) {
      i64 phase = 0;
      // Phase indices start at 1, and the first index without a record is the normal end of the
      // walk.
      if (!rez_table_record(index, rezh::kPhaseTable, phase, w_)) return true;
      const i64* bits = w_.at(phase + phw::kBits);
      if (testb(phase_bit::kSuspended, bits) && !testb(phase_bit::kDisorderedPart, bits)) continue;
      if (!this->phase(phase)) return false;
    }
  }

 private:
  bool phase(i64 rec) {
    phase_ = std::string(trim_blanks(loadc(24, w_.at(rec + phw::kName))));
    sublattices_ = phase_sublattices(rec, w_);
    ionic_ = testb(phase_bit::kIonicLiquid, w_.at(rec + phw::kBits)) && sublattices_ == 2;
    for (const i64 em : chain<LinkedThrough<emw::kNext>>(w_, w_[rec + phw::kEndMembers])) {
      end_member(em);
      if (!properties(w_[em + emw::kProperties], true)) return false;
    }
    // The second pass has to call end_member() again, because names_ and neutral_ still describe
    // the last end member of the first pass.
    for (const i64 em : chain<LinkedThrough<emw::kNext>>(w_, w_[rec + phw::kEndMembers])) {
      end_member(em);
      if (!interactions(w_[em + emw::kInteractions])) return false;
    }
    return true;
  }

  void end_member(i64 em) {
    names_.clear();
    for (i64 s = 0; s < sublattices_; ++s) {
      names_.push_back(species_of(w_[em + emw::kFirstConstituent + s], w_));
    }
    // Set only for a two-sublattice ionic liquid whose second constituent is neither charged nor a
    // vacancy; a wildcard there leaves it false.
    neutral_ = false;
    if (ionic_) {
      const i64 second = w_[em + emw::kFirstConstituent + 1];
      if (second > 0) {
        const i64* status = w_.at(w_[second + conw::kSpecies] + speciesw::kStatus);
        neutral_ = !testb(species_bit::kCharged, status) && !testb(species_bit::kVacancy, status);
      }
    }
    interacting_.clear();
    levels_.clear();
  }

  // The interaction records from `first` on, depth first.
  bool interactions(i64 first) {
    for (const i64 ir : chain<LinkedThrough<irw::kNext>>(w_, first)) {
      const i64 constituent = w_[ir + irw::kConstituent];
      // Skipping the record also skips its next level, since every parameter below it would
      // include the hidden species.
      if (hidden_constituent(constituent, w_)) continue;
      if (interacting_.size() >= kMaxDepth) continue;
      interacting_.push_back(species_of(constituent, w_));
      levels_.push_back(w_[ir + irw::kSublattice]);
      const bool go_on = properties(w_[ir + irw::kProperties], false) &&
                         interactions(w_[ir + irw::kNextLevel]);
      // The pops come before the test of go_on, so both stacks are back to the caller's depth even
      // when the walk is being stopped.
      interacting_.pop_back();
      levels_.pop_back();
      if (!go_on) return false;
    }
    return true;
  }

  bool properties(i64 first, bool end_member) {
    for (const i64 p : chain<LinkedThrough<prw::kNext>>(w_, first)) {
      const i64 type = w_[p + prw::kType];
      const i64 degree = w_[p + prw::kDegree];
      // Records of other kinds share the chain (excess-model extensions).
      if (type < 1 || degree < 0 || degree > kMaxParameterDegree) continue;
      // The record's degree is the highest one it has room for, and a zero slot means no function.
      // With degree 2 and functions in slots 0 and 2 the visitor is called twice, for ;0 and ;2.
      for (i64 d = 0; d <= degree; ++d) {
        if (w_[p + prw::kFunctions + d] == 0) continue;
        const std::string text = named_ ? name(type, end_member, d) : std::string();
        // The error test comes first so that the empty text of a failed name() never reaches the
        // visitor.
        if (error_pending() || !visit_(text)) return false;
      }
    }
    return true;
  }

  std::string name(i64 type, bool end_member, i64 degree) {
    std::string identifier(8, ' ');
    gzvrsm(type, identifier, rezh::kPropertyTable, w_);
    if (error_pending()) return {};
    identifier = std::string(trim_blanks(identifier));
    if (!end_member && identifier == "G") identifier = "L";
    const i64 m = static_cast<i64>(interacting_.size());
    // A copy, because the neutral case below overwrites the sublattice numbers while the walk
    // still needs its own stack.
    std::vector<i64> levels = levels_;
    const std::string* names = names_.data();
    i64 n = sublattices_;
    if (neutral_) {
      // An ionic liquid's end member with a neutral in the second
      // sublattice is named as a phase of that one constituent.
      n = 1;
      names = names_.data() + 1;
      std::fill(levels.begin(), levels.end(), 1);
    }
    std::string text(kNameText, ' ');
    i64 pos = 1;
    gscpn(text, pos, identifier, phase_, n, names, m, levels.data(), interacting_.data(), degree);
    if (error_pending()) return {};
    // The name ends at the first closing parenthesis; without one the whole trimmed text is
    // returned.
    const std::size_t close = text.find(')');
    return std::string(trim_blanks(text.substr(0, close == text.npos ? text.size() : close + 1)));
  }

  Ws w_;
  bool named_;
  Visit visit_;
  std::string phase_;
  i64 sublattices_ = 0;
  bool ionic_ = false;
  bool neutral_ = false;
  std::vector<std::string> names_;
  std::vector<std::string> interacting_;
  // Sublattice of the species at the same place in interacting_; the two are pushed and popped
  // together.
  std::vector<i64> levels_;
};

}  // namespace

i64 get_duz5_number_of_parameters(i64& count) {
  count = 0;
  ParameterWalk(host::rez(), false, [&](const std::string&) {
    ++count;
    return true;
  }).run();
  // An error that ended the walk is cleared, and count then holds the parameters visited up to
  // that point.
  reserr();
  return 0;
}

i64 get_duz5_parameterlist(i64 entries, TextList names) {
  i64 written = 0;
  bool full = false;
  ParameterWalk(host::rez(), true, [&](const std::string& name) {
    // Tested before writing, so a list of 3 entries takes exactly 3 parameters without error and
    // only a fourth one sets `full`.
    if (written >= entries) {
      full = true;
      return false;
    }
    ++written;
    // The width is at least 1 so that back() has a character to replace; the NUL takes the last
    // place, leaving width - 1 characters for the name.
    std::string entry = fixed_width(name, static_cast<std::size_t>(std::max<i64>(names.width, 1)));
    entry.back() = '\0';
    names.put(written, entry);
    return true;
  }).run();
  reserr();
  if (full) {
    st2err(1234, "G5PLST", "MORE PARAMETERS THAN ENTRIES IN THE LIST");
    return 1234;
  }
  return 0;
}

}  // namespace vn
