/*
 * Turns phases and inactive regions that are marked as scheduled into real regions of the cells,
 * and then fits the rest of the workspace to them. create_scheduled_regions makes the records and
 * links them in; follow_up_creation comes after it, renumbers the boundaries, takes the width of
 * the new region from its neighbours and restarts with the smallest timestep. RegionChange links
 * the two: the first leaves the region's name and the equilibrium number there, the second reads
 * them. dgiprf tells the follow-up which side should give up the width, and dmviph moves inactive
 * phases between boundaries.
 */
#include "diffusion/classic/region_creation.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "database/component_queries.hpp"
#include "database/constitution_cache.hpp"
#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/element_records.hpp"
#include "diffusion/interface/interface_start_values.hpp"
#include "diffusion/classic/region_events.hpp"
#include "diffusion/data/region_lookup.hpp"
#include "diffusion/classic/classic_step_services.hpp"
#include "diffusion/classic/outside_services.hpp"
#include "diffusion/classic/grid_redistribution.hpp"
#include "diffusion/classic/region_records.hpp"
#include "diffusion/data/rova3_lines.hpp"
#include "diffusion/data/simulation_equilibria.hpp"
#include "diffusion/interface/start_value_dialogue.hpp"
#include "diffusion/data/time_functions.hpp"
#include "diffusion/data/timestep_copy.hpp"
#include "diffusion/interface/unknown_layout.hpp"
#include "diffusion/data/workspace_save.hpp"
#include "numerics/solver_status.hpp"
#include "rez/data/data.hpp"
#include "rez/data/index_tables.hpp"
#include "rez/gibbs/outside_services.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/packed_text.hpp"
#include "support/process_services.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/condition_by_name.hpp"

namespace vn {
namespace {

constexpr std::int64_t kRegionCreatedEvent = 2001;
constexpr std::size_t kLogLine = 512;
constexpr std::size_t kNameBuffer = 32;
constexpr i64 kNameChars = 24;
// Length of a boundary-condition record, needed when its words are given back.
constexpr i64 kConditionWords = 11;
constexpr i64 kTextConditions = 2;
constexpr double kHalf = 0.5;
constexpr double kCylinder = 6.28318530718;
constexpr double kSphere = 4.18879020478667;

// Inactive-region record words used here beside the event marks.
constexpr i64 kRegionName = 3;  // words 3-5
// The questions' error at the end of the input.
constexpr i64 kEndOfInput = 1040;
constexpr i64 kReferenceElement = 29;
constexpr i64 kSecondName = 37;  // words 37-39
// Phase-record words of an inactive-phase chain.
constexpr i64 kLowerSide = 6;  // negative: stays with the lower boundary
constexpr i64 kPhaseCondition = 11;
constexpr i64 kSavedLower = 15;

std::string region_name(i64 lrg, Ws iw) {
  return std::string(trim_blanks(loadc(kNameChars, iw.at(lrg + regrec::kName))));
}

// Measures from the first link to the last, since the chain has no pointer to its end. A cell
// without links has size 0, and so has one with a single link.
double cell_size(i64 lc, i64 geometry, Ws iw) {
  const i64 first = iw[lc + cellrec::kFirstLink];
  if (first <= 0) return 0.0;
  i64 last = first;
  while (LinkView(iw, last).next() > 0) last = LinkView(iw, last).next();
  const double x1 = loadr(first + linkrec::kPosition, iw);
  const double x2 = loadr(last + linkrec::kPosition, iw);
  if (geometry == 1) return (x2 * x2 - x1 * x1) * kCylinder;
  if (geometry == 2) return (x2 * x2 * x2 - x1 * x1 * x1) * kSphere;
  return x2 - x1;
}

// The last stored grid coordinate is the width, because region grids count from their own start. A
// region without points or grid gives 0.
double region_width(i64 lrg, Ws iw) {
  const i64 n = iw[lrg + regrec::kPoints];
  const i64 grid = iw[lrg + regrec::kGrid];
  return n >= 1 && grid > 0 ? loadr(grid + n, iw) : 0.0;
}

// Temperature and pressure of the current time step's time into the
// equilibrium engine; tp receives them.
bool set_tp(Ws iw, Ws rez, std::array<double, 2>& tp) {
  const i64 m = iw[dws::kMainRecord];
  const double t = loadr(iw[m + mainrec::kCurrentTimeStep] + tsrec::kTime, iw);
  i64 ierr = 0;
  // The error state decides whether the value is usable; ierr is not looked at. Nothing reaches
  // the engine unless both the temperature and the pressure were found.
  tp[0] = dctemp(t, 0.0, ierr, iw);
  if (error_pending()) return false;
  tp[1] = dcpres(t, ierr, iw);
  if (error_pending()) return false;
  puttp(tp.data(), rez);
  return !error_pending();
}

// Sends one line to ROVA-3 with vokdbg.failure_code cleared first; true when
// neither an error nor vokdbg.failure_code is set afterwards.
bool send(std::string_view text, Ws p3, Ws scr, Ws rez) {
  return run_rova3_line(text, p3, scr, rez);
}

// Serves one call. It keeps references to the caller's change and line, so both have to outlive
// it.
class Creation {
 public:
  Creation(i64 lts, RegionChange& change, std::string& line, Ws iw, Ws p3, Ws scr, Ws rez)
      : lts_(lts), change_(change), line_(line), iw_(iw), p3_(p3), scr_(scr), rez_(rez) {}

