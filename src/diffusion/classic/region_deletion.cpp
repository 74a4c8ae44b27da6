/*
 * Takes marked regions out of the cell chains of a time step, one per pass, and rescans the chain
 * after each removal. A pass reads what it needs from the doomed record, reports it, tries the
 * interface compositions while the region still exists, then relinks, releases and drops the saved
 * start values. Only the outcome and width of the cell's last deletion survive the passes. They
 * decide whether the gap is afterwards closed by moving the ends of the neighbouring regions.
 * Errors are cleared along the way, so none carries over into the next pass.
 */
#include "diffusion/classic/region_deletion.hpp"

#include <array>
#include <cstdint>
#include <string>

#include "diffusion/classic/classic_step_services.hpp"
#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/interface/interface_routines.hpp"
#include "diffusion/classic/region_events.hpp"
#include "diffusion/classic/grid_redistribution.hpp"
#include "diffusion/classic/region_records.hpp"
#include "numerics/solver_status.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {
namespace {

constexpr std::int64_t kRegionDeletedEvent = 2002;
constexpr i64 kNameBuffer = 32;
constexpr i64 kUFractions = 1000;
constexpr double kHalf = 0.5;
constexpr double kCylinder = 6.28318530718;
constexpr double kSphere = 4.18879020478667;

void say(std::string text) { logtofileandfirelogevent(output_unit(), text); }

// Takes the last grid coordinate as the width, since grid points are stored relative to the
// region's lower end; a region without points or grid counts as 0.
double region_width(i64 lrg, Ws iw) {
  const i64 n = iw[lrg + regrec::kPoints];
  const i64 grid = iw[lrg + regrec::kGrid];
  return n >= 1 && grid > 0 ? loadr(grid + n, iw) : 0.0;
}

// Drops the entries of one saved chain (entries of `words` words, cell
// number in word `cell_word`; interface and potential entries link and
// keep their boundary number alike) of cell `cell` at boundaries k and
// k + 1.
static_assert(ifstart::kNext == potstart::kNext && ifstart::kBoundary == potstart::kBoundary);
// head refers to the word that holds the chain's start, so removing the first entry updates the
// owning record itself.
void drop_entries(i64& head, i64 words, i64 cell_word, i64 cell, i64 k, Ws iw) {
  i64* link = &head;
  while (*link > 0) {
    const i64 e = *link;
    const i64 boundary = iw[e + potstart::kBoundary];
    if (iw[e + cell_word] == cell && (boundary == k || boundary == k + 1)) {
      *link = iw[e + potstart::kNext];
      drels(e, words, iw);
      // link stays where it is, because it already holds the following entry; advancing here would
      // skip that entry untested.
      continue;
    }
    link = &iw[e + potstart::kNext];
  }
}

// The size of a cell between the positions x1 and x2 for the geometry.
double cell_size(double x1, double x2, i64 geometry) {
  if (geometry == 1) return (x2 * x2 - x1 * x1) * kCylinder;
  if (geometry == 2) return (x2 * x2 * x2 - x1 * x1 * x1) * kSphere;
  return x2 - x1;
}

}  // namespace

void drop_saved_boundaries(i64 lts, i64 cell, i64 k, Ws iw) {
  const i64 lsv = iw[lts + tsrec::kStartValues];
  if (lsv <= 0) return;
  drop_entries(iw[lsv + startrec::kInterfaces], startrec::kInterfaceWords, ifstart::kCell, cell, k,
               iw);
  drop_entries(iw[lsv + startrec::kPotentials], startrec::kPotentialWords, potstart::kCell, cell, k,
               iw);
}

