/*
 * Tests whether composition sets of one phase separate when one of them is restarted from another
 * constitution and iterated. The four entry functions differ in the variant they give to GapTest,
 * whose run walks the phase records, gathers the sets of a phase in slots and tests whenever a
 * further set joins. The plain and pairs variants use pair_test, the two settling ones
 * settle_test. Constitutions are kept in mapsl and other file-level buffers that the next save
 * overwrites, so calls must not overlap. qmjphdist stands apart and measures how far a set lies
 * from its nearest neighbour.
 */
#include "zuvo/equilibrium/miscibility_gap_test.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

// Holds the last constitution saved for putting back. When a settling test finds a gap, it is left
// holding the trial set's constitution.
SavedPhaseConstitution mapsl;

namespace {

constexpr i64 kOrderingBit = 31;
constexpr i64 kSlots = 5;
constexpr i64 kOrderingPasses = 4;
// Status of a set put aside because both trials failed to separate it from its partner. It lies
// outside the range -1 to -4 that run skips, so such a set is tested again at a later call.
constexpr i64 kCoinciding = -5;
// Serves both as the largest change between two passes of a settled driving force and as the
// margin by which a force must differ from zero or from another set's force.
constexpr double kSettled = 1.0e-4;

enum class Variant { kPlain, kPairs, kSettle, kSettleMajors };

struct Slot {
  i64 phase = 0;
  i64 set = 0;
  i64 saved = 0;  // status when the record entered the table
  i64 rec = 0;
  double best = 0.0;
};

// Working storage, rebuilt at every call.
SavedPhaseConstitution trial_buffer;
std::array<double, kMaxIdealConstituents> defaults{};
double fractions_a[kMaxIdealConstituents];
double fractions_b[kMaxIdealConstituents];

bool save(SavedPhaseConstitution& s, i64 rec, Ws w, Ws g) {
  s.phase = w[rec + zpw::kPhase];
  s.set = w[rec + zpw::kSet];
  gsphs(s.phase, s.set, s.nsub, s.counts, s.species, s.fractions, s.sites, s.sums, g);
  return !error_pending();
}

// Writes the fractions to the Gibbs energy system first, because qtrany takes no fractions and
// carries over what the set holds there. The set number is passed as a local copy, so the call
// cannot alter the record's word.
void give(const double* y, i64 rec, Ws w, Ws g) {
  i64 set = w[rec + zpw::kSet];
  gspyf(w[rec + zpw::kPhase], set, y, g);
  if (!error_pending()) qtrany(rec, w, g);
}

class GapTest {
 public:
  GapTest(Variant variant, const char* routine, i64 equilibrium, i64& change, Ws w, Ws g)
      : variant_(variant), routine_(routine), eq_(equilibrium), change_(change), w_(w), g_(g) {}

  // A negative change on entry selects console mode, so its sign is read before it is zeroed. On
  // return 0 means nothing to report, a positive value is a record to act on, and a negative one
  // is minus the record just marked as coinciding.
  void run() {
    console_ = change_ < 0;
    if (console_) qcwrec(w_, g_);
    change_ = 0;
    pending_ = 0;
    n_ = 0;
    for (const i64 p : chain(w_, w_[eq_ + eqw::kPhases])) {
      const i64 status = w_[p + zpw::kStatus];
      if (status <= -1 && status >= -4) continue;
      const i64 phase = w_[p + zpw::kPhase];
      // The slots start again at 1 when the phase number changes, which relies on the records of a
      // phase standing next to each other in the chain.
      if (n_ == 0 || phase != slot(1).phase) {
        n_ = 1;
        slot(1) = Slot{phase, w_[p + zpw::kSet], status, p, 0.0};
        if (phase > 0 && gstsph(kOrderingBit, phase, g_) && !ordering_test(p)) return;
        continue;
      }
      // A sixth set of a phase takes the place of the fifth, while slots 1 to 4 keep the first
      // four.
      if (n_ < kSlots) ++n_;
      slot(n_) = Slot{phase, w_[p + zpw::kSet], status, p, 0.0};
      if (!test_new_set()) return;
    }
  }