  // select has to run before walk in each cell, because walk makes a region from whatever mark it
  // finds. A false return stops at that cell; regions made before it stay linked in.
  bool run() {
    for (const i64 lc : chain<DiffusionRecord>(iw_, iw_[lts_ + tsrec::kFirstCell])) {
      select(lc);
      if (!walk(lc)) return false;
    }
    return true;
  }

 private:
  // Of the scheduled phases and of the scheduled inactive regions of the
  // cell only the one with the largest driving force keeps its mark; of
  // equal values the first met.
  void select(i64 lc) {
    using namespace eventmark;
    // Starts far below zero so that a negative driving force can win too. With scheduled forces
    // 0.2, 0.5 and 0.5, the second takes the mark from the first, and the third loses its own
    // because it is not greater.
    double best = -1.0 / allbl3.tiny;
    i64 kept = 0;
    for (const i64 lr : chain<DiffusionRecord>(iw_, iw_[lc + cellrec::kFirstLink])) {
      for (const i64 lap : chain<DiffusionRecord>(iw_, iw_[lr + linkrec::kInterfacePhases])) {
        if (iw_[lap + kPhaseScheduled] != 1) continue;
        const double g = loadr(lap + kPhaseDrivingForce, iw_);
        if (g > best) {
          if (kept > 0) iw_[kept + kPhaseScheduled] = 0;
          best = g;
          kept = lap;
        } else {
          iw_[lap + kPhaseScheduled] = 0;
        }
      }
    }
    // Inactive regions are judged apart from phases, so a cell can leave here with one mark of
    // each kind.
    best = -1.0 / allbl3.tiny;
    kept = 0;
    for (const i64 ld : chain<DiffusionRecord>(iw_, iw_[lc + cellrec::kDrivingForces])) {
      if (iw_[ld + kRegionScheduled] != 1) continue;
      const double g = loadr(ld + kRegionDrivingForce, iw_);
      if (g > best) {
        if (kept > 0) iw_[kept + kRegionScheduled] = 0;
        best = g;
        kept = ld;
      } else {
        iw_[ld + kRegionScheduled] = 0;
      }
    }
  }

