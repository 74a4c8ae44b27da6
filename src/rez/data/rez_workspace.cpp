// Initialisation of the REZ workspace and the small accessors of its header.

#include "rez/data/rez_workspace.hpp"

#include <chrono>
#include <cmath>
#include <string>

#include "rez/data/outside_services.hpp"
#include "rez/data/elements.hpp"
#include "rez/data/index_tables.hpp"
#include "rez/data/phase_cache.hpp"
#include "rez/data/rez_internal.hpp"
#include "rez/data/console_status.hpp"
#include "rez/data/tp_functions.hpp"
#include "rez/data/species.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/packed_text.hpp"
#include "support/engine_state.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "rez/data/setter_entries.hpp"

namespace vn {

Rez507Block rez507;
Rez508Block rez508;
// Must follow rez508.tp[0]: store_tp renews it whenever it takes a new temperature.
Gs5c07Block gs5c07;
XmodelBlock xmodel;
SelparBlock selpar;
Gsgas1Block gsgas1;
Roptim1Block roptim1;

namespace rez_detail {
i64 trace_unit() { return gdebug.trace_unit; }
}  // namespace rez_detail

namespace {

using rez_detail::bit;
using rez_detail::table_record;

constexpr double kGasConstant = kMolarGasConstant;
constexpr double kPressureNorm = 100000.0;
// At 300 K, native_puttp passes over steps of up to about 3E-7 K.
constexpr double kRelativeChange = 1.0e-9;
constexpr double kLowestTemperature = 1.0e-9;

struct NamedCode {
  const char* name;
  i64 code;
};

// Property identifiers in the order that fixes their indices.
constexpr const char* kPropertyIdentifiers[] = {
    "G",        "TC",       "BMAGN",    "THETA",    "V0",       "VA",       "VC",
    "VK",       "GD",       "THCD",     "TE",       "GAMTE",    "Q",        "A2",
    "GAMA2",    "VISC",     "NT",       "ELRS",     "SIGM",     "XI",       "ESPD",
    "LNTHETA1", "LNTHETA2", "LNTHETA3", "LNTHETA4", "LNTHETA5", "THETAF1",  "THETAF2",
    "THETAF3",  "THETAF4",  "THETAF5",  "PLYV"};

// Chains are built from their tail, so the first entry taken ends the chain.
constexpr NamedCode kExcessModels[] = {{"CENTRAL_ATOM_MODEL", 30},
                                       {"PITZER", 10},
                                       {"HKF", 9},
                                       {"MIXED-EXCESS-MODELS (R-K default)", 4},
                                       {"FLORY-HUGGINS POLYMER MODEL", 3},
                                       {"REDLICH-KISTER_KOHLER", 2},
                                       {"REDLICH-KISTER_MUGGIANU", 1}};
// Read from its head, the finished chain gives the types 1, 5, 2, 3.
constexpr NamedCode kAdditions[] = {{"GLASS TRANSITION", 3},
                                    {"DEBYE-HUCKEL", 2},
                                    {"HKF_ELECTROSTATIC", 5},
                                    {"MAGNETIC ORDERING", 1}};

i64 bits_word(i64 b) {
  i64 word = 0;
  setb(b, &word);
  return word;
}

// True when an error is pending; it is written once.
bool failed() {
  i64 code = 0;
  return sg1err(code);
}

// Words of an information record of a text of the given length.
i64 info_words(i64 length) { return length / 8 + 4; }

// -1 when every species of the table is an element's own species.
i64 all_element_species(Ws w) {
  // The walk needs no count: table_record gives 0 at the first empty slot or past the end of the
  // table. An empty table therefore answers kTrue.
  for (i64 i = 1;; ++i) {
    const i64 sp = table_record(w, rezh::kSpeciesTable, i);
    if (sp == 0) return kTrue;
    if (!bit(w, sp + speciesw::kStatus, species_bit::kElementSpecies)) return kFalse;
  }
}

}  // namespace

void gsini(i64 n, Ws w) {
  // This line and the next run on every call, also when the workspace is already initialised.
  rez501.fractions_changed = 1;
  deldpst();
  if (is_true(rez507.initialised)) return;

  winit(n, kRezHeaderWords, w);
  if (failed()) return;
  // Set only after winit has succeeded, so a call that failed there can be made again.
  rez507.initialised = kTrue;
  w[rezh::kVersion] = kRezVersion;
  w[rezh::kOtherUse] = 0;
  storr(rezh::kGasConstantUser, w, kGasConstant);
  storr(rezh::kGasConstantSi, w, kGasConstant);
  storr(rezh::kPressureNormUser, w, kPressureNorm);
  storr(rezh::kPressureNormSi, w, kPressureNorm);
  storr(rezh::kLowTDefault, w, 298.15);
  storr(rezh::kHighTDefault, w, 6000.0);

  ixcre(rezh::kElementTable, 10, -1, w);
  if (failed()) return;
  ixcre(rezh::kSpeciesTable, 20, 1, w);
  if (failed()) return;
  ixcre(rezh::kPhaseTable, 20, 1, w);
  if (failed()) return;

  rez508.tp[0] = 298.15;
  rez508.tp[1] = kPressureNorm;
  ixcre(rezh::kSymbolTable, 50, 1, w);
  if (failed()) return;

  i64 index = 0;
  // R must be in the symbol table before gzcfun reads the expression below, which uses it by name.
  gzvrnw("R", bits_word(1), kGasConstant, rezh::kSymbolTable, 0, index, w);
  if (failed()) return;
  // The value is zero at the pressure norm: for P = 100000 the logarithm is that of 1.
  const std::string_view rtlnp = " R*T*LOG(1.0E-5*P);";
  i64 pos = 1;
  i64 expr = 0;
  gzcfun(rtlnp, pos, {"T", "P"}, 1.0, rezh::kSymbolTable, expr, w);
  if (failed()) return;
  gzvrnw("RTLNP", bits_word(3), 1.0, rezh::kSymbolTable, expr, index, w);
  if (failed()) return;

  storc(8, w.at(rezh::kFileTag), "FTP00001");

  ixcre(rezh::kPropertyTable, 30, 1, w);
  if (failed()) return;
  // An identifier put in the middle of the list would shift the indices of those behind it. G
  // alone starts with the gas constant as its value.
  for (const char* id : kPropertyIdentifiers) {
    const double value = std::string_view(id) == "G" ? kGasConstant : 1.0;
    gzvrnw(id, bits_word(5), value, rezh::kPropertyTable, 0, index, w);
    if (failed()) return;
  }

  i64 element = 0;
  i64 species = 0;
  gselnw("/-", element, species, w);
  if (failed()) return;
  setb(1, w.at(element + elementw::kStatus));
  setb(3, w.at(element + elementw::kStatus));
  setb(2, w.at(element + elementw::kStatus));

  gselnw("VA", element, species, w);
  if (failed()) return;
  setb(1, w.at(element + elementw::kStatus));
  // Without a species record, species + kStatus would address a word of the header, so the bit is
  // set only for a positive address.
  if (species > 0) setb(species_bit::kVacancy, w.at(species + speciesw::kStatus));
  gsxsts(0, 1, 0, w);
  if (failed()) return;

  i64 head = 0;
  for (const NamedCode& model : kExcessModels) {
    i64 rec = 0;
    wtake(rec, xmodelw::kWords, w);
    if (failed()) return;
    // Word 0 links to the record taken before, so the last entry of the list becomes the head of
    // the chain.
    w[rec] = head;
    storc(48, w.at(rec + xmodelw::kName), model.name);
    w[rec + xmodelw::kCode] = model.code;
    head = rec;
  }
  // The head is kept both in this block and in the header word; a change to one must be made to
  // the other.
  xmodel.head = head;
  w[rezh::kExcessModels] = head;

  head = 0;
  for (const NamedCode& addition : kAdditions) {
    i64 rec = 0;
    wtake(rec, addnamew::kWords, w);
    if (failed()) return;
    w[rec] = head;
    w[rec + addnamew::kType] = addition.code;
    storc(48, w.at(rec + addnamew::kName), addition.name);
    head = rec;
  }
  w[rezh::kAdditions] = head;

  gzdis.ordering_check = 0;
  // The stamp starts at the negated clock count, so that it differs between
  // runs and only grows.
  const i64 clock =
      static_cast<i64>(std::chrono::system_clock::now().time_since_epoch().count());
  w[rezh::kStamp] = -(clock < 0 ? -clock : clock);

  // Any value but 0 makes the first gssame report a change.
  w[rezh::kChangeFlag] = 9;
  w[rezh::kCaseMode] = gs5elb.mode;
  selpar.word1 = 0;
  selpar.text.assign(60, ' ');

  i64 diffusion = 0;
  wtake(diffusion, 50, w);
  // The address is entered only when no error is pending; lgwvok later hands it out if it is
  // positive.
  if (!error_pending()) w[rezh::kDiffusionRecord] = diffusion;
}

i64 nel(Ws w) { return w[rezh::kElementCount]; }
i64 nsp(Ws w) { return w[rezh::kSpeciesCount]; }
i64 nph(Ws w) { return w[rezh::kPhaseCount]; }

i64 nelnova(Ws w) {
  const i64 n = w[rezh::kElementCount];
  // The count may include the vacancy, which has no place among the indices from 1 up. With
  // elements at 1 to 3 and a count of 4, index 4 is empty and the result is 3; with a count of 3,
  // index 3 is filled and the result is 3 again.
  return table_record(w, rezh::kElementTable, n) != 0 ? n : n - 1;
}

double rus(Ws w) { return loadr(rezh::kGasConstantUser, w); }
double native_rsi(Ws w) { return loadr(rezh::kGasConstantSi, w); }
double pus(Ws w) { return loadr(rezh::kPressureNormUser, w); }
double psi(Ws w) { return loadr(rezh::kPressureNormSi, w); }

void gettp(double* tp, Ws w) {
  tp[0] = rez508.tp[0];
  // The stored pressure is in pascal. With a user norm of 1 and an SI norm of 100000, a stored
  // 200000 is returned as 2.
  tp[1] = rez508.tp[1] * pus(w) / psi(w);
}

namespace {

// Stores T and P when either changed by more than the relative amount
// `smallest_change`, raising the change counter once for each that did.
void store_tp(const double* tp, double smallest_change, Ws w) {
  const i64 trace = rez_detail::trace_unit();
  if (trace > 0) write_list(trace, {"NEW T AND P ", tp[0], tp[1]});
  auto relative_change = [](double old_value, double new_value) {
    const double largest = old_value > new_value ? old_value : new_value;
    // Two zeros count as no change, which avoids dividing 0 by 0. From 298.15 to 300 the result is
    // 1.85 / 300, about 0.0062.
    return largest == 0.0 ? 0.0 : std::fabs(old_value - new_value) / largest;
  };
  double t = tp[0];
  // The inverse of the conversion in gettp, so the comparison and the stored value are both in
  // pascal.
  const double p = tp[1] * psi(w) / pus(w);
  // A value that is not a number or infinite would slip past the change
  // test below (every comparison with NaN is false) or poison every later
  // Gibbs energy: refuse it and keep the current T and P.
  if (!std::isfinite(t) || !std::isfinite(p)) {
    st2err(1122, "PUTTP", "T OR P IS NOT A FINITE NUMBER");
    return;
  }
  // The comparison is with the stored T, not with the last one offered. Small steps that are
  // passed over therefore add up, and T is taken once their sum exceeds the limit.
  if (relative_change(rez508.tp[0], t) > smallest_change) {
    w[rezh::kChangeCounter] += 1;
    if (t <= 0.0) {
      st2err(1122, "PUTTP", "ATTEMPT TO SET T NEGATIVE");
      logtofileandfirelogevent(output_unit(),
                               fixed_width(list_directed({"ATTEMPT TO SET NEGATIVE, T = ", t}), 512));
      // The error is set, yet the call goes on with this smallest temperature, so that rt stays
      // positive, and the pressure is still handled below.
      t = kLowestTemperature;
    }
    rez508.tp[0] = t;
    gs5c07.rt = rsi(w) * t;
  }
  if (relative_change(rez508.tp[1], p) > smallest_change) {
    // When T and P both change, the counter rises by 2 in one call; readers should test it for
    // being different, not for a step of 1.
    w[rezh::kChangeCounter] += 1;
    rez508.tp[1] = p;
  }
}

}  // namespace

void native_puttp(const double* tp, Ws w) { store_tp(tp, kRelativeChange, w); }

void native_puttp_every_change(const double* tp, Ws w) {
  // A relative change of 0 is no change: equal values keep the counter.
  store_tp(tp, 0.0, w);
}

void gsfc(Ws w) {
  w[rezh::kChangeCounter] += 1;
  roptim1.system_changes += 1;
}

bool gssame(i64& flag, Ws w) {
  // The flag has to be read before the next line clears it, so a second call without a change in
  // between returns true.
  const bool same = w[rezh::kChangeFlag] == 0;
  w[rezh::kChangeFlag] = 0;
  flag = all_element_species(w);
  return same;
}

i64 kgsame(i64& flag, Ws w) {
  gsgas1.count = 0;
  flag = all_element_species(w);
  return w[rezh::kStamp];
}

void gstdbn(std::string_view name, Ws w) {
  std::string_view n = trim_blanks(name);
  if (n.empty()) return;
  // One closing colon is dropped, so "BASE:" and "BASE" record the same name; a lone ":" records
  // nothing.
  if (n.back() == ':') {
    n.remove_suffix(1);
    if (n.empty()) return;
  }
  const bool append = n == "APP";
  // link is the word that points to the record under consideration.
  i64 link = rezh::kInfoChain;
  for (i64 rec = w[link]; rec > 0; rec = w[link]) {
    if (w[rec + infow::kKind] != infow::kDatabaseName) {
      link = rec;
      continue;
    }
    if (append) return;  // data appended: the first database keeps its name
    // The record is unlinked before it is released, so the chain does not lead into freed words.
    // link stays where it is, because it now points to the record that followed.
    w[link] = w[rec];
    wrels(rec, info_words(w[rec + infow::kLength]), w);
    if (error_pending()) return;
  }
  const i64 length = static_cast<i64>(n.size());
  i64 rec = 0;
  // Three words precede the text, and the rest holds it at eight characters a word: a name of 9
  // characters takes 9 / 8 + 4 = 5 words. The release above finds the same size from the stored
  // length.
  wtake(rec, info_words(length), w);
  if (error_pending()) return;
  // After the loop link is word 0 of the last record kept, or the header word when none is left,
  // so the new record goes to the end of the chain.
  w[link] = rec;
  w[rec + infow::kKind] = infow::kDatabaseName;
  w[rec + infow::kLength] = length;
  storc(length, w.at(rec + infow::kText), n);
}

void gstdbg(std::string& name, Ws w) {
  std::string recorded = "UNKNOWN";
  for (const i64 rec : chain(w, w[rezh::kInfoChain])) {
    // The first match is enough, since gstdbn removes earlier names before it adds one. Without a
    // match the answer stays "UNKNOWN".
    if (w[rec + infow::kKind] == infow::kDatabaseName) {
      recorded = loadc(w[rec + infow::kLength], w.at(rec + infow::kText));
      break;
    }
  }
  // An empty string takes the recorded name at its full length; any other is filled by
  // copy_to_width.
  if (name.empty()) {
    name = recorded;
  } else {
    copy_to_width(name, recorded);
  }
}

void incseq(std::string& text) {
  // Works from the last character to the left: a 9 becomes 0 and carries on, and the first smaller
  // character is raised and ends the walk. "FTP00199" becomes "FTP00200".
  for (std::size_t k = text.size(); k > 0; --k) {
    char& c = text[k - 1];
    if (c < '9') {
      c = static_cast<char>(c + 1);
      return;
    }
    c = '0';
  }
  // Reached when no character could take the carry: "99" has by then become "00". An empty text
  // also ends here.
  st2err(1119, "INCSEQ", "OVERFLOW");
}

void gsxmv() {}

i64 lgwvok(Ws rez) {
  const i64 header = rez[rezh::kDiffusionRecord];
  return header > 0 ? header : 0;
}

}  // namespace vn
