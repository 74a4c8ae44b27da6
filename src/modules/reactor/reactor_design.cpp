// The design of a reactor: the records of the REACTOR workspace and the
// commands that build and list them (CREATE_STAGE_BOXES, CREATE_DIVIDERS,
// CREATE_PIPES, LIST_RECORDS), with the feeds and initial amounts.
#include <string>
#include <vector>

#include "modules/reactor/reactor.hpp"
#include "modules/reactor/reactor_text.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "bridge/bridge.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

// rccal1 and rccal2 carry a simulation from step to step: rcsim sets the component count, pass and
// current box in rccal1, while rccal2 holds the temperature, enthalpy and amounts that rcgin sums
// up, rcp3c turns into conditions and rcput shares out among the outlets.
Rccal1Block rccal1;
Rccal2Block rccal2;

// The state is built on the first call and lives until the program ends, so reactor_workspace
// hands out the words of one and the same instance.
ReactorState& reactor_state() {
  static ReactorState state;
  return state;
}

Ws reactor_workspace() { return Ws(reactor_state().words.data()); }

i64 reactor_components(Ws rova3) { return rova3[r3h::kComponentCount]; }

namespace {

constexpr std::size_t kAnswerWidth = 80;
constexpr std::size_t kNameWidth = 24;

std::string blank_answer(std::size_t width = kAnswerWidth) { return std::string(width, ' '); }

std::string record_name(i64 address, Ws r) { return loadc(24, r.at(address + rcw::kName)); }

// Appends a record of n words to the chain whose link word lies at `tail`
// and moves the tail to it; 0 when the workspace is full (the error stays).
i64 append_design_record(i64 n, i64& tail, Ws r) {
  // The link is written after wtake has succeeded, so a full workspace leaves the chain and the
  // tail as they were. The record's own address becomes the next tail, which requires the link
  // word to be the first word of a record. That word is not written here: the chain ends properly
  // because newly taken words are expected to be zero.
  i64 address = 0;
  wtake(address, n, r);
  if (error_pending()) return 0;
  r[tail] = address;
  tail = address;
  return address;
}

// The end of a chain: the address of the link word that a new record goes
// into (the header word when the chain is empty).
i64 chain_tail(i64 head_word, Ws r) {
  // With 40 in the header word, 70 in r[40] and 0 in r[70], the walk goes from the header to 40 to
  // 70 and returns 70.
  i64 tail = head_word;
  while (r[tail] != 0) tail = r[tail];
  return tail;
}

// The number of the record that owns a record (an outlet's partner inlet).
i64 owner_number(i64 record, Ws r) {
  // An outlet without a pipe has partner 0 and gives -1, because 0 is a real number here: it
  // belongs to the surroundings.
  if (record == 0) return -1;
  return r[r[record + rlw::kOwner] + rcw::kNumber];
}

// Reads the amount that follows "=" (or asks for it).
bool read_amount(std::string_view prompt, std::string& text, i64& pos, double& amount) {
  // A bad amount is cleared on the spot, so the caller gets false with no error pending and its
  // question loop goes on with the next answer.
  gparr(prompt, text, pos, amount, 0.0, nohelp);
  if (error_pending()) {
    i64 code = 0;
    sg1err(code);
    reserr();
    return false;
  }
  return true;
}

void feed_syntax_message() { reactor_say(" GIVE FEED AS N(SPECIE)=VALUE,INPUT_TEMPERATURE"); }

// A heat feed "H=value".
void heat_feed(std::string& text, i64 at, i64& tail, i64 owner, Ws r) {
  if (tail < 0) {
    // An initial state holds element amounts only: a heat has no place.
    feed_syntax_message();
    return;
  }
  i64 pos = at;
  double heat = 0.0;
  if (!read_amount("Amount (joules)?", text, pos, heat)) return;
  // Head and data block are taken as one record: the four block words lie directly behind the
  // head, and the data word holds their address.
  const i64 feed = append_design_record(rlw::kHead + 4, tail, r);
  if (feed == 0) return;
  r[feed + rlw::kOwner] = owner;
  r[feed + rlw::kKind] = kHeatFeedKind;
  r[feed + rlw::kData] = feed + rlw::kHead;
  const i64 block = feed + rlw::kHead;
  r[block + rsw::kSize] = 4;
  // No species belongs to a heat feed, so the index is -1 and the amount zero. rcgin adds its
  // enthalpy and leaves the component amounts alone.
  r[block + rsw::kIndex] = -1;
  storr(block + rsw::kEnthalpy, r, heat);
  storr(block + rsw::kAmount, r, 0.0);
}

}  // namespace