  bool walk(i64 lc) {
    const i64 c = iw_[lc + cellrec::kNumber];
    // link is the index of the word that points to the next link record, not the index of a
    // record. That lets insert put a region in front of r by writing one word, whether r follows
    // the cell head or another link.
    i64 link = lc + cellrec::kFirstLink;
    while (iw_[link] > 0) {
      const i64 r = iw_[link];
      // The entry of an inactive phase of this boundary is no region of
      // its own: the phase forms from its phase record, which then leaves
      // the boundary's inactive phases.
      if (const i64 x = scheduled_region(lc, r); x > 0) {
        if (const i64 lap = inactive_phase_of(lc, r, x); lap > 0) {
          // Hands the mark over from the entry to the phase. The second call of scheduled_region
          // then no longer finds this entry, and the phase branch below makes the region instead.
          iw_[x + eventmark::kRegionScheduled] = 0;
          iw_[lap + eventmark::kPhaseScheduled] = 1;
        }
      }
      if (const i64 x = scheduled_region(lc, r); x > 0) {
        const i64 rnew = from_inactive_region(lc, c, r, x);
        // The error is still set here and is left for the caller.
        if (rnew == 0) return false;
        insert(lc, c, link, rnew, r, iw_[x + dfrec::kCondition], x + dfrec::kCondition);
        // The word behind the new region now points to r, so a phase scheduled at r is still
        // handled in this round and its region goes between the new one and r.
        link = rnew + 1;
      }
      i64 q = 0;
      for (const i64 lap : chain<DiffusionRecord>(iw_, iw_[r + linkrec::kInterfacePhases])) {
        if (q != 0) break;
        if (iw_[lap + eventmark::kPhaseScheduled] == 1) q = lap;
      }
      if (q == 0) {
        link = r + 1;
        continue;
      }
      // Both words are kept aside before they are cleared: an abandoned creation puts them back,
      // and otherwise the condition goes on to insert or is released.
      const i64 condition = iw_[q + kPhaseCondition];
      const i64 saved_lower = iw_[q + kSavedLower];
      iw_[q + kPhaseCondition] = 0;
      note(c, r);
      iw_[q + kSavedLower] = 0;
      // Its region is made now: the mark goes, so that the walk that starts
      // again does not make it twice.
      iw_[q + eventmark::kPhaseScheduled] = 0;
      i64 rnew = 0;
      std::string name(kNameBuffer, ' ');
      dcrreg(r, rnew, q, name, c, line_, iw_, p3_, scr_, rez_);
      if (rnew <= 0 && fel1.code == kEndOfInput) {
        // The input ended inside the width question: the creation is
        // abandoned with the phase as it was and the error kept.
        iw_[q + kPhaseCondition] = condition;
        iw_[q + kSavedLower] = saved_lower;
        iw_[q + eventmark::kPhaseScheduled] = 1;
        return false;
      }
      // Other errors do not stop the run. A phase whose region could not be made loses its mark
      // and its condition, and the walk goes on to the next link.
      reserr();
      if (rnew <= 0) {
        release_condition(condition);
        link = r + 1;
        continue;
      }
      change_.name = fixed_width(region_name(iw_[rnew + linkrec::kRegion], iw_), kNameBuffer);
      // The list of region names has to exist before a name can be added to it.
      if (iw_[dws::kRegionNames] == 0) dclorn(iw_);
      dalorn(c, rnew, iw_);
      if (error_pending()) return false;
      if (vokdbg.level >= 1) {
        qseleq(1000 * c + iw_[r + linkrec::kBoundary], p3_);
        send("LIST-EQUI ,AXNP,,,,,;!", p3_, scr_, rez_);
        reserr();
      }
      // dmviph moves its two arguments along the chains, so it gets local copies. The phases that
      // belong to the lower boundary go over to the new region's link; the others stay with r.
      i64 destination = rnew + linkrec::kInterfacePhases;
      i64 source = r + linkrec::kInterfacePhases;
      dmviph(destination, source, iw_);
      reserr();
      insert(lc, c, link, rnew, r, condition, 0);
      link = lc + cellrec::kFirstLink;  // the walk starts again
    }
    return true;
  }

  // Runs before the region is made, so change_.created is set even when the making fails
  // afterwards. The equilibrium number joins cell and boundary: cell 2 and boundary 3 give 2003.
  void note(i64 c, i64 r) {
    change_.equilibrium = 1000 * c + iw_[r + linkrec::kBoundary];
    change_.created = true;
  }

  // The inactive phase of r's boundary that the region-list entry x stands
  // for: the entry made when the phase was entered, which bears the name
  // the phase's region gets. 0 when x is an inactive region of its own.
  i64 inactive_phase_of(i64 lc, i64 r, i64 x) const {
    const std::string entry(trim_blanks(DrivingForceView(iw_, x).text(dfrec::kRegionName)));
    for (const i64 lap : chain<DiffusionRecord>(iw_, iw_[r + linkrec::kInterfacePhases])) {
      std::string formed;
      dcrnrn(lc, iw_[lap + phrec::kPhase], iw_[lap + phrec::kSet], formed, false, iw_, p3_, rez_);
      // A phase whose name cannot be formed is skipped with its error cleared, so that it does not
      // spoil the search among the others.
      if (error_pending()) {
        reserr();
        continue;
      }
      i64 exact = 0;
      // The entry may be shorter than the formed name, since it is matched as an abbreviation of
      // it.
      if (nabbr(entry, trim_blanks(formed), exact)) return lap;
    }
    return 0;
  }

  // The inactive-region record of the cell at r's boundary scheduled to
  // appear, 0 when none.
  i64 scheduled_region(i64 lc, i64 r) const {
    // Both the boundary number and the mark have to agree; the first such record in chain order is
    // taken.
    for (const i64 ld : chain<DiffusionRecord>(iw_, iw_[lc + cellrec::kDrivingForces])) {
      if (iw_[ld + dfrec::kBoundary] == iw_[r + linkrec::kBoundary] &&
          iw_[ld + eventmark::kRegionScheduled] == 1) {
        return ld;
      }
    }
    return 0;
  }

