/*
 * Adds a named entry to a cell's linked list of regions, filling the entry completely before one
 * link word is changed, so an allocation error leaves the list untouched.
 */
#include "diffusion/console/region_order_list.hpp"

#include "diffusion/data/data.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"

namespace vn {

void vok_insert_region_in_list(i64 cell_record, std::string_view name, std::string_view neighbour,
                               i64 flag, Ws iw) {
  if (cell_record <= 0) return;
  i64 entry = 0;
  dtake(entry, dfrec::kWords, iw);
  if (error_pending()) return;
  const DrivingForceView e(iw, entry);
  e.set_text(dfrec::kRegionName, fixed_width(trim_blanks(name), 24));
  e.set_text(dfrec::kNeighbourName, fixed_width(trim_blanks(neighbour), 24));
  e[dfrec::kPhaseCount] = 1;
  e[dfrec::kRequiredDrivingForce] =
      MainView(iw, iw[dws::kMainRecord])[mainrec::kDefaultDrivingForce];
  // The link word that will hold the new entry: before the neighbour's
  // entry, after it, or at the end.
  i64 link = cell_record + cellrec::kDrivingForces;
  const std::string_view wanted = trim_blanks(neighbour);
  i64 at = 0;
  if (!wanted.empty()) {
    for (i64 l = link; iw[l] > 0; l = iw[l] + dfrec::kNext) {
      i64 exact = 0;
      if (nabbr(wanted, trim_blanks(DrivingForceView(iw, iw[l]).text(dfrec::kRegionName)),
                exact)) {
        // `at` is the address of a link word, not of an entry: the word that leads to the
        // neighbour puts the new entry before it, the neighbour's own next word puts it after. The
        // head of the list needs no special case this way.
        at = flag == 0 ? l : iw[l] + dfrec::kNext;
        break;
      }
    }
  }
  if (at == 0) {
    at = link;
    while (iw[at] > 0) at = iw[at] + dfrec::kNext;
  }
  // The rest of the list is taken over before the link is overwritten; the other order would lose
  // it.
  e[dfrec::kNext] = iw[at];
  iw[at] = entry;
}

}  // namespace vn