// Parses one answer and serves two callers, told apart by the tail. With a tail of zero or more it
// appends a feed record owned by the record `owner`; with a negative tail `owner` is instead the
// address of an initial-state block, and the amounts are added there. A malformed answer gives a
// message but no pending error, so the caller simply asks again.
void rscor(std::string& text, i64& pos, i64& tail, i64 owner, Ws r, Ws rova3, Ws rez) {
  (void)rova3;
  // pos is the last character already read: the answer begins after it.
  const std::string_view given = trim_blanks(text);
  const i64 offset = pos < 0 ? 0 : pos;
  // An offset beyond the text gives an empty answer, since substr would throw there; the empty
  // answer then falls through to the syntax message.
  const std::string_view answer = static_cast<std::size_t>(offset) < given.size()
                                      ? given.substr(static_cast<std::size_t>(offset))
                                      : std::string_view();
  if (answer.starts_with("H=")) {
    heat_feed(text, offset + 2, tail, owner, r);
    return;
  }
  if (!answer.starts_with("N(")) {
    reactor_say("GIVE FEED OF ENTHALPY AS H=VALUE");
    return;
  }
  // For "N(FE)=2" the bracket is at 4 and the equals sign at 5, so the name is the two characters
  // from index 2, "FE", and the amount is read from index 6.
  const std::size_t close = answer.find(')');
  const std::size_t equals = answer.find('=', 3);
  if (close == std::string_view::npos || equals == std::string_view::npos) {
    feed_syntax_message();
    return;
  }
  const std::string name(trim_blanks(answer.substr(2, close - 2)));
  i64 species = 0;
  gsspa(name, species, rez);
  if (error_pending() || species <= 0) {
    reserr();
    reactor_say("UNKNOWN OR AMBIGUOUS SPECIE " + name);
    return;
  }
  // gparr moves this position past the amount, so an input temperature written behind it in the
  // same answer is picked up by the later question.
  i64 at = offset + static_cast<i64>(equals) + 1;
  double amount = 0.0;
  if (!read_amount("Amount (moles)?", text, at, amount)) return;

  if (tail < 0) {
    // Initial amounts: the elements of the species into the block, which
    // has a word for each element from index 1 on.
    i64 n = 0;
    i64 elements[kMaxSpeciesElements] = {};
    double factors[kMaxSpeciesElements] = {};
    double atoms = 0.0;
    double charge = 0.0;
    gssps(species, n, elements, factors, atoms, charge, rez);
    if (error_pending()) {
      i64 code = 0;
      sg1err(code);
      reserr();
      return;
    }
    const i64 words = nelnova(rez);
    // The element indices are checked before anything is stored, so a species that does not fit
    // leaves the block unchanged instead of half added.
    for (i64 k = 0; k < n; ++k) {
      if (elements[k] < 1 || elements[k] > words) {
        reactor_say("UNKNOWN OR AMBIGUOUS SPECIE " + name);
        return;
      }
    }
    for (i64 k = 0; k < n; ++k) {
      // Word 0 of the block holds the temperature, which is why element 1 goes to owner + 1.
      // Amounts add up over repeated answers: 2 mol of a species with 3 atoms of element 1 raises
      // that word by 6.
      const i64 word = owner + elements[k];
      storr(word, r, loadr(word, r) + amount * factors[k]);
    }
    return;
  }

  double t = 298.15;
  gparrd("Input temperature ", text, at, t, 298.15, nohelp);
  if (error_pending()) {
    i64 code = 0;
    sg1err(code);
    reserr();
    return;
  }
  double tp[2] = {0.0, 0.0};
  // The pair is read first so that replacing the temperature keeps the second value as it stands;
  // g2pc is then evaluated at the feed's own temperature.
  gettp(tp, rez);
  tp[0] = t;
  puttp(tp, rez);
  i64 phase = 0;
  double v[6] = {};
  g2pc(phase, species, v, rez);
  if (error_pending()) {
    i64 code = 0;
    sg1err(code);
    reserr();
    return;
  }
  // The value for one mole is multiplied by the amount, so the record holds the enthalpy of the
  // whole feed in joules. 5 mol at 1000 J per mole are stored as 5000, and rcgin needs to scale
  // them by divider shares alone.
  const double enthalpy = (v[0] + t * v[1]) * amount;
  const i64 feed = append_design_record(rlw::kHead + 4, tail, r);
  if (feed == 0) return;
  r[feed + rlw::kOwner] = owner;
  r[feed + rlw::kKind] = kSpeciesFeedKind;
  r[feed + rlw::kData] = feed + rlw::kHead;
  const i64 block = feed + rlw::kHead;
  r[block + rsw::kSize] = 4;
  r[block + rsw::kIndex] = species;
  storr(block + rsw::kEnthalpy, r, enthalpy);
  storr(block + rsw::kAmount, r, amount);
}