  // The chain of inactive-region records is kept in the order in which
  // they are to appear: a scheduled record goes in front of a waiting
  // predecessor, or behind a waiting successor whose name the
  // predecessor's second name abbreviates.
  void reorder(i64 lc, i64 x) {
    // The chain is singly linked, so the two records before x are remembered on the way. A record
    // at the head of the chain has no predecessor and nothing is moved.
    i64 before_prev = 0, prev = 0;
    for (const i64 ld : chain<DiffusionRecord>(iw_, iw_[lc + cellrec::kDrivingForces])) {
      if (ld == x) break;
      before_prev = prev;
      prev = ld;
    }
    if (prev <= 0) return;
    // Gives the word that points onward from a record, with 0 standing for the chain head in the
    // cell record. Relinking at the front of the chain therefore needs no case of its own.
    auto link_of = [&](i64 record) -> i64& {
      return record > 0 ? DrivingForceView(iw_, record)[dfrec::kNext]
                        : CellView(iw_, lc)[cellrec::kDrivingForces];
    };
    // Read before any link is changed, since the word of x is overwritten below.
    const i64 next = link_of(x);
    if (iw_[prev + eventmark::kRegionWaiting] == -1) {
      // A, prev, x, next becomes A, x, prev, next.
      link_of(before_prev) = x;
      link_of(prev) = next;
      link_of(x) = prev;
      return;
    }
    if (next <= 0 || iw_[next + eventmark::kRegionWaiting] != -1) return;
    const std::string second(trim_blanks(loadc(kNameChars, iw_.at(prev + kSecondName))));
    const std::string name(trim_blanks(loadc(kNameChars, iw_.at(next + kRegionName))));
    i64 exact = 0;
    if (second.empty() || !nabbr(second, name, exact)) return;
    // prev, x, next becomes prev, next, x. The link of next is copied to x before it is
    // overwritten, or the rest of the chain would be lost.
    link_of(prev) = next;
    link_of(x) = link_of(next);
    link_of(next) = x;
  }

  // A new region from inactive-region record x at r's boundary; its
  // record, 0 (the error left set) when it cannot be made.
  i64 from_inactive_region(i64 lc, i64 c, i64 r, i64 x) {
    // The chain order is settled first, while x still bears its marks.
    reorder(lc, x);
    note(c, r);
    i64 lap = 0;
    dtake(lap, phrec::kWords, iw_);
    if (lap <= 0) return 0;
    iw_[lap + phrec::kPhase] = iw_[x + dfrec::kBestPhase];
    iw_[lap + phrec::kSet] = iw_[x + dfrec::kBestSet];
    iw_[lap + phrec::kType] = phrec::kMatrix;
    iw_[lap + phrec::kArea] = iw_[x + dfrec::kArea];
    iw_[lap + phrec::kAreaSize] = iw_[x + dfrec::kAreaSize];
    // The area passes to the new phase record. Clearing the words here keeps two records from
    // holding the same area.
    iw_[x + dfrec::kArea] = 0;
    iw_[x + dfrec::kAreaSize] = 0;
    const i64 reference = iw_[x + kReferenceElement];
    dcrlci(lap, reference, iw_, rez_);
    if (error_pending()) return 0;
    // Has to come before dcrlsr, which is handed varges2.w. A composition set of 0 is loaded as
    // set 1.
    if (!load_varges(iw_[lap + phrec::kPhase], std::max<i64>(1, iw_[lap + phrec::kSet]), rez_)) {
      return 0;
    }
    double sum = 0.0;
    std::array<double, kVargesSublattices> ratio{};
    dcrlsr(lap + phrec::kSites, 0, 0, sum, ratio.data(), varges2.w, reference, iw_, rez_);
    if (error_pending()) return 0;
    storr(lap + phrec::kFirstSublatticeSites, iw_, sum);
    i64 rnew = 0;
    std::string name(kNameBuffer, ' ');
    // The phase record goes in with its sign turned, unlike the record of an inactive phase in
    // walk, which goes in as it is.
    dcrreg(r, rnew, -lap, name, c, line_, iw_, p3_, scr_, rez_);
    if (error_pending() || rnew <= 0) return 0;
    const i64 lrg = iw_[rnew + linkrec::kRegion];
    // The region bears the name of the inactive-region record. It is copied before change_.name is
    // taken from it, because the follow-up finds the region by that name.
    for (i64 k = 0; k < 3; ++k) iw_[lrg + regrec::kName + k] = iw_[x + kRegionName + k];
    // The marks go only after the region has been made, so the returns above leave them set.
    iw_[x + eventmark::kRegionScheduled] = 0;
    iw_[x + eventmark::kRegionWaiting] = 0;
    change_.name = fixed_width(region_name(lrg, iw_), kNameBuffer);
    if (iw_[dws::kRegionNames] == 0) dclorn(iw_);
    dalorn(c, rnew, iw_);
    if (error_pending()) return 0;
    return rnew;
  }

