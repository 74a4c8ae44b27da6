/*
 * Copies an equilibrium out of the ROVA-3 workspace into linked C records that a host can hold,
 * and writes such records back. Taking follows the chains headed in the equilibrium record;
 * putting back runs in a fixed order: reset, components, potentials, phases, then conditions as
 * text. Both directions use the same field offsets and report engine failures through the shared
 * pending error. The extern "C" functions at the end check pointers and forward to the routines
 * above.
 */
#include "api/rova3_state_snapshots.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "api/host_conventions.hpp"
#include "api/kz_linkage.hpp"
#include "zuvo/equilibrium/run_mode_entries.hpp"
#include "post/field_offsets.hpp"
#include "rez/data/data.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {

constexpr std::string_view kSetName = "set_Rova3_State";
constexpr std::string_view kNotSame = "SYSTEM NOT SAME";
constexpr i64 kMorePotentials = 9034;
constexpr i64 kNoSuchPhase = 9035;
constexpr i64 kOtherFractions = 9036;
constexpr i64 kNoComponents = 9037;
constexpr i64 kNoSuchComponent = 9038;
constexpr i64 kTooLong = 3717;
constexpr i64 kNoMemory = 1000;
constexpr std::size_t kConditionChars = 256;
constexpr i64 kReset = -3;

// The words of the fields, looked up by name once.
struct Fields {
  // Offsets are added to a record's address. These four belong to the equilibrium record and hold
  // the heads of its chains; the lines below belong to component, potential, condition and phase
  // records in turn.
  i64 components, phases, potentials, conditions;
  i64 number, component_status;
  i64 value;
  i64 fixes, kind;
  i64 phase, set, status, fractions, amount, driving_force, stability, first_fraction;
};

const Fields& fields() {
  // The initialiser is positional: each name fills the member in the same place of Fields, so both
  // lists must change together.
  static const Fields f{inp3gp("MBELRT"), inp3gp("MBFART"), inp3gp("MBPORT"), inp3gp("MBEQRT"),
                        inp3gp("MFELNO"), inp3gp("MFELKD"), inp3gp("MIPVAL"), inp3gp("MJEQST"),
                        inp3gp("MJEQKD"), inp3gp("MCFANO"), inp3gp("MCIFNO"), inp3gp("MCFAKD"),
                        inp3gp("MCNYF"),  inp3gp("MCAN"),   inp3gp("MCDG"),   inp3gp("MCQF"),
                        inp3gp("MCSITE")};
  return f;
}

// A zeroed record of type T from the C heap (the host may hold it past
// any engine call); null with an error set when there is no memory.
template <class T>
T* allocate(std::size_t n = 1) {
  // calloc may return null for zero elements, which would pass for lack of memory, so at least one
  // is asked for. Zeroing also gives each new record a null next, which ends its list.
  T* p = static_cast<T*>(std::calloc(n == 0 ? 1 : n, sizeof(T)));
  if (p == nullptr) st2err(kNoMemory, "CF_ALLOCATE", "NO MEMORY FOR THE SNAPSHOT");
  return p;
}

// The last link of a list, where a record is appended.
template <class T>
T** list_end(T** head) {
  while (*head != nullptr) head = &(*head)->next;
  return head;
}

bool not_same(i64 code) {
  st1err(code, kSetName, kNotSame);
  return false;
}

// A negative count becomes 0. Both allocations succeed or neither survives, so a phase made here
// has non-null site_fractions even with count 0.
rova3_phase* new_phase(i64 count) {
  rova3_phase* p = allocate<rova3_phase>();
  if (p == nullptr) return nullptr;
  const i64 n = std::max<i64>(count, 0);
  p->site_fraction_count = n;
  p->site_fractions = allocate<double>(static_cast<std::size_t>(n));
  if (p->site_fractions == nullptr) {
    std::free(p);
    return nullptr;
  }
  return p;
}

rova3_condition* new_condition(std::string_view text) {
  rova3_condition* c = allocate<rova3_condition>();
  if (c == nullptr) return nullptr;
  // The extra character, left zero by allocate, closes the text with a NUL; length does not count
  // it.
  c->text = allocate<char>(text.size() + 1);
  if (c->text == nullptr) {
    std::free(c);
    return nullptr;
  }
  std::memcpy(c->text, text.data(), text.size());
  c->length = static_cast<i64>(text.size());
  return c;
}