void rscor2(i64 phase, i64& tail, i64 owner, Ws r, Ws rova3) {
  // The block has a size, an index, an enthalpy and one amount per component, so three components
  // take 6 words behind the head. rcput fills in the values during a simulation with the component
  // count of that time, which must therefore match the count used here. A phase of -1 stands for
  // the rest outlet.
  const i64 ncomp = reactor_components(rova3);
  const i64 outlet = append_design_record(rlw::kHead + 3 + ncomp, tail, r);
  if (outlet == 0) return;
  r[outlet + rlw::kOwner] = owner;
  r[outlet + rlw::kKind] = kPhaseOutletKind;
  r[outlet + rlw::kData] = outlet + rlw::kHead;
  r[outlet + rlw::kHead + rsw::kSize] = ncomp + 3;
  r[outlet + rlw::kHead + rsw::kIndex] = phase;
}

void rcfsb(i64 number, i64& address, Ws r) {
  // The caller's address is itself the loop variable: it stays on the matching record, and is 0
  // when the chain runs out without a match.
  for (address = r[rch::kFirstStageBox]; address != 0; address = r[address + rcw::kNext]) {
    if (r[address + rcw::kNumber] == number) return;
  }
}

void rcfvlv(i64 number, i64& address, Ws r) {
  // Stage boxes and dividers draw their numbers from one counter, so a number found here is not
  // also that of a stage box.
  for (address = r[rch::kFirstDivider]; address != 0; address = r[address + rcw::kNext]) {
    if (r[address + rcw::kNumber] == number) return;
  }
}