  void release_condition(i64 condition) {
    // A condition of 0 means that there is none, so callers need not test for it.
    if (condition <= 0) return;
    // ddldnb needs the record still in place, so it comes before its words are given back.
    ddldnb(condition, iw_);
    drels(condition, kConditionWords, iw_);
  }

  // Links rnew in front of r at link word `link`, moves the boundary
  // condition to a new first or last region, numbers the boundary and
  // tells the host. The condition is held in word `holder` of an
  // inactive-region record, which keeps it when it does not move; one
  // taken from a phase (holder 0) that does not move is released.
  void insert(i64 lc, i64 c, i64 link, i64 rnew, i64 r, i64 condition, i64 holder) {
    // The new record points to r before the chain points to the new record.
    LinkView(iw_, rnew)[linkrec::kNext] = r;
    iw_[link] = rnew;
    // The region is first when the cell head now points to it, and last when r is the final link
    // of the cell, which has nothing behind it.
    const bool first = iw_[lc + cellrec::kFirstLink] == rnew;
    const bool last = LinkView(iw_, r).next() <= 0;
    if (condition > 0 && (first || last)) {
      // The holder gives the condition up before the cell's boundary record takes it, so that it
      // has one owner.
      if (holder > 0) iw_[holder] = 0;
      i64 lb = idglbc(c, iw_);
      if (lb <= 0) lb = idgalb(c, iw_);
      if (lb > 0) {
        // In a cell with a single link the new region is both first and last, and the condition
        // then goes to the upper side.
        const i64 side = last ? glist::kUpper : glist::kLower;
        // Whatever condition stood on that side is given back before it is replaced.
        release_condition(iw_[lb + side]);
        iw_[lb + side] = condition;
      }
    } else if (condition > 0 && holder == 0) {
      release_condition(condition);
    }

    // The new boundary takes over the number of r, and the start values of r and of those above
    // move up by one. For ordinal 2, entries at 1, 2 and 3 become 1, 3 and 4. The link of r itself
    // keeps 2 until follow_up_creation numbers the chain again.
    const i64 ordinal = iw_[r + linkrec::kBoundary];
    iw_[rnew + linkrec::kBoundary] = ordinal;
    if (const i64 lsv = iw_[lts_ + tsrec::kStartValues]; lsv > 0) {
      for (const i64 e : chain<DiffusionRecord>(iw_, iw_[lsv + startrec::kInterfaces])) {
        const InterfaceStartView entry(iw_, e);
        if (entry[ifstart::kCell] == c && entry[ifstart::kBoundary] >= ordinal)
          ++entry[ifstart::kBoundary];
      }
      for (const i64 e : chain<DiffusionRecord>(iw_, iw_[lsv + startrec::kPotentials])) {
        const PotentialStartView entry(iw_, e);
        if (entry[potstart::kCell] == c && entry[potstart::kBoundary] >= ordinal)
          ++entry[potstart::kBoundary];
      }
    }

    const std::string name = region_name(iw_[rnew + linkrec::kRegion], iw_);
    i64 before = 0;
    for (const i64 l : chain<DiffusionRecord>(iw_, iw_[lc + cellrec::kFirstLink])) {
      if (l == rnew) break;
      before = l;
    }
    // The new region lies on the upper side of the region before it and on the lower side of the
    // region of r. A neighbouring link without a region is not reported.
    if (before > 0 && iw_[before + linkrec::kRegion] > 0) {
      tell(name, region_name(iw_[before + linkrec::kRegion], iw_), ",Upper");
    }
    if (iw_[r + linkrec::kRegion] > 0) {
      tell(name, region_name(iw_[r + linkrec::kRegion], iw_), ",Lower");
    }
    reserr();
  }

  static void tell(std::string_view name, std::string_view neighbour, std::string_view side) {
    // The text is padded to 512 characters and closed with a zero byte, so the length passed on is
    // 513.
    std::string text =
        fixed_width(concat({" New Region:", name, ",Attach to:", neighbour, side}), kLogLine);
    text += '\0';
    const std::int64_t code = kRegionCreatedEvent;
    cfpmsg(&code, text.c_str(), static_cast<std::int64_t>(text.size()));
  }