// Works on a partly built snapshot too, since lists not reached yet are null. Each next is read
// before its record is freed.
void free_state(rova3_state* s) {
  if (s == nullptr) return;
  for (rova3_potential* p = s->potentials; p != nullptr;) {
    rova3_potential* next = p->next;
    std::free(p);
    p = next;
  }
  for (rova3_phase* p = s->phases; p != nullptr;) {
    rova3_phase* next = p->next;
    std::free(p->site_fractions);
    std::free(p);
    p = next;
  }
  for (rova3_condition* c = s->conditions; c != nullptr;) {
    rova3_condition* next = c->next;
    std::free(c->text);
    std::free(c);
    c = next;
  }
  for (rova3_component* c = s->components; c != nullptr;) {
    rova3_component* next = c->next;
    std::free(c);
    c = next;
  }
  std::free(s);
}

// The equilibrium's lists copied into the snapshot, in their order; false
// when memory ran out or a condition could not be written.
bool take(rova3_state* s, i64 eq, Ws w, Ws g) {
  const Fields& f = fields();
  // Points at the link to fill next: first the list's head, then the last record's next. Each
  // record is linked in before anything else can fail, so after a false return free_state reaches
  // all of them.
  rova3_potential** potentials = &s->potentials;
  for (const i64 r : chain(w, w[eq + f.potentials])) {
    rova3_potential* p = allocate<rova3_potential>();
    if (p == nullptr) return false;
    p->value = loadr(r + f.value, w);
    *potentials = p;
    potentials = &p->next;
  }
  rova3_phase** phases = &s->phases;
  for (const i64 r : chain(w, w[eq + f.phases])) {
    rova3_phase* p = new_phase(w[r + f.fractions]);
    if (p == nullptr) return false;
    *phases = p;
    phases = &p->next;
    p->phase = w[r + f.phase];
    p->composition_set = w[r + f.set];
    p->status = w[r + f.status];
    p->amount = loadr(r + f.amount, w);
    p->driving_force = loadr(r + f.driving_force, w);
    p->stability = loadr(r + f.stability, w);
    for (i64 k = 0; k < p->site_fraction_count; ++k) p->site_fractions[k] = loadr(r + f.first_fraction + k, w);
  }
  rova3_condition** conditions = &s->conditions;
  for (const i64 r : chain(w, w[eq + f.conditions])) {
    // Kind 0 marks a condition that is unset, as clearequilibriumconditions leaves it.
    if (w[r + f.kind] == 0) continue;
    std::string text(kConditionChars, ' ');
    i64 pos = 1;
    qwcond(1, pos, text, r, w, g);
    if (error_pending()) return false;
    rova3_condition* c = new_condition(trim_blanks(text));
    if (c == nullptr) return false;
    *conditions = c;
    conditions = &c->next;
  }
  rova3_component** components = &s->components;
  for (const i64 r : chain(w, w[eq + f.components])) {
    rova3_component* c = allocate<rova3_component>();
    if (c == nullptr) return false;
    c->number = w[r + f.number];
    c->status = w[r + f.component_status];
    *components = c;
    components = &c->next;
  }
  return true;
}

bool put_components(const rova3_state& s, i64 eq, Ws w, Ws g) {
  const Fields& f = fields();
  for (const rova3_component* c = s.components; c != nullptr; c = c->next) {
    if (c->number == 0) continue;
    if (w[eq + f.components] <= 0) return not_same(kNoComponents);
    const i64 r =
        find_in_chain(w, w[eq + f.components], [&](i64 k) { return w[k + f.number] == c->number; });
    if (r <= 0) return not_same(kNoSuchComponent);
    qelsts(c->number, c->status, w, g);
    if (error_pending()) return false;
  }
  return true;
}

// Pairs by position, not by kind: the first snapshot potential goes to the first record, and w[r]
// leads to the next. With two in the snapshot and one record, the first value is stored and the
// second gives 9034; surplus records keep their values.
bool put_potentials(const rova3_state& s, i64 eq, Ws w) {
  const Fields& f = fields();
  i64 r = w[eq + f.potentials];
  for (const rova3_potential* p = s.potentials; p != nullptr; p = p->next, r = w[r]) {
    if (r <= 0) return not_same(kMorePotentials);
    storr(r + f.value, w, p->value);
  }
  return true;
}