namespace {

// The feeds of the surroundings, one answer at a time until an empty one.
void ask_feeds(std::string& line, i64& pos, i64 record, Ws r, Ws rova3, Ws rez) {
  // The outlet word of the record serves as the first link word, so the first feed is stored there
  // and later ones hang on the feed before.
  i64 tail = record + rcw::kOutlets;
  for (i64 attempt = 0; attempt < kReactorQuestionBound; ++attempt) {
    std::string answer = blank_answer();
    gparc("GIVE FEED TO SYSTEM: ", line, pos, 4, answer, " ", nohelp);
    if (error_pending()) return;
    capson(answer);
    if (trim_blanks(answer).empty()) return;
    i64 at = 0;
    rscor(answer, at, tail, record, r, rova3, rez);
    // Syntax errors were reported and cleared inside rscor, so an error still pending here is one
    // that asking again cannot cure, such as a full workspace.
    if (error_pending()) return;
  }
  reactor_too_many_answers("RSCOR");
}

// The initial amounts of a stage box into its initial-state block.
void ask_initial_amounts(std::string& line, i64& pos, i64 block, Ws r, Ws rova3, Ws rez) {
  for (i64 attempt = 0; attempt < kReactorQuestionBound; ++attempt) {
    std::string answer = blank_answer();
    gparc("Give initial amount: ", line, pos, 4, answer, " ", nohelp);
    if (error_pending()) return;
    capson(answer);
    if (trim_blanks(answer).empty()) return;
    i64 at = 0;
    // The negative tail makes rscor add to the block whose address is passed in the place of the
    // owner, and no record is appended.
    i64 tail = -1;
    rscor(answer, at, tail, block, r, rova3, rez);
    if (error_pending()) return;
  }
  reactor_too_many_answers("RSCOR");
}

// The phase outlets of a stage box, ending with the rest outlet.
void ask_outlets(std::string& line, i64& pos, i64 record, Ws r, Ws rova3, Ws rez) {
  reactor_say(" Each phase may have a separate output, give these");
  i64 tail = record + rcw::kOutlets;
  for (i64 attempt = 0; attempt < kReactorQuestionBound; ++attempt) {
    std::string answer = blank_answer(kNameWidth);
    gparcd("Phase name", line, pos, 1, answer, "REST", nohelp);
    if (error_pending()) return;
    capson(answer);
    const std::string name(trim_blanks(answer));
    // The rest outlet has to be the last of the chain. rcput walks the outlets in order and takes
    // the share of each named phase off the totals, so what the rest receives is right only after
    // the named phases have been served.
    if (name == "REST") {
      rscor2(-1, tail, record, r, rova3);
      return;
    }
    i64 phase = 0;
    gspha(name, phase, rez);
    // An unknown phase name is cleared and asked for again; the outlets given so far stay in the
    // chain.
    if (error_pending()) {
      i64 code = 0;
      sg1err(code);
      reserr();
      continue;
    }
    rscor2(phase, tail, record, r, rova3);
    if (error_pending()) return;
  }
  reactor_too_many_answers("RSCOR2");
}

// The type of a stage box: EQUILIBRIUM is the one legal type.
bool ask_box_type(std::string& line, i64& pos) {
  static const std::string types[1] = {fixed_width("EQUILIBRIUM", kNameWidth)};
  for (i64 attempt = 0; attempt < kReactorQuestionBound; ++attempt) {
    std::string answer = blank_answer(kNameWidth);
    gparcd("TYPE OF BOX", line, pos, 1, answer, "EQUILIBRIUM", nohelp);
    if (error_pending()) return false;
    capson(answer);
    i64 last = 0;
    if (ncomp2(answer, types, 1, last) == 1) return true;
    reactor_say(" LEGAL TYPES ARE: ");
    reactor_say(std::string(trim_blanks(types[0])));
  }
  reactor_too_many_answers("RCCSB");
  return false;
}

// The questions of one stage box (record number c).
void define_stage_box(std::string& line, i64& pos, i64 record, i64 c, Ws r, Ws rova3, Ws rez) {
  reactor_say("");
  reactor_say(" GIVE FOR STAGE BOX " + fmt_i(c, 5));
  r[record + rcw::kNumber] = c;
  std::string answer = blank_answer(kNameWidth);
  gparcd("NAME: ", line, pos, 1, answer, "SEGMENT_" + reactor_number(static_cast<double>(c), 3), nohelp);
  if (error_pending()) return;
  capson(answer);
  // The name is padded to the full 24 characters because record_name reads back that many,
  // whatever the length of the answer.
  storc(24, r.at(record + rcw::kName), fixed_width(trim_blanks(answer), kNameWidth));
  if (!ask_box_type(line, pos)) return;
  // Each box has an equilibrium of its own, numbered 1000 above the record: box 3 works in
  // equilibrium 1003. The number is stored once the equilibrium exists, and rcp3c selects by it.
  qneweq(2, 1000 + c, rova3, rez);
  if (error_pending()) return;
  r[record + rcw::kEquilibrium] = 1000 + c;
  answer = blank_answer(kNameWidth);
  gparcd("Is the stage heat controlled?", line, pos, 1, answer, "Y", nohelp);
  if (error_pending()) return;
  const bool heat = yeschk(trim_blanks(answer));
  // The kind decides what rcp3c does after the first pass: a heat controlled box is then solved
  // for the enthalpy flowing in, while the other kind keeps its temperature condition.
  r[record + rcw::kKind] = heat ? kHeatControlledKind : kTemperatureControlledKind;
  i64 block = 0;
  // One word more than there are elements: word 0 is the temperature, word k the amount of element
  // k. The address is stored positive, which tells rcgin that the amounts have not been used yet;
  // it turns the sign once it has taken them.
  wtake(block, nelnova(rez) + 1, r);
  if (error_pending()) return;
  r[record + rcw::kInitialState] = block;
  // A box whose dialogue ends here keeps the offered temperature, never 0.
  double t = 1000.0;
  storr(block, r, t);
  if (!ask_real_within(heat ? "Initial guess of temperature?" : "Temperature?", line, pos, t, 1000.0,
                       nohelp, [](double v) { return v > 0.0; },
                       {1121, "RCCSTB", "TEMPERATURE MUST BE POSITIVE"})) {
    return;
  }
  storr(block, r, t);
  ask_initial_amounts(line, pos, block, r, rova3, rez);
  if (error_pending()) return;
  ask_outlets(line, pos, record, r, rova3, rez);
}

// A number of records to create: 0 creates none.
bool not_negative(i64 count) { return count >= 0; }

}  // namespace

