/*
 * Runs changes of phase state through the engine's native_ routines and, when the run mode brings
 * in the Java side, passes them on through java_side_hooks. Most fraction setters work in three
 * steps: the native body, the route check, then a read-back by gsphgy whose list api_java_gspyf
 * sends. Exchanges go to the Java side before the native call, while route_tp picks the order for
 * temperature and pressure from the route code. Errors travel in the shared pending-error state,
 * which some entries test before mirroring and others set aside.
 */
#include "rez/data/setter_entries.hpp"
#include "support/packed_text.hpp"

#include <string>

#include <memory>

#include "rez/data/data.hpp"
#include "rez/data/getter_routing.hpp"
#include "support/error_state.hpp"
#include "support/java_side_hooks.hpp"
#include "support/record_chain.hpp"
#include "support/run_modes.hpp"
#include "support/text.hpp"

namespace vn {

namespace {

// Scratch elements of rslask from the 11th on receive mirrored lists.
constexpr i64 kScratchFirst = 11;

// Reads the stored list of the set into y and sends it.
void mirror_into(i64 phase, i64 set, double* y, Ws w) {
  i64 n = 0;
  gsphgy(phase, set, n, y, w);
  if (error_pending()) return;
  java_side_hooks.api_java_gspyf(phase, set, y, n);
}

// Every call overwrites the same scratch elements, so a list is good only until the next mirror.
void mirror_scratch(i64 phase, i64 set, Ws w) { mirror_into(phase, set, &rslask[kScratchFirst], w); }

// The entries that do not test the own body's error mirror whatever the own
// REZ holds after the call: an error the body left stays set for the
// caller, but does not stop the list from being read and sent.
void mirror_as_held(i64 phase, i64 set, double* y, Ws w) {
  // Must stand before the call: mirror_into gives up on a pending error, including one raised
  // before it began.
  KeepPendingError kept;
  mirror_into(phase, set, y, w);
}

void mirror_scratch_as_held(i64 phase, i64 set, Ws w) {
  mirror_as_held(phase, set, &rslask[kScratchFirst], w);
}

}  // namespace

// The route is fixed before the body runs. A body that ends in an error, such as the neutrality
// error 1118, sends nothing, even though its fractions are stored. On the own route y is left as
// the caller gave it.
void gspyf(i64 phase, i64& set, double* y, Ws w) {
  const i64 code = get_phase_setter_run_mode(phase, w);
  native_gspyf(phase, set, y, w);
  if (code == kRouteOwn || error_pending()) return;
  mirror_into(phase, set, y, w);
}

void gspyf(i64 phase, i64& set, const double* y, Ws w) {
  const i64 code = get_phase_setter_run_mode(phase, w);
  native_gspyf(phase, set, y, w);
  if (code == kRouteOwn || error_pending()) return;
  mirror_scratch(phase, set, w);
}

// Unlike gspyf, this mirrors after a failed body too, so the Java side gets whatever fractions the
// own REZ then holds.
void gspyfg(i64 phase, i64& set, double* y, double* amounts, Ws w) {
  native_gspyfg(phase, set, y, amounts, w);
  if (get_phase_setter_run_mode(phase, w) == kRouteOwn) return;
  mirror_as_held(phase, set, y, w);
}

void gspyfg(i64 phase, i64& set, const double* y, double* amounts, Ws w) {
  native_gspyfg(phase, set, y, amounts, w);
  if (get_phase_setter_run_mode(phase, w) == kRouteOwn) return;
  mirror_scratch_as_held(phase, set, w);
}

// The mode is not looked at here: a mode 0 read also sends the list. The whole set goes out, not
// just the one fraction.
void gspy1f(i64 phase, i64 set, i64 sublattice, i64 species, i64 mode, double& value, Ws w) {
  native_gspy1f(phase, set, sublattice, species, mode, value, w);
  if (error_pending() || get_phase_setter_run_mode(phase, w) == kRouteOwn) return;
  mirror_scratch(phase, set, w);
}

void gsdyf(i64 phase, i64& set, double* y, Ws w) {
  native_gsdyf(phase, set, y, w);
  if (error_pending() || get_phase_setter_run_mode(phase, w) == kRouteOwn) return;
  mirror_into(phase, set, y, w);
}

void gsdys(i64 phase, i64& set, Ws w) {
  native_gsdys(phase, set, w);
  if (get_phase_setter_run_mode(phase, w) == kRouteOwn) return;
  mirror_scratch_as_held(phase, set, w);
}

void gsdys2(i64 phase, i64& s, i64& t, Ws w) {
  native_gsdys2(phase, s, t, w);
  if (get_phase_setter_run_mode(phase, w) == kRouteOwn) return;
  // Both sets share the scratch elements, so the list of s has to be sent before that of t is read
  // over it.
  mirror_scratch_as_held(phase, s, w);
  mirror_scratch_as_held(phase, t, w);
}

void gsdys3(i64 phase, i64& set, i64& flag, i64 unused, Ws w) {
  native_gsdys3(phase, set, flag, unused, w);
  if (get_phase_setter_run_mode(phase, w) == kRouteOwn) return;
  mirror_scratch_as_held(phase, set, w);
}

void gsdyfm(i64 phase, i64& set, i64& loop, double* y, Ws w) {
  native_gsdyfm(phase, set, loop, y, w);
  if (get_phase_setter_run_mode(phase, w) == kRouteOwn) return;
  mirror_as_held(phase, set, y, w);
}

void gsmjyf(i64 phase, i64& set, double* y, bool& done, Ws w) {
  native_gsmjyf(phase, set, y, done, w);
  if (get_phase_setter_run_mode(phase, w) == kRouteOwn) return;
  // Here y goes out as the body left it, with no read-back; only its length is looked up, and it
  // stays 0 if the phase is not found.
  i64 n = 0;
  get_no_of_selected_constituents(phase, set, n, w);
  java_side_hooks.api_java_gspyf(phase, set, y, n);
}

void gzswy(i64 phase, i64 set, Ws w) {
  if (get_phase_setter_run_mode(phase, w) != kRouteOwn) java_side_hooks.api_java_gzswy(phase, set);
  native_gzswy(phase, set, w);
}

void gzswy2(i64 phase, i64 s, i64 t, Ws w) {
  if (get_phase_setter_run_mode(phase, w) != kRouteOwn) java_side_hooks.api_java_gzswy2(phase, s, t);
  native_gzswy2(phase, s, t, w);
}

namespace {

// Routes a change of T and P: the own REZ stores it with `store`; the Java
// side gets it first (code 13) or as the own REZ stored it (code 14).
void route_tp(const double* tp, void (*store)(const double*, Ws), Ws w) {
  // The two routes can send different values. If 1000 K is stored and puttp is given 1000.0000005
  // K, a relative change of 5E-10, the store passes over it: kRouteBoth sends 1000.0000005,
  // kRouteCompared sends the 1000 read back by gettp.
  const i64 code = get_setter_run_mode();
  if (code == kRouteBoth) java_side_hooks.api_java_puttp(tp[0], tp[1]);
  store(tp, w);
  if (code != kRouteCompared) return;
  double stored[2] = {0.0, 0.0};
  gettp(stored, w);
  java_side_hooks.api_java_puttp(stored[0], stored[1]);
}

}  // namespace

void puttp(const double* tp, Ws w) { route_tp(tp, native_puttp, w); }

void puttp_every_change(const double* tp, Ws w) { route_tp(tp, native_puttp_every_change, w); }

void gsspnw(std::string_view name, i64 n, const i64* elements, const double* factors,
            i64& species, Ws w) {
  native_gsspnw(name, n, elements, factors, species, w);
  if (get_run_mode() != kRouteJava) return;
  // The formula is looked up by name, so the species has to be entered first.
  std::string formula(80, ' ');
  get_stoichiometry(name, formula, w);
  java_side_hooks.api_java_set_species(trim_blanks(name), trim_blanks(formula));
}

double rsi(Ws w) {
  static std::unique_ptr<ComparisonRecord> slot;
  return rez_getter(
      w, slot, "RSI", false, [](double& x) { java_side_hooks.api_java_rsi(x); },
      [](Ws ws) { return native_rsi(ws); });
}

void get_no_of_selected_constituents(i64 phase, i64 /*set*/, i64& n, Ws w) {
  i64 rec = 0;
  {
    KeepPendingError kept;
    ixind(phase, rezh::kPhaseTable, rec, w);
    // A failed look-up becomes record 0 and its error is cleared, so the caller sees only an
    // unchanged n.
    if (error_pending()) rec = 0;
    reserr();
  }
  if (rec <= 0) return;
  const i64 sub = w[rec + phw::kSublattices];
  // Counts places, not distinct species: sublattices of 3 and 2 constituents with one suspended
  // give 4, and a species on both counts twice. This matches the length of the list gsphgy reads.
  i64 count = 0;
  for (i64 s = 1; s <= w[sub]; ++s) {
    for (const i64 c : chain(w, w[sub + sublw::first_constituent(s)])) {
      if (!testb(species_bit::kSuspended, w.at(w[c + conw::kSpecies] + speciesw::kStatus))) ++count;
    }
  }
  n = count;
}

}  // namespace vn