// Fills every phase record of the snapshot phase's phase and set; the
// number of records filled, or -1 after a mismatch.
i64 fill_phase(const rova3_phase& p, i64 eq, Ws w) {
  const Fields& f = fields();
  i64 filled = 0;
  for (const i64 r : chain(w, w[eq + f.phases])) {
    if (w[r + f.phase] != p.phase || w[r + f.set] != p.composition_set) continue;
    if (w[r + f.fractions] != p.site_fraction_count ||
        (p.site_fraction_count > 0 && p.site_fractions == nullptr)) {
      not_same(kOtherFractions);
      return -1;
    }
    w[r + f.status] = p.status;
    storr(r + f.amount, w, p.amount);
    storr(r + f.driving_force, w, p.driving_force);
    storr(r + f.stability, w, p.stability);
    for (i64 k = 0; k < p.site_fraction_count; ++k) storr(r + f.first_fraction + k, w, p.site_fractions[k]);
    ++filled;
  }
  return filled;
}

bool put_phases(const rova3_state& s, i64 eq, Ws w, Ws g) {
  for (const rova3_phase* p = s.phases; p != nullptr; p = p->next) {
    i64 filled = fill_phase(*p, eq, w);
    if (filled < 0) return false;
    if (filled > 0) continue;
    // The composition set does not exist yet: made (one set a time, up to
    // the snapshot's) and filled.
    i64 rec = 0;
    // Only the error state matters here; rec is not read again. The look-up's own error is cleared
    // first so that the host sees 9035 instead.
    ixind(p->phase, rezh::kPhaseTable, rec, g);
    if (error_pending()) {
      reserr();
      return not_same(kNoSuchPhase);
    }
    // For set 3 with only set 1 present, a first pass that brings set 2 fills nothing, and a
    // second that brings set 3 ends the loop. The lesser of the wanted set and kMaxCompositionSets
    // bounds the passes.
    for (i64 made = 0; filled == 0 && made < std::min<i64>(p->composition_set, kMaxCompositionSets); ++made) {
      i64 set = p->composition_set;
      newcs(p->phase, set, g);
      if (error_pending()) return false;
      // newcs is given only the REZ workspace, while fill_phase searches the ROVA-3 one, so this
      // step has to come between them.
      qnewpb(eq, w, g);
      if (error_pending()) return false;
      filled = fill_phase(*p, eq, w);
      if (filled < 0) return false;
    }
  }
  return true;
}

bool put_conditions(const rova3_state& s, Ws w, Ws g) {
  const AnswersFromLineOnly line_only;
  for (const rova3_condition* c = s.conditions; c != nullptr; c = c->next) {
    // The sign is tested before the cast, which would turn a negative length into a huge one. Past
    // this test the copy below fits the 256-character line.
    if (c->length < 0 || static_cast<std::size_t>(c->length) > kConditionChars ||
        (c->length > 0 && c->text == nullptr)) {
      st1err(kTooLong, kSetName, "CONDITION LONGER THAN 256 CHARACTERS");
      return false;
    }
    std::string line(kConditionChars, ' ');
    std::memcpy(line.data(), c->text, static_cast<std::size_t>(c->length));
    i64 pos = 0;
    qbsetc(line, pos, 0, w, g);
    if (error_pending()) return false;
  }
  return true;
}

}  // namespace

// Builds into a local pointer and hands it over only when complete. A pointer already in state is
// replaced, not freed, so its owner must delete it first.
void cf_get_rova3_state(rova3_state*& state) {
  const Ws w = host::rova3();
  const Ws g = host::rez();
  rova3_state* s = allocate<rova3_state>();
  if (s == nullptr) return;
  const i64 eq = iqpreq(w);
  if (error_pending() || !take(s, eq, w, g)) {
    free_state(s);
    return;
  }
  state = s;
}

void cf_set_rova3_state(const rova3_state* state) {
  const Ws w = host::rova3();
  const Ws g = host::rez();
  clearpresentequilibrium();
  if (error_pending()) return;
  const i64 eq = iqpreq(w);
  if (error_pending() || state == nullptr) return;
  if (!put_components(*state, eq, w, g) || !put_potentials(*state, eq, w) ||
      !put_phases(*state, eq, w, g)) {
    return;
  }
  // Run again after put_potentials, since the reset ran it before the snapshot's values were
  // stored.
  qtpini(eq, w, g);
  if (error_pending()) return;
  i64 count = 0, apply = 0;
  qnewva(count, apply, 0.0, w, g);
  if (error_pending()) return;
  // The result is not needed, as a failure is already pending. The reset has unset the earlier
  // conditions, so those entered now come from the snapshot.
  put_conditions(*state, w, g);
}

void cf_delete_rova3_state(rova3_state*& state) {
  if (state == nullptr) return;
  free_state(state);
  state = nullptr;
}

void cf_allocate_rova3_state(rova3_state*& state) {
  rova3_state* s = allocate<rova3_state>();
  if (s != nullptr) state = s;
}