void create_stage_boxes(std::string& line, i64& pos, Ws r, Ws rova3, Ws rez) {
  i64 count = 4;
  if (!ask_integer_within("NUMBER OF STAGE BOXES", line, pos, count, 4, nohelp, not_negative,
                          {1122, "RCCSTB", "NUMBER OF RECORDS CANNOT BE NEGATIVE"}) ||
      count < 1) {
    return;
  }
  i64 tail = chain_tail(rch::kFirstStageBox, r);
  // The first use also makes the record of the surroundings. An answer of 4 then creates records 0
  // to 4 and leaves the counter at 5; a later answer of 2 gives numbers 5 and 6.
  if (r[rch::kFirstStageBox] == 0) ++count;
  i64 c = r[rch::kRecordCounter];
  // The counter moves on before the dialogue starts, so a command that breaks off leaves unused
  // numbers behind but never gives a number twice.
  r[rch::kRecordCounter] = c + count;
  for (i64 k = 0; k < count; ++k, ++c) {
    const i64 record = append_design_record(rcw::kStageBoxWords, tail, r);
    if (record == 0) return;
    // The surroundings must come first in the chain, because rcsim takes the first record as the
    // surroundings and starts computing at the one after it.
    if (c == 0) {
      reactor_say("YOU MUST FIRST DEFINE FEED FROM SURROUNDINGS!");
      r[record + rcw::kNumber] = 0;
      storc(24, r.at(record + rcw::kName), fixed_width("SURROUNDINGS", kNameWidth));
      r[record + rcw::kKind] = kSurroundingsKind;
      ask_feeds(line, pos, record, r, rova3, rez);
    } else {
      define_stage_box(line, pos, record, c, r, rova3, rez);
    }
    if (error_pending()) return;
  }
}