 private:
  Slot& slot(i64 k) { return slots_[static_cast<std::size_t>(k)]; }
  i64 status(const Slot& s) const { return w_[s.rec + zpw::kStatus]; }
  void set_status(const Slot& s, i64 value) { w_[s.rec + zpw::kStatus] = value; }
  double force(const Slot& s) const { return loadr(s.rec + zpw::kDrivingForce, w_); }

  // One iteration pass with the phase matrices formed in every iteration;
  // false when it failed (the error is cleared).
  bool iterate(i64& add, i64& remove, bool restart_count = true) {
    if (restart_count) w_[eq_ + eqw::kIterations] = 0;
    i64 counter = 0;
    i64 flag = 1;
    add = 0;
    remove = 0;
    qthiss(1, counter, flag, add, remove, w_, g_);
    if (!error_pending()) return true;
    reserr();
    return false;
  }

  // An error that ends the test: reported, cleared, the saved
  // constitutions put back (each of the given records from the saved
  // constitution, when it was saved).
  bool unexpected(std::initializer_list<i64> records, bool saved) {
    i64 code = 0;
    sg2err(code);
    if (error_unit() > 0) {
      unit_write_line(error_unit(),
                      list_directed({std::string("Unexpected error in ") + routine_ + " ", code}));
    }
    reserr();
    if (saved) {
      for (const i64 rec : records) {
        give(mapsl.fractions, rec, w_, g_);
        reserr();
      }
    }
    return false;
  }

  // The default constitution of the record's set (normalised into the
  // record except in the pairs variant).
  bool default_into(i64 rec) {
    // gsdyf also leaves the default in the set itself, which is why qtrany can follow without a
    // gspyf. Any caller that wants only the returned values must put the set's own fractions back.
    i64 set = w_[rec + zpw::kSet];
    gsdyf(w_[rec + zpw::kPhase], set, defaults.data(), g_);
    if (error_pending()) return false;
    if (variant_ == Variant::kPairs) {
      qtrany(rec, w_, g_);
    } else {
      qtrany_normalize(rec, w_, g_);
    }
    return !error_pending();
  }

  bool ordering_test(i64 rec) {
    if (!save(mapsl, rec, w_, g_)) return unexpected({}, false);
    if (!default_into(rec)) return unexpected({rec}, true);
    std::string name(24, ' ');
    gsphb(name, w_[rec + zpw::kPhase], g_);
    if (error_pending()) return unexpected({rec}, true);
    std::string bare(trim_blanks(name));
    bare = bare.substr(0, bare.find('#'));
    output_line(" Testing ordering in " + bare);
    for (i64 pass = 1; pass <= kOrderingPasses; ++pass) {
      i64 add = 0;
      i64 remove = 0;
      iterate(add, remove);
      // When the iteration wants to remove the very record under test, its saved constitution is
      // put back and another pass is made. In the last pass the loop ends without putting it back.
      if (remove == rec) {
        if (pass == kOrderingPasses) break;
        give(mapsl.fractions, rec, w_, g_);
        if (error_pending()) return unexpected({rec}, true);
        continue;
      }
      if ((add == 0 && remove == 0) || pass == kOrderingPasses) break;
    }
    return true;
  }

  bool test_new_set() {
    switch (variant_) {
      case Variant::kPlain:
        if (status(slot(1)) > 0 && status(slot(n_)) > 0) return true;
        return pair_test(1, n_);
      case Variant::kPairs:
        // The first candidate pair ends the search, so at most one pair is tested for each set
        // that joins. A pair qualifies if either set entered as coinciding or gsscsx answers 2.
        for (i64 a = 1; a < n_; ++a) {
          for (i64 b = a + 1; b <= n_; ++b) {
            bool candidate = slot(a).saved == kCoinciding || slot(b).saved == kCoinciding;
            if (!candidate) {
              i64 s = slot(a).set;
              i64 t = slot(b).set;
              i64 result = 0;
              gsscsx(slot(a).phase, s, t, result, g_);
              if (error_pending()) return unexpected({}, false);
              candidate = result == 2;
            }
            if (candidate) return pair_test(a, b);
          }
        }
        return true;
      case Variant::kSettle:
      case Variant::kSettleMajors: {
        // The current status is used here but the status on entry below, since an earlier test in
        // the same call may have changed the former.
        if (status(slot(1)) > 0 && status(slot(n_)) > 0) return true;
        auto open = [](i64 saved) { return saved == 0 || saved == kCoinciding; };
        if (open(slot(1).saved)) return settle_test(1, n_);
        if (open(slot(n_).saved)) return settle_test(n_, 1);
        return true;
      }
    }
    return true;
  }