void cf_allocate_rova3_phase(rova3_state* state, i64 count) {
  if (state == nullptr) return;
  rova3_phase* p = new_phase(count);
  if (p == nullptr) return;
  p->next = state->phases;
  state->phases = p;
}

void cf_allocate_rova3_condition(rova3_state* state, std::string_view text) {
  if (state == nullptr) return;
  rova3_condition* c = new_condition(text);
  if (c == nullptr) return;
  // put_conditions follows the list from its head, so texts added as A, B, C are entered as C, B,
  // A.
  c->next = state->conditions;
  state->conditions = c;
}

void cf_allocate_rova3_potential(rova3_state* state) {
  if (state == nullptr) return;
  rova3_potential* p = allocate<rova3_potential>();
  // Order counts here, as put_potentials pairs by position; hence the end of the list and not its
  // head.
  if (p != nullptr) *list_end(&state->potentials) = p;
}

void cf_allocate_rova3_component(rova3_state* state) {
  if (state == nullptr) return;
  rova3_component* c = allocate<rova3_component>();
  if (c == nullptr) return;
  c->next = state->components;
  state->components = c;
}

void clearpresentequilibrium() {
  const Ws w = host::rova3();
  const Ws g = host::rez();
  const Fields& f = fields();
  const i64 eq = iqpreq(w);
  if (error_pending()) return;
  for (const i64 r : chain(w, w[eq + f.phases])) {
    w[r + f.status] = kReset;
    storr(r + f.amount, w, 0.0);
    storr(r + f.driving_force, w, 0.0);
    storr(r + f.stability, w, 0.0);
  }
  clearequilibriumconditions(eq, w, g);
}

void clearequilibriumconditions(i64 equilibrium, Ws w, Ws g) {
  const Fields& f = fields();
  for (const i64 r : chain(w, w[equilibrium + f.conditions])) {
    // An unset condition has nothing left to release, and must not clear the status of a potential
    // that another condition holds.
    if (w[r + f.kind] == 0) continue;
    w[r + f.kind] = 0;
    // Magnitudes 1 and 2 name the kind of potential concerned, whatever the sign: -2 looks for the
    // record whose kKind is 2 and zeroes its status.
    const i64 kind = std::abs(w[r + f.fixes]);
    if (kind > 2) continue;
    for (const i64 p : chain(w, w[equilibrium + f.potentials])) {
      if (w[p + ptw::kKind] != kind) continue;
      w[p + ptw::kStatus] = 0;
      break;
    }
  }
  qtpini(equilibrium, w, g);
}

}  // namespace vn

// The C functions of vn_rova3_state.h.
extern "C" {
void cf_get_rova3_state(rova3_state** state) {
  if (state != nullptr) vn::cf_get_rova3_state(*state);
}
void cf_set_rova3_state(rova3_state** state) {
  // A null is not ignored here: whether the address or the pointer behind it is null, the call
  // resets the current equilibrium and puts nothing back.
  vn::cf_set_rova3_state(state == nullptr ? nullptr : *state);
}
void cf_delete_rova3_state(rova3_state** state) {
  if (state != nullptr) vn::cf_delete_rova3_state(*state);
}
void cf_allocate_rova3_state(rova3_state** state) {
  if (state != nullptr) vn::cf_allocate_rova3_state(*state);
}
void cf_allocate_rova3_phase(rova3_state** state, std::int64_t* count) {
  if (state != nullptr) vn::cf_allocate_rova3_phase(*state, count == nullptr ? 0 : *count);
}
void cf_allocate_rova3_condition(rova3_state** state, const char* text, std::int64_t text_len) {
  if (state != nullptr) vn::cf_allocate_rova3_condition(*state, vn::api::in_text(text, text_len));
}
void cf_allocate_rova3_potential(rova3_state** state) {
  if (state != nullptr) vn::cf_allocate_rova3_potential(*state);
}
void cf_allocate_rova3_component(rova3_state** state) {
  if (state != nullptr) vn::cf_allocate_rova3_component(*state);
}
void clearpresentequilibrium() { vn::clearpresentequilibrium(); }
void clearequilibriumconditions(std::int64_t* equilibrium, std::int64_t* rova3, std::int64_t* rez) {
  // The equilibrium number is an address into the host's workspace, so it is used only once both
  // workspaces have passed their checks.
  if (equilibrium == nullptr || !vn::api::started_rova3(rova3) || !vn::api::started_rez(rez)) {
    vn::api::refuse_unstarted("clearequilibriumconditions");
    return;
  }
  vn::clearequilibriumconditions(*equilibrium, vn::Ws(rova3), vn::Ws(rez));
}
}