void delete_vanished_regions(i64 lts, std::string& name, double* a, double* b, Ws iw, Ws p3, Ws scr,
                             Ws rez) {
  std::array<double, kUFractions> ufractions{};
  const i64 geometry = iw[dws::kGeometry];
  for (const i64 lc : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    const i64 c = iw[lc + cellrec::kNumber];
    // These three outlive the pass loop: each deletion overwrites them, and the width sharing
    // below sees the last values.
    i64 deleted = 0;
    bool success = false;
    double w = 0.0;
    for (;;) {
      if (vokdbg.level >= 1) {
        say("  START DELETING REGION ");
        dchkms(a, b, iw, p3, rez, scr);
        reserr();
      }
      i64 earlier = 0;
      i64 r = 0;
      // The scan restarts at the first link on every pass, since the previous deletion may have
      // changed or released records further along.
      for (i64 lr = iw[lc + cellrec::kFirstLink], before = 0; lr > 0;
           before = lr, lr = LinkView(iw, lr).next()) {
        if (iw[lr + eventmark::kDeleted] == 1) {
          r = lr;
          earlier = before > 0 ? before : lr;
          break;
        }
      }
      if (r == 0) break;
      const bool first = earlier == r;
      const i64 earlier_region = iw[earlier + linkrec::kRegion];
      // Region, successor, boundary number and width must be read now; after the unlinking and
      // delint the record can no longer be relied on.
      const i64 d = iw[r + linkrec::kRegion];
      const i64 rn = LinkView(iw, r).next();
      deleted = iw[r + linkrec::kBoundary];
      w = d > 0 ? region_width(d, iw) : 0.0;

      name.assign(kNameBuffer, ' ');
      if (d > 0) name = fixed_width(loadc(24, iw.at(d + regrec::kName)), kNameBuffer);
      // The size passed on counts the closing NUL: 32 characters of name give 33.
      std::string event = name + '\0';
      const std::int64_t code = kRegionDeletedEvent;
      cfpmsg(&code, event.c_str(), static_cast<std::int64_t>(event.size()));
      say(concat({"INFO: CELL ", fmt_i(c, 3), " REGION ", trim_blanks(name), " DELETED"}));

      const i64 next_region = rn > 0 ? iw[rn + linkrec::kRegion] : 0;
      success = dcipea(d, next_region, 0, ufractions.data(), iw, p3, rez);
      if (!success) success = dcipea(earlier_region, d, 0, ufractions.data(), iw, p3, rez);

      // The neighbours are linked around the deleted record; a record the
      // deletion leaves (its region became an inactive-region entry) is
      // released here, and the cell counts one record fewer.
      if (first) {
        iw[lc + cellrec::kFirstLink] = rn;
      } else {
        LinkView(iw, earlier)[linkrec::kNext] = rn;
      }
      i64& records = iw[lc + cellrec::kLastBoundary];
      if (delint(lc, r, records, success, iw, rez)) {
        // Cuts the record off from the chain first, so that nothing reached from r belongs to the
        // cell any more.
        LinkView(iw, r)[linkrec::kNext] = 0;
        ddidt(r, iw, rez);
      }
      if (records > 0) --records;
      drop_saved_boundaries(lts, c, deleted, iw);
      reserr();
      // A first record deleted has no earlier record left to update.
      if (!first && LinkView(iw, earlier).next() > 0) {
        // A merge with the region above leaves the cell one record fewer.
        const i64 records = chain<DiffusionRecord>(iw, iw[lc + cellrec::kFirstLink]).count();
        // The links are counted before and after the call: 4 before and 3 after lower the cell's
        // count by 1, an unchanged chain by 0.
        dcireg(earlier, iw, rez, a);
        iw[lc + cellrec::kLastBoundary] -=
            records - chain<DiffusionRecord>(iw, iw[lc + cellrec::kFirstLink]).count();
        iw[earlier + eventmark::kDeleted] = 0;
      }
      reserr();
    }

    if (deleted > 0 && !success) {
      i64 last = 0;
      for (const i64 lr : chain<DiffusionRecord>(iw, iw[lc + cellrec::kFirstLink])) last = lr;
      const i64 first_link = iw[lc + cellrec::kFirstLink];
      // Measured once, after all deletions and before any end moves, so both shifts below work
      // with the same cell size.
      const double size = first_link > 0 ? cell_size(loadr(first_link + linkrec::kPosition, iw),
                                                     loadr(last + linkrec::kPosition, iw), geometry)
                                         : 0.0;
      auto shift = [&](i64 lr, double lower, double upper) {
        shift_region_ends(lr, lower, upper, size, iw, p3, rez, scr);
      };
      i64 count = 0;
      i64 rp = 0;  // the link before lr
      // With the record gone, the link now at position `deleted` is its former successor and rp
      // its former predecessor. If the chain has become shorter than that, no end is moved.
      for (const i64 lr : chain<RegionLink>(iw, first_link)) {
        if (++count != deleted) {
          rp = lr;
          continue;
        }
        if (count == 1) {
          shift(lr, -w, 0.0);
        } else if (LinkView(iw, lr).next() > 0 && iw[lr + linkrec::kRegion] > 0) {
          // Between two regions each side takes half: with w = 2e-6 the lower one's upper end
          // rises by 1e-6 and the upper one's lower end falls by 1e-6.
          shift(rp, 0.0, kHalf * w);
          shift(lr, -kHalf * w, 0.0);
        } else {
          // No region follows, as when the last one was deleted, so the region before takes the
          // whole width.
          shift(rp, 0.0, w);
        }
        break;
      }
      reserr();
    }
    if (vokdbg.level >= 1) {
      say(" end deleting region ");
      dchkms(a, b, iw, p3, rez, scr);
      reserr();
    }
  }
}

}  // namespace vn