void create_dividers(std::string& line, i64& pos, Ws r) {
  // Number 0 is kept for the surroundings. A divider made in an empty design would take it, and
  // create_stage_boxes would then no longer reach its branch for record 0.
  if (r[rch::kRecordCounter] == 0) {
    reactor_say("Create stage boxes first!");
    return;
  }
  i64 tail = chain_tail(rch::kFirstDivider, r);
  i64 count = 4;
  if (!ask_integer_within("Number of dividers", line, pos, count, 4, nohelp, not_negative,
                          {1122, "RCCDIV", "NUMBER OF RECORDS CANNOT BE NEGATIVE"}) ||
      count < 1) {
    return;
  }
  i64 c = r[rch::kRecordCounter];
  r[rch::kRecordCounter] = c + count;
  for (i64 j = 1; j <= count; ++j, ++c) {
    const std::string outputs_prompt =
        "Number of outputs for divider " + reactor_number(static_cast<double>(j), 2) + ":";
    // Each share takes at least 1 percent, so a divider has at most 100.
    i64 n = 0;
    for (i64 attempt = 0;; ++attempt) {
      if (attempt >= kReactorQuestionBound) return reactor_too_many_answers("RCCDIV");
      n = 3;
      gparid(outputs_prompt, line, pos, n, 3, nohelp);
      if (error_pending()) return;
      if (n >= 2 && n <= 100) break;
    }
    // Every share but the last leaves at least 1 percent for each share
    // still to come.
    std::vector<i64> shares;
    i64 remaining = 100;
    for (i64 k = 1; k < n; ++k) {
      const std::string share_prompt =
          "Percent of input to output " + reactor_number(static_cast<double>(k), 2) + ":";
      // With three outputs the first share may be at most 100 - 2 = 98. If it is 60, 40 remain and
      // the second may be at most 40 - 1 = 39; if that is 30, the last output gets 10.
      const i64 most = remaining - (n - k);
      i64 share = 0;
      for (i64 attempt = 0;; ++attempt) {
        if (attempt >= kReactorQuestionBound) return reactor_too_many_answers("RCCDIV");
        share = remaining;
        gparid(share_prompt, line, pos, share, remaining, nohelp);
        if (error_pending()) return;
        if (share >= 1 && share <= most) break;
      }
      shares.push_back(share);
      remaining -= share;
    }
    // The last share is not asked for but takes the remainder, so the shares add up to exactly
    // 100.
    shares.push_back(remaining);

    // The record is taken after the questions for this divider are answered, so a broken-off
    // dialogue leaves no partly filled divider in the chain. Inlet and shares lie inside the
    // record, which is why its size grows with n.
    const i64 record = append_design_record(rcw::kDividerHead + rlw::kHead * n, tail, r);
    if (record == 0) return;
    r[record + rcw::kNumber] = c;
    storc(24, r.at(record + rcw::kName),
          fixed_width("DIVIDER_" + reactor_number(static_cast<double>(c), 3), kNameWidth));
    r[record + rcw::kKind] = kDividerKind;
    r[record + rcw::kInlets] = record + rcw::kDividerInlet;
    r[record + rcw::kOutlets] = record + rcw::kDividerShares;
    const i64 inlet = record + rcw::kDividerInlet;
    r[inlet + rlw::kOwner] = record;
    r[inlet + rlw::kKind] = kPhaseOutletKind;
    for (i64 k = 0; k < n; ++k) {
      const i64 share = record + rcw::kDividerShares + rlw::kHead * k;
      // The shares lie next to each other but are linked like other outlets, so the same chain
      // walk serves stage boxes and dividers.
      r[share + rlw::kNext] = k + 1 < n ? share + rlw::kHead : 0;
      r[share + rlw::kOwner] = record;
      r[share + rlw::kKind] = kShareKind;
      // The data word of a share is the percentage itself, not the address of a block as in the
      // other outlets. Code that follows the data word must look at the kind first.
      r[share + rlw::kData] = shares[static_cast<std::size_t>(k)];
    }
  }
}