  i64 lts_;
  RegionChange& change_;
  std::string& line_;
  Ws iw_, p3_, scr_, rez_;
};

}  // namespace

bool create_scheduled_regions(i64 lts, RegionChange& change, std::string& line, Ws iw, Ws p3,
                              Ws scr, Ws rez) {
  if (!Creation(lts, change, line, iw, p3, scr, rez).run()) return false;
  // The region list follows at once: the entry of a phase that formed is
  // an active region now, so that the start values of the new boundaries
  // no longer watch that phase as one still to appear.
  if (change.created) vok_tag_inactive(lts, iw, p3, rez);
  return true;
}

bool follow_up_creation(RegionChange& change, std::string& line, double*, double* b, Ws iw, Ws p3,
                        Ws scr, Ws rez) {
  const i64 m = iw[dws::kMainRecord];
  // A cancelled run sets the flag in the main record and clears the error, so the false return
  // that follows arrives without an error pending.
  auto cancelled = [&] {
    if (kabort("DITER") == 1 || is_cancellation_in_progress()) {
      iw[m + mainrec::kSearchCancelled] = 1;
      reserr();
      return true;
    }
    return false;
  };
  i64 lts = iw[m + mainrec::kCurrentTimeStep];
  const i64 length = static_cast<i64>(line.size());
  // The equilibrium at the new boundary gets one repeat after an error, and cancelling is asked
  // about after each try. An error of the repeat does not end the follow-up.
  dchpot(1, lts, line, change.equilibrium, 0, 0, iw, rez, p3, scr, length);
  if (cancelled()) return false;
  if (error_pending()) {
    reserr();
    dchpot(1, lts, line, change.equilibrium, 0, 0, iw, rez, p3, scr, length);
    if (cancelled()) return false;
  }
  std::string empty(line.size(), ' ');
  i64 last = 0;
  dssisv(empty, last, lts, iw, p3, rez);
  reserr();
  if (iw[m + mainrec::kInterpolationSchemes] == 0 && !send("REINITIATE_MODULE; !", p3, scr, rez)) {
    reserr();
  }

  // Read again from the main record, since the calls above work on the current time step. The
  // temperature and pressure set next belong to this record's time.
  lts = iw[m + mainrec::kCurrentTimeStep];
  std::array<double, 2> tp{};
  if (!set_tp(iw, rez, tp)) return false;
  for (const i64 lc : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    // The count of boundaries starts from 0 before defint runs over the links of the cell.
    iw[lc + cellrec::kLastBoundary] = 0;
    for (const i64 lr : chain<DiffusionRecord>(iw, iw[lc + cellrec::kFirstLink])) {
      i64 number = 0;
      defint(lr, lc, number, iw, p3, scr, rez);
      reserr();
    }
  }
  for (const i64 lc : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    i64 k = 0;
    for (const i64 lr : chain<DiffusionRecord>(iw, iw[lc + cellrec::kFirstLink])) {
      // Numbers follow the chain order whatever stood there before: 1, 2, 2, 3 becomes 1, 2, 3, 4.
      // The highest number is kept in the cell record, and dgiprf compares with it to recognise
      // the cell's outer boundary.
      iw[lr + linkrec::kBoundary] = ++k;
    }
    iw[lc + cellrec::kLastBoundary] = k;
  }
  dstrtv(iw, p3, scr, rez);
  reserr();
  dgrdup(lts, iw, b);
  reserr();

  const std::string created(trim_blanks(change.name));
  const i64 geometry = iw[dws::kGeometry];
  bool inl = false, inu = false;
  i64 left = 0, right = 0;
  // The size agrees with the limit of 1000 values that dgiprf writes into y.
  std::vector<double> y(1000, 0.0);
  for (const i64 lc : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    const i64 c = iw[lc + cellrec::kNumber];
    const double size = cell_size(lc, geometry, iw);
    i64 r = 0, rp = 0;
    // Looks for the created region by name and keeps the link before it, which the chain does not
    // give backwards. A cell without a region of that name is left as it is.
    for (i64 lr = iw[lc + cellrec::kFirstLink], before = 0; lr > 0;
         before = lr, lr = LinkView(iw, lr).next()) {
      const i64 lrg = iw[lr + linkrec::kRegion];
      if (lrg > 0 && region_name(lrg, iw) == created) {
        r = lr;
        rp = before;
        break;
      }
    }
    if (r == 0) continue;
    const i64 rn = LinkView(iw, r).next();
    const i64 d = iw[r + linkrec::kRegion];
    const i64 q = iw[d + regrec::kFirstPhase];
    const double w = region_width(d, iw);
    // The outputs of nmklur are not used here, but an error from it ends the follow-up.
    if (!set_tp(iw, rez, tp)) return false;
    i64 neq = 0, nmb = 0, ncb = 0, nact = 0;
    nmklur(lts, neq, nmb, ncb, nact, iw, p3, scr, rez);
    if (error_pending()) return false;
    dstrtv(iw, p3, scr, rez);
    reserr();
    const i64 records = iw[lc + cellrec::kLastBoundary];
    const i64 phase = q > 0 ? iw[q + phrec::kPhase] : 0;
    bool okl = false, oku = false;
    // Side 1 is the lower boundary of the new region and side 2 its upper one, which is the next
    // link.
    dgiprf(r, okl, inl, y.data(), c, phase, 1, line, records, iw, p3, scr, rez);
    reserr();
    if (rn > 0) {
      dgiprf(rn, oku, inu, y.data(), c, phase, 2, line, records, iw, p3, scr, rez);
      reserr();
    }
    // A missing link is passed over, so the cases below need not test rp and rn.
    auto shift = [&](i64 lr, double lower, double upper) {
      if (lr > 0) shift_region_ends(lr, lower, upper, size, iw, p3, rez, scr);
    };
    // The new region gets its width w from the neighbours. With both flags set each gives half:
    // for w = 2e-9 the region below ends 1e-9 lower and the region above starts 1e-9 higher. With
    // one flag set, the neighbour on that side gives all of it.
    if (inl && inu) {
      shift(rp, 0.0, -kHalf * w);
      shift(rn, kHalf * w, 0.0);
    } else if (inl) {
      shift(rp, 0.0, -w);
    } else if (inu) {
      shift(rn, w, 0.0);
    } else {
      // Neither side has its flag set, so it depends on which neighbours hold a region: both share
      // the width, or the only one gives all of it.
      if (rp > 0) left = iw[rp + linkrec::kRegion];
      if (rn > 0) right = iw[rn + linkrec::kRegion];
      if (left <= 0) {
        shift(rn, w, 0.0);
      } else if (right > 0) {
        shift(rn, kHalf * w, 0.0);
        shift(rp, 0.0, -kHalf * w);
      } else {
        shift(rp, 0.0, -w);
      }
    }
    if (error_pending()) return false;
  }
  dgrdup(lts, iw, b);
  if (error_pending()) return false;
  // The step after a creation starts from the smallest timestep. All three words are set, so that
  // no longer step is carried over from before.
  const double dtmin = loadr(m + mainrec::kSmallestTimestep, iw);
  storr(m + mainrec::kCarriedTimestep, iw, dtmin);
  storr(m + mainrec::kTimestep, iw, dtmin);
  storr(m + steprec::kAcceptedTimestep, iw, dtmin);
  return true;
}

void dgiprf(i64 lr, bool& ok, bool& inner, double* y, i64 cell, i64 phase, i64 side, std::string&,
            i64 records, Ws iw, Ws p3, Ws scr, Ws rez) {
  const i64 m = iw[dws::kMainRecord];
  const i64 lts = iw[m + mainrec::kCurrentTimeStep];
  const i64 lb = idglbc(cell, iw);
  const i64 ordinal = iw[lr + linkrec::kBoundary];
  // Each boundary has its own equilibrium, numbered as in note. It has to be selected before the
  // conditions are set, or they would go to another one.
  qseleq(1000 * cell + ordinal, p3);
  reserr();
  std::array<double, 2> tp{};
  // Leaves ok and inner as the caller passed them, with the error still pending.
  if (!set_tp(iw, rez, tp)) return;
  dscond("P", tp[1], p3, rez);
  dscond("T", tp[0], p3, rez);

  if (ordinal == 1 || ordinal == records) {
    // The lower end of the cell takes the lower condition and the upper end the upper one, chosen
    // by the side the caller names.
    const i64 condition = lb > 0 ? iw[lb + (side == 1 ? glist::kLower : glist::kUpper)] : 0;
    if (condition > 0 && iw[condition + condrec::kType] == kTextConditions) {
      const i64 n = iw[condition + condrec::kCount];
      const i64 texts = iw[condition + condrec::kTexts];
      std::vector<std::string> lines;
      for (i64 k = 0; k < n; ++k) {
        const std::string text =
            loadc(condrec::kTextChars, iw.at(texts + condrec::text_word(k + 1)));
        const std::string_view item = trim_blanks(text);
        if (item.find_first_not_of(' ') == std::string_view::npos) continue;
        // A condition text from the workspace is one condition: it may not
        // chain commands or start a shell command.
        const std::string_view value = item.substr(item.find_first_not_of(' '));
        // The texts are collected and checked first and sent in a second loop, so a refused text
        // means that none of them has been set.
        if (!one_command_item(value, "DGIPRF")) {
          ok = false;
          inner = false;
          return;
        }
        lines.push_back(concat({rova3_command::kSetCondition, " ", item, ";!"}));
      }
      for (const std::string& text : lines) {
        if (!send(text, p3, scr, rez)) {
          ok = false;
          inner = false;
          return;
        }
      }
      ok = true;
    }
    // An outer boundary without text conditions ends here, since ok is still false as passed in,
    // and no equilibrium is computed.
    if (!ok) return;
  } else {
    const i64 lsv = lts > 0 ? iw[lts + tsrec::kStartValues] : 0;
    // Limits how many potentials are set beside pressure and temperature: with idnc at 5 it is 2.
    // Further entries for this boundary are left out.
    const i64 most = idnc(rez) - 3;
    i64 used = 0;
    const i64 first = lsv > 0 ? iw[lsv + startrec::kPotentials] : 0;
    for (const i64 e : chain<PotentialStartEntry>(iw, first)) {
      if (used >= most) break;
      const PotentialStartView entry(iw, e);
      if (entry[potstart::kBoundary] != ordinal || entry[potstart::kCell] != cell) continue;
      ++used;
      std::string name(kNameChars, ' ');
      dcmb2(name, entry[potstart::kElement], rez);
      const std::string element(trim_blanks(name));
      const i64 kind = iw[m + mainrec::kUnknownKind];
      // The kind of unknown decides the state variable: for element C, kind 1 gives ACR(C), kind 2
      // gives LNACR(C) and any other kind MUR(C).
      const std::string text = kind == 1   ? "ACR(" + element + ")"
                               : kind == 2 ? "LNACR(" + element + ")"
                                           : "MUR(" + element + ")";
      const double value = entry[potstart::kValue];
      if (vokdbg.level >= 1) write_list(output_unit(), {text, value});
      dscond(text, value, p3, rez);
    }
    // Inside the cell both flags are set, but a computation that fails twice clears them again.
    ok = true;
    inner = true;
  }

  vokdbg.failure_code = 0;
  send(concat({rova3_command::kComputeEquilibrium, " - ;!"}), p3, scr, rez);
  // The first failure is reported, the start values are reset and the computation is repeated once
  // with the same conditions.
  if (error_pending() || vokdbg.failure_code != 0) {
    reserr();
    send("LIST-CONDITION;!", p3, scr, rez);
    reserr();
    st1err(1990, "DGIPRF", " ERROR COMPUTING EQUILIBIUM");
    reserr();
    send("SET-ALL-START-VALUES F;!", p3, scr, rez);
    reserr();
    vokdbg.failure_code = 0;
    send(concat({rova3_command::kComputeEquilibrium, " - ;!"}), p3, scr, rez);
    if (error_pending() || vokdbg.failure_code != 0) {
      // Kept aside because send clears the failure code for the listing; it is put back afterwards
      // for the caller.
      const i64 second = vokdbg.failure_code;
      reserr();
      send("LIST-CONDITION;!", p3, scr, rez);
      reserr();
      st1err(1990, "DCALEQ", " ERROR COMPUTING EQUILIBIUM");
      vokdbg.failure_code = second;
      ok = false;
      inner = false;
      return;
    }
  }
  if (vokdbg.level >= 1) {
    send("LIST-EQUI ,AXNP,,,,,;!", p3, scr, rez);
    reserr();
  }
  i64 set = 1, nsub = 0;
  std::vector<i64> counts(kMaxSublattices + 1, 0);
  std::vector<i64> species(kMaxPhaseConstituents, 0);
  std::vector<double> fractions(kMaxPhaseConstituents, 0.0);
  std::array<double, kMaxSublattices + 1> sites{};
  std::array<double, 4> sums{};
  // Without a phase number y stays as it was. Otherwise the fractions of all sublattices are
  // copied one after another: sublattices with 3 and 2 constituents fill y[0] to y[4].
  if (phase > 0) {
    gsphs(phase, set, nsub, counts.data(), species.data(), fractions.data(), sites.data(),
          sums.data(), rez);
    i64 total = 0;
    for (i64 s = 0; s < nsub; ++s) total += counts[static_cast<std::size_t>(s)];
    if (!error_pending()) {
      for (i64 k = 0; k < total && k < 1000; ++k) y[k] = fractions[static_cast<std::size_t>(k)];
    }
  }
  // An error in reading the fractions does not change ok or inner.
  reserr();
}

void dmviph(i64& destination, i64& source, Ws iw) {
  // Both are words that hold a link to a phase record: the chain head or
  // a record's link word.
  while (iw[destination] > 0) destination = iw[destination] + phrec::kNext;
  while (iw[source] > 0) {
    const i64 r = iw[source];
    // A record that stays is stepped over by moving source to its link word.
    if (iw[r + kLowerSide] >= 0) {
      source = r + phrec::kNext;
      continue;
    }
    // Takes the record out of its chain. source does not move, because its word now holds the
    // following record. From A (-1), B (0), C (-1), the source keeps B and the destination gains A
    // and then C.
    iw[source] = PhaseView(iw, r)[phrec::kNext];
    PhaseView(iw, r)[phrec::kNext] = 0;
    iw[destination] = r;
    destination = r + phrec::kNext;
  }
}

}  // namespace vn