  // Roles of a pair: the trial set and the reference set.
  void choose_roles(i64 a, i64 b, i64& trial, i64& reference) {
    // The newer set b is the trial unless it has a positive status. Then a takes the role if its
    // own status is not positive or if its amount is the smaller, so amounts of 0.1 for a and 0.4
    // for b make a the trial.
    if (variant_ == Variant::kPairs) {
      trial = b;
      reference = a;
      if (status(slot(b)) > 0) {
        if (status(slot(a)) <= 0) {
          trial = a;
          reference = b;
        } else if (loadr(slot(a).rec + zpw::kAmount, w_) < loadr(slot(b).rec + zpw::kAmount, w_)) {
          trial = a;
          reference = b;
        }
      }
      return;
    }
    trial = status(slot(b)) <= 0 ? b : a;
    reference = trial == b ? a : b;
  }

  bool pair_test(i64 a, i64 b) {
    i64 t = 0;
    i64 r = 0;
    choose_roles(a, b, t, r);
    const i64 dormant = variant_ == Variant::kPairs ? 0 : kStatusDormant;
    // A set marked as coinciding gets another status before the iterations. Otherwise the plain
    // variant makes the set with the lower driving force the trial: with -0.2 for t and -0.5 for r
    // the roles are swapped, and the set at -0.5 is restarted.
    if (slot(t).saved == kCoinciding) {
      set_status(slot(t), dormant);
    } else if (slot(r).saved == kCoinciding) {
      set_status(slot(r), dormant);
    } else if (variant_ == Variant::kPlain && force(slot(t)) > force(slot(r))) {
      std::swap(t, r);
    }
    Slot& trial = slot(t);
    Slot& ref = slot(r);
    if (!save(mapsl, ref.rec, w_, g_)) return unexpected({}, false);
    if (!save(trial_buffer, trial.rec, w_, g_)) return unexpected({trial.rec, ref.rec}, true);
    if (!default_into(trial.rec)) return unexpected({trial.rec, ref.rec}, true);

    for (i64 round = 1; round <= 2; ++round) {
      i64 add = 0;
      i64 remove = 0;
      bool ran = iterate(add, remove);
      // A failed pass is repeated once. If that fails too, the sets are not compared and the round
      // counts as not separated.
      if (!ran) ran = iterate(add, remove);
      if (ran) {
        if (add != 0) {
          if (variant_ == Variant::kPairs || w_[add + zpw::kPhase] == trial.phase) pending_ = add;
        } else if (console_ && remove != 0) {
          pending_ = remove;
        }
        i64 s = ref.set;
        i64 u = trial.set;
        i64 result = 0;
        gsscsx(trial.phase, s, u, result, g_);
        if (error_pending()) return unexpected({trial.rec, ref.rec}, true);
        // Answer 1 is taken as two distinct sets. Sets that entered as coinciding then get status
        // 0, and the others keep the status they have after the iteration.
        if (result == 1) {
          if (trial.saved == kCoinciding) set_status(trial, 0);
          if (ref.saved == kCoinciding) set_status(ref, 0);
          store_pending();
          return true;
        }
      }
      if (round == 1) {
        // Second trial: the trial set starts from the reference set's
        // default constitution.
        i64 set = ref.set;
        gsdyf(ref.phase, set, defaults.data(), g_);
        if (error_pending()) return unexpected({trial.rec, ref.rec}, true);
        // gsdyf has just overwritten the reference set with its default, so its saved fractions
        // must go back before the trial set receives that default.
        give(mapsl.fractions, ref.rec, w_, g_);
        if (error_pending()) return unexpected({trial.rec, ref.rec}, true);
        give(defaults.data(), trial.rec, w_, g_);
        if (error_pending()) return unexpected({trial.rec, ref.rec}, true);
        if (variant_ != Variant::kPairs) {
          qtrany_normalize(trial.rec, w_, g_);
          qtrany_normalize(ref.rec, w_, g_);
          if (error_pending()) return unexpected({trial.rec, ref.rec}, true);
        }
        continue;
      }
      // The sets coincide after both trials.
      set_status(trial, trial.saved);
      set_status(ref, ref.saved);
      // Statuses are back at their entry values here. Outside console mode the trial set is then
      // marked and reported as a negative record number, unless it was marked already or the
      // reference's entry status was negative.
      if (!console_ && ref.saved >= 0 && trial.saved != kCoinciding) {
        set_status(trial, kCoinciding);
        pending_ = -trial.rec;
      }
      give(trial_buffer.fractions, trial.rec, w_, g_);
      if (error_pending()) return unexpected({trial.rec, ref.rec}, true);
      give(mapsl.fractions, ref.rec, w_, g_);
      if (error_pending()) return unexpected({trial.rec, ref.rec}, true);
      // A record noted during the trials no longer counts once the sets have coincided, while the
      // negative number of a newly marked set stays.
      if (pending_ > 0) pending_ = 0;
    }
    store_pending();
    return true;
  }