namespace {

// The text that names an outlet when it is offered for piping; false when
// a name look-up failed (the error stays).
bool describe_outlet(i64 outlet, Ws r, Ws rez) {
  const i64 kind = r[outlet + rlw::kKind];
  // For a share this is a percentage, so it may be used as an address only in the branches for
  // phases and species.
  const i64 block = r[outlet + rlw::kData];
  std::string name(kNameWidth, ' ');
  if (kind == kPhaseOutletKind) {
    const i64 phase = r[block + rsw::kIndex];
    if (phase < 0) {
      name = "REST";
    } else {
      gsphb(name, phase, rez);
      if (error_pending()) return false;
    }
    reactor_say(concat({"Output record for phase ", trim_blanks(name)}));
  } else if (kind == kShareKind) {
    reactor_say(concat({" Output record for ", fmt_i(r[outlet + rlw::kData], 4), " % of input"}));
  } else if (kind == kSpeciesFeedKind) {
    gsspb(name, r[block + rsw::kIndex], rez);
    if (error_pending()) return false;
    reactor_say(concat({"Feed of ", trim_blanks(name)}));
  } else {
    reactor_say("Feed of heat");
  }
  return true;
}

// Pipes the outlet to a record; false when the command ends.
bool pipe_outlet(std::string& line, i64& pos, i64 outlet, Ws r) {
  for (i64 attempt = 0; attempt < kReactorQuestionBound; ++attempt) {
    i64 number = kMissingInt;
    gpari("Pipe to record: ", line, pos, number, kMissingInt, nohelp);
    if (error_pending()) return false;
    i64 box = 0;
    // Record 0 is in the stage box chain too, so an outlet can be piped out to the surroundings;
    // the simulation does not compute that record.
    rcfsb(number, box, r);
    if (box != 0) {
      i64 inlet = 0;
      wtake(inlet, rlw::kHead, r);
      if (error_pending()) return false;
      // A box may have many inlets, so each pipe gets a new one at the front of the chain. The old
      // first inlet is linked behind it before the box's word is overwritten, or the rest of the
      // chain would be lost.
      r[inlet + rlw::kNext] = r[box + rcw::kInlets];
      r[inlet + rlw::kOwner] = box;
      r[inlet + rlw::kKind] = kPipeInletKind;
      // The two ends point at each other: rcgin follows the inlet's partner upstream, while the
      // listing follows the outlet's partner to the target.
      r[inlet + rlw::kPartner] = outlet;
      r[box + rcw::kInlets] = inlet;
      r[outlet + rlw::kPartner] = inlet;
      return true;
    }
    i64 divider = 0;
    rcfvlv(number, divider, r);
    if (divider != 0) {
      const i64 inlet = divider + rcw::kDividerInlet;
      // A divider has a single built-in inlet. A second pipe is refused and ends the command; the
      // outlet stays without a partner and is offered again next time.
      if (r[inlet + rlw::kPartner] != 0) {
        reactor_say("Input to this divider already set");
        return false;
      }
      r[inlet + rlw::kPartner] = outlet;
      r[outlet + rlw::kPartner] = inlet;
      reactor_say("Input set to this divider");
      return true;
    }
    reactor_say("NO SUCH RECORD");
  }
  reactor_too_many_answers("RCCPIP");
  return false;
}

}  // namespace

