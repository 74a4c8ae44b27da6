/*
 * Keeps, for each cell, a linked list of region entries in the workspace, where an entry is a word
 * offset and a next link of 0 ends the list. The interactive command collects its answers first,
 * then has the entry inserted beside a named neighbour and filled in. The tagging pass later
 * compares the entries with the cell's present links, marks them active or inactive, corrects
 * their order and numbers them. kToEvaluate ties these steps together: -1 marks an inactive entry,
 * and both the ordering and the numbering depend on it. The listing just reads the result.
 */
#include "diffusion/console/inactive_regions.hpp"

#include <array>

#include "diffusion/classic/outside_services.hpp"
#include "diffusion/classic/region_records.hpp"
#include "diffusion/console/boundary_conditions.hpp"
#include "diffusion/console/composition_entry.hpp"
#include "diffusion/console/phase_name_lookup.hpp"
#include "diffusion/data/data.hpp"
#include "rez/data/index_tables.hpp"
#include "rez/data/phase_queries.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/text_writers.hpp"

namespace vn {

namespace {

constexpr std::size_t kNameWidth = 24;
constexpr std::size_t kPromptWidth = 72;
constexpr double kDefaultRequiredForce = 1.0e-5;

// The argument order matters: the first name is the possible short form of the second. Both are
// trimmed, since stored names are blank-padded, and the exact-match result of nabbr is not used.
bool abbreviates(std::string_view abbreviation, std::string_view full) {
  i64 exact = 0;
  return nabbr(trim_blanks(abbreviation), trim_blanks(full), exact);
}

std::string entry_name(i64 e, Ws iw) { return DrivingForceView(iw, e).text(dfrec::kRegionName); }
std::string attached_to(i64 e, Ws iw) { return DrivingForceView(iw, e).text(dfrec::kNeighbourName); }
// Any value other than -1 counts as active, including the 0 that match_entries stores for a region
// that exists.
bool inactive(i64 e, Ws iw) { return iw[e + dfrec::kToEvaluate] == -1; }

std::string padded(std::string_view name) { return fixed_width(name, kNameWidth); }

// The entry gets the phase records of a region in chain order (at most as
// many as it has room for).
void take_region_phases(i64 e, i64 definition, Ws iw) {
  i64 n = 0;
  for (const i64 p : chain<DiffusionRecord>(iw, iw[definition + regrec::kFirstPhase])) {
    if (n == dfrec::kMostPhases) break;
    iw[e + dfrec::kPhases + n] = iw[p + phrec::kPhase];
    iw[e + dfrec::kSets + n] = iw[p + phrec::kSet];
    ++n;
  }
  // The count is the number actually copied, so a region with no phase records leaves 0 here, and
  // slots beyond the count may hold older phases.
  iw[e + dfrec::kPhaseCount] = n;
}

// The last independent element of an inactive phase that is not the
// vacancy; 0 when there is none.
i64 dependent_of(i64 phase_record, i64 vacancy, Ws iw) {
  // The loop runs on after a hit, so a later matching element replaces an earlier one.
  i64 found = 0;
  for (const i64 el : chain<DiffusionRecord>(iw, iw[phase_record + phrec::kElements])) {
    if (iw[el + elrec::kRole] == 0 && iw[el + elrec::kElement] != vacancy)
      found = iw[el + elrec::kElement];
  }
  return found;
}

// Compares each entry with each link of the cell, first with the names formed from the link's
// interface phases, then with the name of the link's region. An entry that matches nothing keeps
// its previous state.
void match_entries(i64 cell, i64 vacancy, Ws iw, Ws rova3, Ws rez) {
  for (const i64 e : chain<DiffusionRecord>(iw, iw[cell + cellrec::kDrivingForces])) {
    const std::string name = entry_name(e, iw);
    for (const i64 link : chain<DiffusionRecord>(iw, iw[cell + cellrec::kFirstLink])) {
      for (const i64 p : chain<DiffusionRecord>(iw, iw[link + linkrec::kInterfacePhases])) {
        const i64 phase = iw[p + phrec::kPhase];
        const i64 set = iw[p + phrec::kSet];
        std::string formed;
        dcrnrn(cell, phase, set, formed, false, iw, rova3, rez);
        if (error_pending() || !abbreviates(name, formed)) continue;
        // An inactive match stands for one phase, so the count is set to 1 and slot 0 is replaced;
        // any further slots are no longer counted.
        iw[e + dfrec::kPhaseCount] = 1;
        iw[e + dfrec::kToEvaluate] = -1;
        iw[e + dfrec::kPhases] = phase;
        iw[e + dfrec::kSets] = set;
        // The required driving force, a real, copied word for word.
        iw[e + dfrec::kRequiredForce] = iw[p + phrec::kDrivingForce];
        // When the phase has no suitable element, the dependent component entered earlier is kept
        // instead of being overwritten with 0.
        if (const i64 d = dependent_of(p, vacancy, iw); d != 0) iw[e + dfrec::kDependent] = d;
      }
      // This test comes after the phase loop, so if a link matches both ways, the active state and
      // the region's own phases win for that link.
      const i64 definition = iw[link + linkrec::kRegion];
      if (definition != 0 && abbreviates(name, RegionView(iw, definition).text(regrec::kName))) {
        iw[e + dfrec::kToEvaluate] = 0;
        take_region_phases(e, definition, iw);
      }
    }
  }
}

// An active entry between an active entry and the inactive entry attached
// to that one (or between an inactive entry and the active one it is
// attached to) changes places with its upper neighbour.
void reorder_entries(i64 cell, Ws iw) {
  // Walked by hand: entries change places on the way.
  i64 prev = 0;
  i64 cur = iw[cell + cellrec::kDrivingForces];
  while (cur != 0) {
    const i64 next = iw[cur + dfrec::kNext];
    // A swap needs a neighbour on both sides, so the first and the last entry are never the one
    // moved. As prev is nonzero, the list head in the cell record never has to change.
    if (prev != 0 && next != 0 && !inactive(cur, iw)) {
      // Take active A, active B and inactive C attached to A, in that order. At B the first case
      // holds and the list becomes A, C, B, which puts C next to the region it belongs to.
      const bool swap =
          (inactive(next, iw) && !inactive(prev, iw) &&
           abbreviates(entry_name(prev, iw), attached_to(next, iw))) ||
          (!inactive(next, iw) && inactive(prev, iw) &&
           abbreviates(entry_name(next, iw), attached_to(prev, iw)));
      if (swap) {
        // The order of these three writes matters: the successor of next is read into cur before
        // next is pointed back at cur. Reversed, that successor would be lost and cur would link
        // to itself.
        iw[prev + dfrec::kNext] = next;
        iw[cur + dfrec::kNext] = iw[next + dfrec::kNext];
        iw[next + dfrec::kNext] = cur;
        // After the swap cur stands behind next, so the walk resumes at the new successor of cur
        // and the moved entry is not examined again in this pass.
        prev = cur;
        cur = iw[cur + dfrec::kNext];
        continue;
      }
    }
    prev = cur;
    cur = next;
  }
}

void number_entries(i64 cell, Ws iw) {
  // The counter advances after active entries alone, so an inactive entry shares the number of the
  // next active one above it. Active, inactive, active gives 1, 2, 2, and an inactive entry after
  // those gets 3.
  i64 counter = 1;
  for (const i64 e : chain<DiffusionRecord>(iw, iw[cell + cellrec::kDrivingForces])) {
    iw[e + dfrec::kBoundary] = counter;
    if (!inactive(e, iw)) ++counter;
  }
}

// The first entry whose stored name abbreviates `name`; 0 for none.
i64 entry_named(i64 cell, std::string_view name, Ws iw) {
  for (const i64 e : chain<DiffusionRecord>(iw, iw[cell + cellrec::kDrivingForces])) {
    if (abbreviates(to_upper(entry_name(e, iw)), name)) return e;
  }
  return 0;
}

}  // namespace

i64 vok_insert_region_in_list(i64 cell, std::string_view name, std::string_view neighbour,
                              bool right_of, Ws iw) {
  i64 e = 0;
  dtake(e, dfrec::kWords, iw);
  if (error_pending()) return 0;
  i64& head = iw[cell + cellrec::kDrivingForces];
  if (head == 0) {
    // In an empty list the neighbour and the side play no part. The next link is not written here
    // or when appending, so the end of the chain relies on dtake delivering that word as 0.
    head = e;
  } else {
    // link addresses the word that leads to the entry at hand, either the list head or the
    // previous next link. Inserting in front of the first entry therefore needs no special case.
    i64* link = &head;
    i64 at = head;
    while (at != 0 && !abbreviates(neighbour, entry_name(at, iw))) {
      link = &iw[at + dfrec::kNext];
      at = *link;
    }
    if (at == 0) {
      // No such neighbour: the entry goes at the end.
      *link = e;
    } else if (right_of) {
      // The new entry takes over the successor before the neighbour is redirected to it. Placing X
      // to the right of A in A, B gives A, X, B.
      iw[e + dfrec::kNext] = iw[at + dfrec::kNext];
      iw[at + dfrec::kNext] = e;
    } else {
      iw[e + dfrec::kNext] = at;
      *link = e;
    }
  }
  const DrivingForceView entry(iw, e);
  entry.set_text(dfrec::kRegionName, padded(name));
  entry.set_text(dfrec::kNeighbourName, padded(neighbour));
  // These are starting values for callers that set nothing more; vok_enter_inactive overwrites
  // both.
  entry[dfrec::kPhaseCount] = 1;
  entry[dfrec::kRequiredForce] = loadr(iw[dws::kMainRecord] + mainrec::kDefaultDrivingForce, iw);
  return e;
}

void vok_enter_inactive(std::string& line, i64& pos, i64 cell, bool automatic, Ws iw, Ws rova3,
                        Ws rez) {
  if (cell == 0) {
    st2err(1756, "DEINAC", "MUST ENTER ACTIVE REGIONS FIRST");
    return;
  }
  std::string name(kNameWidth, ' ');
  std::string proposed = "NONE";
  if (!automatic) {
    gparc("REGION NAME :", line, pos, 1, name, "NONE", filhlp);
    if (error_pending()) return;
    name = padded(to_upper(trim_blanks(name)));
    // One walk does two jobs: it refuses a name that abbreviates an existing one, and it leaves
    // the last entry's name as the proposal for the attachment question.
    for (const i64 e : chain<DiffusionRecord>(iw, iw[cell + cellrec::kDrivingForces])) {
      if (abbreviates(name, to_upper(entry_name(e, iw)))) {
        st2err(1701, "DEINAC", "REGION ALREADY EXISTS ");
        return;
      }
      proposed = trim_blanks(entry_name(e, iw));
    }
  }
  std::string answer(kNameWidth, ' ');
  gparcd("ATTACH TO REGION NAMED ", line, pos, 1, answer, proposed, filhlp);
  if (error_pending()) return;
  const i64 neighbour_entry = entry_named(cell, to_upper(trim_blanks(answer)), iw);
  if (neighbour_entry == 0) {
    st2err(1702, "DEINAC", "NO SUCH REGION");
    return;
  }
  // The stored name replaces what was typed, so an abbreviated or lower-case answer does not end
  // up in the new entry. reorder_entries later compares this text with entry names.
  const std::string neighbour = entry_name(neighbour_entry, iw);
  std::string side(3, ' ');
  gparcd(trim_blanks(fixed_width(concat({"ATTACHED TO THE RIGHT OF ", neighbour}), kPromptWidth)),
         line, pos, 1, side, "YES", filhlp);
  const bool right_of = yeschk(to_upper(side));

  std::array<i64, dfrec::kMostPhases> phases{};
  std::array<i64, dfrec::kMostPhases> sets{};
  std::size_t count = 0;
  // The code is passed by value, so fel1.code is read before reserr() clears the error and the new
  // report can still carry the failed question's code.
  const auto refuse = [](i64 code, std::string_view text) {
    reserr();
    st2err(code, "DEINAC", text);
  };
  if (error_pending()) return refuse(fel1.code, "NO PHASE");
  for (;;) {
    i64 phase = 0;
    i64 set = 1;
    std::string phase_name(kNameWidth, ' ');
    dgtphn(line, pos, "", phase, set, phase_name, rez);
    // A failed phase question is the normal way to end the list. It counts as a refusal just when
    // no phase has been given yet; otherwise the error is cleared and the phases so far are used.
    if (error_pending()) {
      if (count == 0) return refuse(fel1.code, "NO PHASE");
      reserr();
      break;
    }
    // The limit is tested after a valid answer and before the arrays are written. Filling all
    // slots is therefore accepted, and one more valid phase refuses the whole command.
    if (count == phases.size()) return refuse(1234, "TOO MANY PHASES");
    phases[count] = phase;
    sets[count] = set;
    ++count;
    if (automatic) {
      std::string formed;
      dcrnrn(cell, phase, set, formed, true, iw, rova3, rez);
      if (error_pending()) return;
      // In automatic mode no name was asked for, so it is formed from the first phase, and the
      // loop ends there.
      name = padded(formed);
      break;
    }
  }
  i64 dependent = 0;
  std::string prompt(256, ' ');
  // The dependent component is determined from the first phase alone, however many were entered.
  dgtdel(line, pos, phases[0], sets[0], dependent, prompt, iw, rova3, rez);
  if (error_pending()) return;
  double force = 0.0;
  gparrd(" REQUIRED DRIVING FORCE FOR PRECIPITATION: ", line, pos, force, kDefaultRequiredForce,
         filhlp);
  if (error_pending()) return;
  // The insertion waits until the questions above have succeeded, so an error in any of them
  // leaves the list as it was.
  const i64 e = vok_insert_region_in_list(cell, name, neighbour, right_of, iw);
  if (error_pending()) return;
  const DrivingForceView entry(iw, e);
  entry[dfrec::kPhaseCount] = static_cast<i64>(count);
  for (std::size_t k = 0; k < count; ++k) {
    iw[e + dfrec::kPhases + static_cast<i64>(k)] = phases[k];
    iw[e + dfrec::kSets + static_cast<i64>(k)] = sets[k];
  }
  // A placeholder: the real number depends on the order of the list and is assigned by
  // number_entries during tagging.
  entry[dfrec::kBoundary] = -1;
  entry.set_text(dfrec::kRegionName, name);
  entry[dfrec::kRequiredForce] = force;
  entry[dfrec::kDependent] = dependent;
  entry[dfrec::kCleared] = 0;
  entry[dfrec::kToEvaluate] = -1;
  entry[dfrec::kCondition] = 0;
  entry[dfrec::kBestPhase] = kMissingInt;
  entry[dfrec::kBestSet] = kMissingInt;
  // The boundary condition of the new entry, the dependent component
  // needing no slot.
  debnd3(line, pos, e, dependent, iw, rova3, rez, static_cast<i64>(line.size()));
}

void vok_tag_inactive(i64 lts, Ws iw, Ws rova3, Ws rez) {
  if (lts <= 0) return;
  const i64 header = lgwvok(rez);
  // Without a header the vacancy index is taken as 0, and rez is not read at an invalid offset.
  const i64 vacancy = header > 0 ? rez[header + ddr::kVacancyElement] : 0;
  const i64 first = iw[lts + tsrec::kFirstCell];
  // The three passes build on each other. Reordering needs the active and inactive marks set by
  // matching, and numbering needs the final order, so running them in another order would number
  // entries by outdated marks or positions.
  for (const i64 cell : chain<DiffusionRecord>(iw, first)) match_entries(cell, vacancy, iw, rova3, rez);
  for (const i64 cell : chain<DiffusionRecord>(iw, first)) reorder_entries(cell, iw);
  for (const i64 cell : chain<DiffusionRecord>(iw, first)) number_entries(cell, iw);
}

void vok_list_inactive(i64 lts, Ws iw, Ws /*rova3*/, Ws rez) {
  if (lts <= 0) return;
  for (const i64 cell : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    for (const i64 e : chain<DiffusionRecord>(iw, iw[cell + cellrec::kDrivingForces])) {
      // The count is capped at the number of slots in an entry, so a larger stored count cannot
      // lead the loop past them. An entry with a count of 0 prints no line.
      const i64 n = std::min<i64>(iw[e + dfrec::kPhaseCount], dfrec::kMostPhases);
      for (i64 k = 0; k < n; ++k) {
        const i64 phase = iw[e + dfrec::kPhases + k];
        const i64 set = iw[e + dfrec::kSets + k];
        std::string phase_name = "NONE";
        // A slot without a phase still gets its line, with NONE in place of the name; gsphb is
        // asked for positive phase indexes alone.
        if (phase > 0) {
          std::string text(kNameWidth, ' ');
          gsphb(text, phase, rez);
          phase_name = concat({trim_blanks(text), "#", fmt_i(set, 0)});
        }
        unit_write_line(output_unit(),
                        concat({" ", fmt_i(iw[e + dfrec::kToEvaluate], 3), " ",
                                fmt_i(iw[e + dfrec::kBoundary], 3), " ",
                                fixed_width(trim_blanks(entry_name(e, iw)), 16), " ",
                                fixed_width(phase_name, 16), " ",
                                fmt_i(phase, 3), " ", fmt_i(set, 3), " ",
                                fmt_i(iw[e + dfrec::kDependent], 3), " ",
                                fmt_g(loadr(e + dfrec::kRequiredForce, iw), 12, 5)}));
      }
    }
  }
}

}  // namespace vn