  void store_pending() {
    // A positive record replaces any earlier result, and a negative one is stored only while there
    // is none. With -120 stored, 340 replaces it, and a later -120 leaves 340 standing.
    if (pending_ > 0 || change_ == 0) change_ = pending_;
  }

  // Iterates with the trial set dormant until its driving force settles;
  // false when an iteration failed.
  bool settled_force(Slot& trial, double& force_out) {
    // The iteration count is zeroed once for the whole run of passes, hence the false given to
    // iterate. At least two passes are needed, as the first has nothing to compare with: -0.03120
    // followed by -0.03115 is settled.
    w_[eq_ + eqw::kIterations] = 0;
    double last = 0.0;
    for (bool first = true;; first = false) {
      i64 add = 0;
      i64 remove = 0;
      if (!iterate(add, remove, false)) return false;
      const double now = force(trial);
      if (!first && std::abs(now - last) <= kSettled) {
        force_out = now;
        return true;
      }
      last = now;
    }
  }

  // Judges one trial constitution; true when a gap was found (the call
  // ends).
  bool judge(Slot& trial, double& best, bool& kept) {
    double d = 0.0;
    if (!settled_force(trial, d)) return false;
    // A positive force beyond the margin means that the trial set would be stable, so it gets
    // status 0 and is reported at once.
    if (d > kSettled) {
      save(mapsl, trial.rec, w_, g_);
      reserr();
      set_status(trial, 0);
      change_ = trial.rec;
      return true;
    }
    // A negative force is kept if it is nearer to zero than the best so far and differs from the
    // best of every slot. With best at -0.5, -0.02 is kept, but not if another slot already holds
    // -0.02005. Slots without a result hold 0 and exclude nothing here.
    if (d < -kSettled && d > best) {
      bool distinct = true;
      for (i64 k = 1; k <= n_; ++k) distinct = distinct && std::abs(d - slot(k).best) > kSettled;
      if (distinct && save(mapsl, trial.rec, w_, g_)) {
        best = d;
        kept = true;
      }
      reserr();
    }
    return false;
  }