void create_pipes(std::string& line, i64& pos, Ws r, Ws rez) {
  // The surroundings count as one record, so at least two are needed before there is anything to
  // connect.
  if (r[rch::kRecordCounter] < 2) {
    reactor_say("You must create stage boxes first");
    return;
  }
  // No answer ends the command; a negative number names no record.
  i64 number = kMissingInt;
  const auto record_or_none = [](i64 n) { return n >= 0 || n == kMissingInt; };
  if (!ask_integer_shown_within("From record:", line, pos, number, kMissingInt, nohelp, record_or_none,
                                {1123, "RCCPIP", "RECORD NUMBER CANNOT BE NEGATIVE"}) ||
      number == kMissingInt) {
    return;
  }
  i64 record = 0;
  rcfsb(number, record, r);
  if (record == 0) rcfvlv(number, record, r);
  if (record == 0) {
    reactor_say("NO SUCH RECORD");
    return;
  }
  for (const i64 outlet : chain<LinkedThrough<rlw::kNext>>(r, r[record + rcw::kOutlets])) {
    // Outlets that already have a pipe are passed over, so the command can be repeated to finish a
    // design. Piping changes partner and inlet words but not the links between outlets, so the
    // walk stays valid.
    if (r[outlet + rlw::kPartner] != 0) continue;
    if (!describe_outlet(outlet, r, rez)) return;
    if (!pipe_outlet(line, pos, outlet, r)) return;
  }
  reactor_say("NO MORE OUTPUT RECORDS");
}

void list_records(Ws r, Ws rez) {
  for (const i64 box : chain<LinkedThrough<rcw::kNext>>(r, r[rch::kFirstStageBox])) {
    const i64 kind = r[box + rcw::kKind];
    const char* control = kind == kHeatControlledKind          ? "H controlled"
                          : kind == kTemperatureControlledKind ? "T controlled"
                                                               : " ";
    reactor_say("");
    reactor_say(concat({" Number:", fmt_i(r[box + rcw::kNumber], 3), " name: ", record_name(box, r),
                        " stage box at: ", fmt_i(box, 5), ", ", control}));
    for (const i64 outlet : chain<LinkedThrough<rlw::kNext>>(r, r[box + rcw::kOutlets])) {
      const i64 block = r[outlet + rlw::kData];
      // An outlet that has not been piped is listed with target -1.
      const std::string target = fmt_i(owner_number(r[outlet + rlw::kPartner], r), 5);
      std::string name(kNameWidth, ' ');
      switch (r[outlet + rlw::kKind]) {
        case kPhaseOutletKind:
          if (r[block + rsw::kIndex] < 0) {
            name = fixed_width("REST", kNameWidth);
          } else {
            gsphb(name, r[block + rsw::kIndex], rez);
            if (error_pending()) return;
          }
          reactor_say(concat({" Output for phase ", fixed_width(name, kNameWidth), " to record:", target}));
          break;
        case kSpeciesFeedKind:
          gsspb(name, r[block + rsw::kIndex], rez);
          if (error_pending()) return;
          reactor_say(concat({" Feed of ", fixed_width(name, kNameWidth), " with ",
                              fmt_e(loadr(block + rsw::kAmount, r), 11, 4, 1), " mol to record: ", target}));
          break;
        // The outlets of a stage box or of the surroundings are phases, species feeds or heat
        // feeds, so what is left here is heat. Shares occur only in dividers, which are listed
        // below.
        default:
          reactor_say(concat({" Feed of heat ", fmt_e(loadr(block + rsw::kEnthalpy, r), 11, 4, 1),
                              " J to record: ", target}));
          break;
      }
    }
  }
  for (const i64 divider : chain<LinkedThrough<rcw::kNext>>(r, r[rch::kFirstDivider])) {
    reactor_say("");
    reactor_say(concat({" Number: ", fmt_i(r[divider + rcw::kNumber], 3), " name: ", record_name(divider, r),
                        " divider at: ", fmt_i(divider, 5)}));
    for (const i64 share : chain<LinkedThrough<rlw::kNext>>(r, r[divider + rcw::kOutlets])) {
      // The data word is printed directly, since for a share it is the percentage.
      reactor_say(concat({fmt_i(r[share + rlw::kData], 5), " % of input to record:",
                          fmt_i(owner_number(r[share + rlw::kPartner], r), 5)}));
    }
  }
}

}  // namespace vn