  // qbmgap1 and qbmgap2: slot t is the trial set, slot o the other.
  bool settle_test(i64 t, i64 o) {
    Slot& trial = slot(t);
    Slot& other = slot(o);
    set_status(trial, kStatusDormant);
    // Starting from 0, the kSettle variant can keep no negative force and so reports only a
    // positive one. Starting from -1.0e5 lets kSettleMajors keep its least negative result.
    double best = variant_ == Variant::kSettle ? 0.0 : -1.0e5;
    bool kept = false;
    if (variant_ == Variant::kSettle) {
      for (i64 round = 1; round <= 2; ++round) {
        bool ready = true;
        if (round == 1) {
          i64 set = trial.set;
          gsdyf(trial.phase, set, defaults.data(), g_);
          if (!error_pending()) qtrany_normalize(trial.rec, w_, g_);
        } else {
          // The second round borrows the default of the other set, so that set is saved first and
          // restored before the trial set gets the values.
          ready = save(trial_buffer, other.rec, w_, g_);
          i64 set = other.set;
          if (ready) gsdyf(other.phase, set, defaults.data(), g_);
          if (!error_pending()) give(trial_buffer.fractions, other.rec, w_, g_);
          if (!error_pending()) give(defaults.data(), trial.rec, w_, g_);
          if (!error_pending()) qtrany_normalize(trial.rec, w_, g_);
        }
        if (error_pending() || !ready) {
          reserr();
          continue;
        }
        if (judge(trial, best, kept)) return false;
      }
    } else {
      // gsdys3 steps through trial constitutions by means of counter, which is -1 at the start and
      // again when there are no more. A constitution that cannot be transferred is skipped.
      i64 counter = -1;
      for (;;) {
        i64 set = trial.set;
        gsdys3(trial.phase, set, counter, 0, g_);
        if (error_pending()) {
          reserr();
          break;
        }
        if (counter == -1) break;
        qtrany(trial.rec, w_, g_);
        if (error_pending()) {
          reserr();
          continue;
        }
        if (judge(trial, best, kept)) return false;
      }
    }
    // The best constitution may not be the last one tried, so it is fetched back from mapsl. Its
    // force stays in the slot, where tests of later sets of this phase compare against it.
    if (kept) {
      give(mapsl.fractions, trial.rec, w_, g_);
      reserr();
      set_status(trial, 0);
      trial.best = best;
    } else {
      set_status(trial, trial.saved);
    }
    return true;
  }

  Variant variant_;
  const char* routine_;
  i64 eq_;
  i64& change_;
  Ws w_;
  Ws g_;
  bool console_ = false;
  i64 pending_ = 0;
  i64 n_ = 0;
  // Numbered from 1 like n_, so place 0 is unused.
  Slot slots_[kSlots + 1];
};

}  // namespace

void qbmgap(i64 equilibrium, i64& change, Ws w, Ws g) {
  GapTest(Variant::kPlain, "QBMGAP", equilibrium, change, w, g).run();
}

void qbmgapp(i64 equilibrium, i64& change, Ws w, Ws g) {
  GapTest(Variant::kPairs, "QBMGAP", equilibrium, change, w, g).run();
}

void qbmgap1(i64 equilibrium, i64& change, Ws w, Ws g) {
  GapTest(Variant::kSettle, "QBMGAP1", equilibrium, change, w, g).run();
}

void qbmgap2(i64 equilibrium, i64& change, Ws w, Ws g) {
  GapTest(Variant::kSettleMajors, "QBMGAP2", equilibrium, change, w, g).run();
}

void qmjphdist(i64 loc, i64& nearest, double& distance, Ws w, Ws g) {
  nearest = 0;
  distance = 0.0;
  const i64 phase = w[loc + zpw::kPhase];
  i64 n = 0;
  gsphgy(phase, w[loc + zpw::kSet], n, fractions_a, g);
  if (error_pending()) return;
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  for (const i64 p : chain(w, w[eq + eqw::kPhases])) {
    if (p == loc || w[p + zpw::kStatus] <= 0 || w[p + zpw::kPhase] != phase) continue;
    i64 m = 0;
    gsphgy(phase, w[p + zpw::kSet], m, fractions_b, g);
    if (error_pending()) return;
    double d = 0.0;
    for (i64 k = 0; k < std::min(n, m); ++k) d = std::max(d, std::abs(fractions_a[k] - fractions_b[k]));
    if (nearest == 0 || d < distance) {
      nearest = p;
      distance = d;
    }
  }
}

}  // namespace vn
