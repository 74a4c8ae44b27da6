// A new subregion of a homogenization cell where a waiting phase has
// become stable.
#include "diffusion/homogenization/new_subregion.hpp"

#include <string>
#include <vector>

#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/phase_status_commands.hpp"
#include "diffusion/homogenization/branch_definition.hpp"
#include "diffusion/homogenization/element_solubility.hpp"
#include "diffusion/homogenization/equilibrium_fallback.hpp"
#include "diffusion/homogenization/grid_change_support.hpp"
#include "diffusion/homogenization/grid_equilibria.hpp"
#include "diffusion/homogenization/grid_geometry.hpp"
#include "diffusion/homogenization/grid_point_properties.hpp"
#include "diffusion/homogenization/ideal_phase_fractions.hpp"
#include "diffusion/homogenization/record_arrays.hpp"
#include "diffusion/homogenization/run_messages.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"

namespace vn {

namespace {

using VolumeView = RecordView<HomVolumeRecord>;
using SurfaceView = RecordView<HomFaceRecord>;
using PointView = RecordView<HomGridPointRecord>;
using SubregionView = RecordView<HomSubregionRecord>;
using InactiveView = RecordView<HomInactivePhaseRecord>;
using Flags = std::vector<i64>;
using Reals = std::vector<double>;

// The part of a neighbour's content that a thin volume takes over. The trial equilibrium and the
// later transfer must use the same figure, or the amounts computed in the trial would not match
// the content stored. Staying below 1 leaves the neighbour with some material.
constexpr double kMoved = 0.9;

double value_of(const std::string& name, Ws rova3, Ws rez) {
  double v = 0.0;
  qgval(name, v, rova3, rez);
  return v;
}

// Links `added` into a chain through words 1 and 2 just before `before`
// (after `after` when before is 0), moving the head when needed.
template <class Kind>
void link_before(Ws iw, i64 added, i64 before, i64& head) {
  constexpr IntWord<Kind> next{1};
  constexpr IntWord<Kind> previous{2};
  const RecordView<Kind> r(iw, added);
  // The old predecessor has to be read before the link in `before` is overwritten. When it is 0,
  // `before` was the first record, and the head moves to the added one.
  const i64 prev = RecordView<Kind>(iw, before)[previous];
  r[next] = before;
  r[previous] = prev;
  RecordView<Kind>(iw, before)[previous] = added;
  if (prev > 0)
    RecordView<Kind>(iw, prev)[next] = added;
  else
    head = added;
}
template <class Kind>
void link_after(Ws iw, i64 added, i64 after) {
  // The added record can become the last of its chain but not the first, so no head has to be
  // passed in or moved.
  constexpr IntWord<Kind> next{1};
  constexpr IntWord<Kind> previous{2};
  const RecordView<Kind> r(iw, added);
  const i64 nxt = RecordView<Kind>(iw, after)[next];
  r[previous] = after;
  r[next] = nxt;
  RecordView<Kind>(iw, after)[next] = added;
  if (nxt > 0) RecordView<Kind>(iw, nxt)[previous] = added;
}

i64 take_point(Ws iw) {
  i64 p = 0;
  dtake(p, hgridpt::kWords, iw);
  return p;
}

}  // namespace

// Works in two stages. Up to the end of the equilibrium test the grid is only read, except for the
// transfer from the neighbours of a thin volume once its test has succeeded. From the subregion
// record on, records are linked in place, and an error return does not undo them. new_phase
// becomes 0 when the test fails or finds no new phase; new_subregion becomes -1 when the phase
// appears but the phases on both sides are not confirmed.
void mrxgridupdate_newsubr2(i64& new_phase, i64& new_subregion, bool lower_boundary, bool between,
                            i64 root_at, i64 cell, i64 q, i64 subregion, i64 record, i64 head,
                            Ws iw, Ws rova3, Ws scratch, Ws rez, double* work, i64& error) {
  const RecordView<HomRootRecord> root(iw, root_at);
  const i64 system_at = root[hroot::kSystemRecord];
  const RecordView<HomSystemRecord> system(iw, system_at);
  const RecordView<HomGridSettings> settings(iw, root[hroot::kGridSettings]);
  const RecordView<HomInterpolationSettings> interp(iw, root[hroot::kInterpolationSettings]);
  const RecordView<HomCellGeometryRecord> geom(iw, RecordView<HomCellRecord>(iw, cell)[hcell::kGeometry]);
  const RecordView<HomCellGridRecord> grid(iw, geom[hcellgeom::kGrid]);
  const i64 nel = system[hsys::kElements];
  const i64 nph = system[hsys::kPairs];
  const bool upper_boundary = !lower_boundary && !between;
  const VolumeView qv(iw, q);
  const InactiveView flagged(iw, record);
  const i64 group = flagged[hinact::kIndex];

  // 1.-3. Temperature, neighbours and the width test.
  const double temperature = hom_volume_temperature(iw, root_at, q);
  // The side that faces a cell boundary is given no neighbour, and 0 stands for that in the tests
  // below. With neither flag set, the new subregion goes to the upper boundary.
  const i64 prev = lower_boundary ? 0 : i64(qv[hvol::kPrevious]);
  const i64 next = upper_boundary ? 0 : i64(qv[hvol::kNext]);
  i64 last = grid[hcellgrid::kFirstVolume];
  for (const i64 v : chain<HomVolumeRecord>(iw, last)) last = v;
  const double cell_length = hom_volume_span(iw, last).hi - double(geom[hcellgeom::kCoordinate]);
  const double w = hom_volume_span(iw, q).width();
  const double fixed = settings[hgrid::kInterfaceWidth];
  // Thin means narrow in relation to the cell and, when a fixed interface width is set, no wider
  // than that width. A limit of 0.001, for example, makes a volume below 2 percent of the cell
  // length a candidate.
  bool thin =
      w / cell_length < 20.0 * double(settings[hgrid::kThinLimit]) && (fixed <= 0.0 || w <= fixed);

  // 4. The ghost pair.
  const i64 ghost = hom_ghost_pair(iw, system_at);
  const auto pair_phase = [&](i64 j) { return hom_pair_phase(iw, system_at, j); };
  const auto pair_set = [&](i64 j) { return hom_pair_set(iw, system_at, j); };

  // 5.-7. ROVA-3 conditions and the phases entered.
  qseleq(1, rova3);
  // The previous conditions and phases are cleared before the new ones are set, so that nothing
  // from an earlier equilibrium takes part. All phases are suspended first, and then only those of
  // the adjoining subregions and of the flagged group are entered.
  hom_rova3_command(concat({rova3_command::kSetCondition, " *=NONE,,,,;!"}), rova3, scratch, rez);
  hom_rova3_command(concat({rova3_command::kChangeStatus, " COMPONENTS *=ENTERED,,,,;!"}), rova3,
                    scratch, rez);
  hom_rova3_command(concat({rova3_command::kChangeStatus, " PHASES *=SUSPENDED,,,,;!"}), rova3,
                    scratch, rez);
  dscond("T", temperature, rova3, rez);
  dscond("P", system[hsys::kPressure], rova3, rez);
  i64 lower_sub = subregion;
  i64 upper_sub = subregion;
  if (between) {
    // In this case q is itself the interface volume and has no region number to look up, so the
    // lower subregion comes from the volume before it. At a boundary both sides remain the one
    // subregion passed in, which makes set_a and set_b equal.
    lower_sub = hom_subregion_numbered(iw, grid[hcellgrid::kFirstSubregion], VolumeView(iw, prev)[hvol::kRegion]);
    upper_sub = lower_sub > 0 ? i64(SubregionView(iw, lower_sub)[hsubregion::kNext]) : 0;
    if (lower_sub <= 0 || upper_sub <= 0) {
      hom_say("ERROR UPDATING GRID. SUBREGION INDEX ERROR.");
      error = 1;
      return;
    }
  }
  const Flags set_a = hom_phase_set(iw, lower_sub, nph);
  const Flags set_b = hom_phase_set(iw, upper_sub, nph);
  for (i64 j = 0; j < nph; ++j)
    if (set_a[j] == 1 || set_b[j] == 1)
      dsetst(pair_phase(j), pair_set(j), phstatus::kEntered, rova3, scratch, rez);
  // Holds 1 for each pair that belongs to the flagged group. A group can contain several records,
  // so several phases can enter together. The ghost pair is left out here and may join the
  // subregion later.
  Flags appearing(static_cast<std::size_t>(nph), 0);
  for (const i64 r : chain<HomInactivePhaseRecord>(iw, head)) {
    const InactiveView in(iw, r);
    if (in[hinact::kIndex] != group) continue;
    const bool is_ghost = ghost >= 0 && in[hinact::kPhase] == pair_phase(ghost) && in[hinact::kSet] == pair_set(ghost);
    if (is_ghost) continue;
    dsetst(in[hinact::kPhase], in[hinact::kSet], phstatus::kEntered, rova3, scratch, rez);
    for (i64 j = 0; j < nph; ++j)
      if (pair_phase(j) == in[hinact::kPhase] && pair_set(j) == in[hinact::kSet]) appearing[j] = 1;
  }

  // 8. The test: with 0.9 of the neighbours when q is thin, else alone.
  std::vector<i64> used;
  if (prev > 0) used.push_back(prev);
  if (next > 0) used.push_back(next);
  Reals amounts(static_cast<std::size_t>(nph * nel), 0.0);
  // Runs at most twice. A thin volume is tried first with material from its neighbours; if that
  // fails to show all the phases wanted, thin is cleared and the second pass tests q alone. The
  // amounts kept afterwards are those of the last pass, which is why y is loaded anew each time.
  for (;;) {
    Reals y = hom_load_reals(iw, qv[hvol::kMoles], nel);
    if (thin)
      for (const i64 n : used) {
        const Reals m = hom_load_reals(iw, VolumeView(iw, n)[hvol::kMoles], nel);
        for (i64 i = 0; i < nel; ++i) y[i] += kMoved * m[i];
      }
    const double total = hom_set_amount_conditions(iw, system_at, y.data(), rova3, rez);
    mrxcomp_equil(root_at, iw, rova3, rez, scratch, error);
    if (error != 0) {
      new_phase = 0;
      hom_say("ERROR ENTERING INACTIVE PHASE");
      return;
    }
    bool appeared = false, low = false, up = false;
    for (i64 j = 0; j < nph; ++j) {
      const std::string pair = hom_pair_name(iw, system_at, j);
      // The equilibrium values are multiplied by the total returned when the conditions were set,
      // which brings them back to the scale of the volume's content. Step 19 divides these amounts
      // among the volumes.
      for (i64 i = 0; i < nel; ++i)
        amounts[j * nel + i] =
            value_of(concat({"N(", pair, ",", hom_element_name(iw, system_at, i), ")"}), rova3, rez) * total;
      const bool in_a = set_a[j] == 1;
      const bool in_b = set_b[j] == 1;
      if (appearing[j] == 1 && !in_a && !in_b) {
        if (value_of(concat({"NP(", pair, ")"}), rova3, rez) > 0.0) appeared = true;
        continue;
      }
      // Between two subregions, a phase held by both says nothing about either side. With set_a =
      // {1, 1, 0} and set_b = {0, 1, 1}, the first pair can set low, the third can set up, and the
      // second is skipped. At a boundary there is one old subregion, so any of its phases that is
      // stable sets both flags.
      if (in_a == in_b && between) continue;
      if (!in_a && !in_b) continue;
      if (value_of(concat({"NP(", pair, ")"}), rova3, rez) <= 0.0) continue;
      if (!between) {
        low = up = true;
      } else if (in_a) {
        low = true;
      } else {
        up = true;
      }
    }
    if (thin) {
      // The trial becomes real only if the new phase and both sides are present. The neighbours
      // then give up what the trial assumed: 2 mol in a neighbour becomes 0.2, and 1.8 goes to q.
      if (appeared && low && up) {
        Reals mq = hom_load_reals(iw, qv[hvol::kMoles], nel);
        for (const i64 n : used) {
          Reals m = hom_load_reals(iw, VolumeView(iw, n)[hvol::kMoles], nel);
          for (i64 i = 0; i < nel; ++i) {
            mq[i] += kMoved * m[i];
            m[i] *= 1.0 - kMoved;
          }
          hom_store_reals(iw, VolumeView(iw, n)[hvol::kMoles], m);
          hom_refresh_amounts(iw, system_at, n);
        }
        hom_store_reals(iw, qv[hvol::kMoles], mq);
        hom_refresh_amounts(iw, system_at, q);
        break;
      }
      thin = false;
      continue;
    }
    // The phase is not stable after all. Clearing the activation flag of the record withdraws the
    // request, and the grid stays as it was.
    if (!appeared) {
      new_phase = 0;
      flagged[hinact::kActivate] = 0;
      return;
    }
    if (!(low && up)) new_subregion = -1;
    break;
  }

  // 9.-14. The subregion record.
  i64 r_at = 0;
  dtake(r_at, hsubregion::kWords, iw);
  const SubregionView r(iw, r_at);
  if (between) {
    r[hsubregion::kNext] = upper_sub;
    SubregionView(iw, lower_sub)[hsubregion::kNext] = r_at;
  } else if (lower_boundary) {
    r[hsubregion::kNext] = grid[hcellgrid::kFirstSubregion];
    grid[hcellgrid::kFirstSubregion] = r_at;
  } else {
    r[hsubregion::kNext] = SubregionView(iw, subregion)[hsubregion::kNext];
    SubregionView(iw, subregion)[hsubregion::kNext] = r_at;
  }
  // Numbers follow the chain, so inserting a record shifts those after it. The region numbers held
  // by the volumes are out of date from here until step 18 renews them.
  i64 count = 0;
  for (const i64 s : chain<HomSubregionRecord>(iw, grid[hcellgrid::kFirstSubregion]))
    SubregionView(iw, s)[hsubregion::kNumber] = ++count;
  if (lower_boundary) r[hsubregion::kLowerShare] = 1.0;
  if (upper_boundary) r[hsubregion::kUpperShare] = 1.0;
  take_hom_array(r, hsubregion::kPhasesPresent, nph);
  for (i64 j = 0; j < nph; ++j) iw[r[hsubregion::kPhasesPresent] + j] = appearing[j];
  r[hsubregion::kLowerInactive] = 0;
  r[hsubregion::kUpperInactive] = 0;
  r[hsubregion::kNewRegion] = 1;
  if (flagged[hinact::kNamed] == 1)
    r.set_text(hsubregion::kRegionName, trim_blanks(flagged.text(hinact::kRegionName)));
  else
    r.set_text(hsubregion::kRegionName, hsubregion::kUnsavedName);
  take_hom_array(r, hsubregion::kElementClasses, nel);
  mrxchphsubr(root_at, iw, error);
  if (error != 0) return;
  // The ghost pair is added when any element class is nonzero after mrxchphsubr, so this has to
  // follow that call. It also has to precede the reading of set_r, from which the branches, the
  // phase fractions and the division of the content are derived.
  if (ghost >= 0)
    for (i64 i = 0; i < nel; ++i)
      if (iw[r[hsubregion::kElementClasses] + i] != 0) iw[r[hsubregion::kPhasesPresent] + ghost] = 1;
  const Flags set_r = hom_phase_set(iw, r_at, nph);
  {
    // Subregions with equal phase sets share one number. If the others carry 1, 2 and 1, a set
    // equal to the second gets 2 and an unknown set gets 3. The new record is skipped because its
    // own number is not yet assigned.
    i64 largest = 0;
    i64 number = 0;
    for (const i64 s : chain<HomSubregionRecord>(iw, grid[hcellgrid::kFirstSubregion])) {
      if (s == r_at) continue;
      largest = std::max<i64>(largest, SubregionView(iw, s)[hsubregion::kPhaseSetNumber]);
      if (number == 0 && hom_phase_set(iw, s, nph) == set_r) number = SubregionView(iw, s)[hsubregion::kPhaseSetNumber];
    }
    r[hsubregion::kPhaseSetNumber] = number != 0 ? number : largest + 1;
  }
  const bool numbered_points = interp[hinterp::kDiscretization] == 2;
  if (numbered_points) {
    const i64 length = 2 * grid[hcellgrid::kVolumes];
    take_hom_array(r, hsubregion::kGridPointTable, length);
    r[hsubregion::kGridPointTableLength] = length;
  }

  // 15. The notice.
  const auto name_of = [&](i64 s) { return std::string(trim_blanks(SubregionView(iw, s).text(hsubregion::kRegionName))); };
  hom_say("INFO:");
  for (i64 j = 0; j < nph; ++j)
    if (set_r[j] == 1 && j != ghost) hom_say(hom_pair_name(iw, system_at, j));
  hom_say("HAS BECOME STABLE");
  if (lower_boundary) {
    hom_say("AND WILL BE ENTERED BETWEEN THE");
    hom_say("LOWER BOUNDARY AND REGION");
    hom_say(name_of(subregion));
  } else if (between) {
    hom_say("AND WILL BE ENTERED BETWEEN REGIONS");
    hom_say(name_of(lower_sub));
    hom_say("AND");
    hom_say(name_of(upper_sub));
  } else {
    hom_say("AND WILL BE ENTERED BETWEEN REGION");
    hom_say(name_of(subregion));
    hom_say("AND THE UPPER BOUNDARY");
  }
  hom_say("------------------------------------------------");

  // 16. Interpolation-scheme branches.
  const auto branch_of = [&](const Flags& set, i64 kind, i64& branch) {
    const i64 own_points = numbered_points ? 2 * grid[hcellgrid::kVolumes] : 0;
    const i64 failed = hom_phase_set_branch(root_at, set, kind, own_points, temperature, iw, rova3,
                                            scratch, rez, branch);
    if (failed != 0) {
      hom_say("ERROR ENTERING NEW REGION");
      error = failed;
      return false;
    }
    return true;
  };
  const auto union_of = [&](const Flags& a, const Flags& b) {
    Flags u(a.size());
    for (std::size_t j = 0; j < a.size(); ++j) u[j] = a[j] == 1 || b[j] == 1 ? 1 : 0;
    return u;
  };
  i64 interface_branch = 0;
  // The old interface q becomes the interface between the new subregion and the upper one, so its
  // former branch is cleared and replaced. The contact between the lower subregion and the new one
  // is a new interface, whose branch is kept for f1. At a boundary q stays an ordinary volume and
  // only one interface arises.
  if (between) {
    i64 cleared = 0;
    mrxclear_branch(rez, rova3, qv[hvol::kBranch], cleared);
    if (cleared != 0) {
      error = 1;
      hom_say("ERROR ENTERING INACTIVE PHASE");
      return;
    }
    i64 b = 0;
    if (!branch_of(union_of(set_r, set_b), 0, b)) return;
    qv[hvol::kBranch] = b;
    if (numbered_points) qv[hvol::kGridPoint] = 1;
    if (!branch_of(set_r, -1, b)) return;
    r[hsubregion::kBranch] = b;
    if (!branch_of(union_of(set_r, set_a), 0, interface_branch)) return;
  } else {
    i64 b = 0;
    if (!branch_of(set_r, -1, b)) return;
    r[hsubregion::kBranch] = b;
    if (!branch_of(union_of(set_r, set_a), 0, interface_branch)) return;
  }

  // 17. Two new volumes, surfaces and boundary points.
  i64 f1 = 0, f2 = 0, u1 = 0, u2 = 0;
  // In all three cases f1 lies below f2, and u1 below u2. Which of the two volumes is the
  // interface depends on the case: the interface is the one next to the old subregion, or next to
  // prev when the new subregion lies between two.
  dtake(f1, hvol::kWords, iw);
  dtake(f2, hvol::kWords, iw);
  dtake(u1, hface::kWords, iw);
  dtake(u2, hface::kWords, iw);
  const i64 p1 = take_point(iw);
  const i64 p2 = take_point(iw);
  const VolumeView v1(iw, f1);
  const VolumeView v2(iw, f2);
  const SurfaceView s1(iw, u1);
  const SurfaceView s2(iw, u2);
  for (const VolumeView& v : {v1, v2}) {
    v[hvol::kSlots] = 2;
    take_hom_array(v, hvol::kNeighbours, 2);
    take_hom_array(v, hvol::kFaces, 2);
  }
  for (const SurfaceView& s : {s1, s2}) {
    s[hface::kGridPointCount] = 1;
    take_hom_array(s, hface::kGridPoints, 1);
    for (const auto word : {hface::kFluxStart, hface::kFluxNew, hface::kBaseAmount}) take_hom_array(s, word, nel);
  }
  iw[s1[hface::kGridPoints]] = p1;
  iw[s2[hface::kGridPoints]] = p2;
  // The old surface stays with q in every case, so the face entries of q need no change. The new
  // surfaces go to the volumes on the far side of it.
  const i64 q_faces = qv[hvol::kFaces];
  const i64 q_lower_face = iw[q_faces];
  const i64 q_upper_face = iw[q_faces + hvol::kUpperSlot];
  i64 interface_volume = 0;
  i64 own_volume = 0;
  if (between) {
    interface_volume = f1;
    own_volume = f2;
    const VolumeView pv(iw, prev);
    pv[hvol::kNext] = f1;
    v1[hvol::kPrevious] = prev;
    v1[hvol::kNext] = f2;
    v2[hvol::kPrevious] = f1;
    v2[hvol::kNext] = q;
    qv[hvol::kPrevious] = f2;
    // The resulting order is prev, u1, f1, u2, f2, old surface, q. The entry to change in prev is
    // searched for by its present value in both slots, so its position is not assumed.
    hom_replace_entry(iw, pv[hvol::kNeighbours], 2, q, f1);
    iw[v1[hvol::kNeighbours] + hvol::kLowerSlot] = prev;
    iw[v1[hvol::kNeighbours] + hvol::kUpperSlot] = f2;
    iw[v2[hvol::kNeighbours] + hvol::kLowerSlot] = f1;
    iw[v2[hvol::kNeighbours] + hvol::kUpperSlot] = q;
    hom_replace_entry(iw, qv[hvol::kNeighbours], 2, prev, f2);
    const i64 old = q_lower_face;  // between PREV and q
    hom_replace_entry(iw, pv[hvol::kFaces], 2, old, u1);
    s1[hface::kUpper] = f1;
    s1[hface::kLower] = prev;
    s2[hface::kUpper] = f2;
    s2[hface::kLower] = f1;
    SurfaceView(iw, old)[hface::kLower] = f2;
    SurfaceView(iw, old)[hface::kUpper] = q;
    iw[v1[hvol::kFaces] + hvol::kLowerSlot] = u1;
    iw[v1[hvol::kFaces] + hvol::kUpperSlot] = u2;
    iw[v2[hvol::kFaces] + hvol::kLowerSlot] = u2;
    iw[v2[hvol::kFaces] + hvol::kUpperSlot] = old;
    // Both surfaces are inserted directly before the old one, so u1 must go first to give u1, u2,
    // old. The same holds for the points below.
    link_before<HomFaceRecord>(iw, u1, old, grid[hcellgrid::kFirstFace]);
    link_before<HomFaceRecord>(iw, u2, old, grid[hcellgrid::kFirstFace]);
    const i64 old_point = iw[SurfaceView(iw, old)[hface::kGridPoints]];
    link_before<HomGridPointRecord>(iw, p1, old_point, grid[hcellgrid::kFirstGridPoint]);
    link_before<HomGridPointRecord>(iw, p2, old_point, grid[hcellgrid::kFirstGridPoint]);
  } else if (lower_boundary) {
    own_volume = f1;
    interface_volume = f2;
    grid[hcellgrid::kFirstVolume] = f1;
    v1[hvol::kNext] = f2;
    v2[hvol::kPrevious] = f1;
    v2[hvol::kNext] = q;
    qv[hvol::kPrevious] = f2;
    // The resulting order is u1, f1, u2, f2, old surface, q. The outer entry of q passes to f1 and
    // must be read before q is given f2 as its lower neighbour. The lower side of the old surface
    // is likewise copied to s1 before it is overwritten.
    const i64 code = iw[qv[hvol::kNeighbours] + hvol::kLowerSlot];
    iw[v1[hvol::kNeighbours] + hvol::kLowerSlot] = code;
    iw[v1[hvol::kNeighbours] + hvol::kUpperSlot] = f2;
    iw[v2[hvol::kNeighbours] + hvol::kLowerSlot] = f1;
    iw[v2[hvol::kNeighbours] + hvol::kUpperSlot] = q;
    iw[qv[hvol::kNeighbours] + hvol::kLowerSlot] = f2;
    v1[hvol::kAtOuterBoundary] = 1;
    qv[hvol::kAtOuterBoundary] = 0;
    const i64 old = q_lower_face;  // the old outer surface
    const SurfaceView os(iw, old);
    s1[hface::kOneSided] = 1;
    s1[hface::kLower] = os[hface::kLower];
    s1[hface::kUpper] = f1;
    os[hface::kOneSided] = 0;
    s2[hface::kUpper] = f2;
    s2[hface::kLower] = f1;
    os[hface::kLower] = f2;
    os[hface::kUpper] = q;
    iw[v1[hvol::kFaces] + hvol::kLowerSlot] = u1;
    iw[v1[hvol::kFaces] + hvol::kUpperSlot] = u2;
    iw[v2[hvol::kFaces] + hvol::kLowerSlot] = u2;
    iw[v2[hvol::kFaces] + hvol::kUpperSlot] = old;
    link_before<HomFaceRecord>(iw, u1, old, grid[hcellgrid::kFirstFace]);
    link_before<HomFaceRecord>(iw, u2, old, grid[hcellgrid::kFirstFace]);
    const i64 old_point = iw[os[hface::kGridPoints]];
    link_before<HomGridPointRecord>(iw, p1, old_point, grid[hcellgrid::kFirstGridPoint]);
    link_before<HomGridPointRecord>(iw, p2, old_point, grid[hcellgrid::kFirstGridPoint]);
  } else {
    interface_volume = f1;
    own_volume = f2;
    qv[hvol::kNext] = f1;
    v1[hvol::kPrevious] = q;
    v1[hvol::kNext] = f2;
    v2[hvol::kPrevious] = f1;
    // The mirror case: q, old surface, f1, u1, f2, u2. The outer entry and the upper side of the
    // old surface are handed to f2 and s2 before they are replaced. Inserting after the old
    // surface leaves the chain heads untouched.
    const i64 code = iw[qv[hvol::kNeighbours] + hvol::kUpperSlot];
    iw[qv[hvol::kNeighbours] + hvol::kUpperSlot] = f1;
    iw[v1[hvol::kNeighbours] + hvol::kLowerSlot] = q;
    iw[v1[hvol::kNeighbours] + hvol::kUpperSlot] = f2;
    iw[v2[hvol::kNeighbours] + hvol::kLowerSlot] = f1;
    iw[v2[hvol::kNeighbours] + hvol::kUpperSlot] = code;
    v2[hvol::kAtOuterBoundary] = 1;
    qv[hvol::kAtOuterBoundary] = 0;
    const i64 old = q_upper_face;  // the old outer surface
    const SurfaceView os(iw, old);
    os[hface::kOneSided] = 0;
    s2[hface::kUpper] = os[hface::kUpper];
    os[hface::kUpper] = f1;
    s1[hface::kUpper] = f2;
    s1[hface::kLower] = f1;
    s2[hface::kLower] = f2;
    s2[hface::kOneSided] = 1;
    iw[v1[hvol::kFaces] + hvol::kLowerSlot] = old;
    iw[v1[hvol::kFaces] + hvol::kUpperSlot] = u1;
    iw[v2[hvol::kFaces] + hvol::kLowerSlot] = u1;
    iw[v2[hvol::kFaces] + hvol::kUpperSlot] = u2;
    link_after<HomFaceRecord>(iw, u1, old);
    link_after<HomFaceRecord>(iw, u2, u1);
    const i64 old_point = iw[os[hface::kGridPoints]];
    link_after<HomGridPointRecord>(iw, p1, old_point);
    link_after<HomGridPointRecord>(iw, p2, p1);
  }

  // 18. The new volumes' arrays, numbers and branches.
  for (const VolumeView& v : {v1, v2}) {
    for (const auto word : {hvol::kMoleFractions, hvol::kUFractions, hvol::kMoles, hvol::kFluxSum,
                            hvol::kIterate, hvol::kPotentials, hvol::kMobilities,
                            hvol::kResidualWeights, hvol::kBeforeLineSearch, hvol::kChangeAtJacobian})
      take_hom_array(v, word, nel);
    if (root[hroot::kNonIsothermal] == 1) {
      take_hom_array(v, hvol::kPotentialSlopes, nel);
      take_hom_array(v, hvol::kTransportHeats, nel);
    }
    if (system[hsys::kLatticeFixed] != 0) take_hom_array(v, hvol::kPhaseData, nph * (nel + 2) + 1);
    if (numbered_points) v[hvol::kGridPoint] = 1;
  }
  if (numbered_points) iw[r[hsubregion::kGridPointTable]] = 1;
  const VolumeView iv(iw, interface_volume);
  // Only the new interface volume needs these arrays. When the subregion lies between two others,
  // q was already an interface and keeps the ones it has.
  take_hom_array(iv, hvol::kInterfaceData, nph * (nel * nel + 1));
  take_hom_array(iv, hvol::kInterfaceUFractions, 2 * nel);
  take_hom_array(iv, hvol::kInterfacePhaseX, nph * nel);
  take_hom_array(iv, hvol::kInterfaceFractions, nph);
  take_hom_array(iv, hvol::kInterfaceMobilities, nel * nph);
  take_hom_array(iv, hvol::kInterfacePhaseWork, nph);
  if (root[hroot::kNonIsothermal] == 1) take_hom_array(iv, hvol::kInterfaceHeats, nel * nph);
  iv[hvol::kRegion] = -1;
  iv[hvol::kBranch] = interface_branch;
  VolumeView(iw, own_volume)[hvol::kRegion] = r[hsubregion::kNumber];
  VolumeView(iw, own_volume)[hvol::kBranch] = r[hsubregion::kBranch];
  {
    // Walks volumes and subregions together: each interface volume moves on to the next subregion,
    // and the others take the current number. After an insertion at the lower boundary, the
    // regions 1, -1, 1, 1, -1, 2 become 1, -1, 2, 2, -1, 3. This needs exactly one interface
    // volume between neighbouring subregions and the -1 mark set above.
    i64 number = 0;
    i64 s = grid[hcellgrid::kFirstSubregion];
    for (const i64 v : chain<HomVolumeRecord>(iw, grid[hcellgrid::kFirstVolume])) {
      const VolumeView vol(iw, v);
      vol[hvol::kNumber] = ++number;
      if (vol[hvol::kRegion] < 0) {
        if (s > 0) s = SubregionView(iw, s)[hsubregion::kNext];
      } else if (s > 0) {
        vol[hvol::kRegion] = SubregionView(iw, s)[hsubregion::kNumber];
      }
    }
  }
  Reals ideal(static_cast<std::size_t>(std::max<i64>(nph, 1)));
  const auto set_ideal = [&](i64 volume, const Flags& lower_set, const Flags& upper_set) {
    i64 failed = 0;
    mrxgridupdate_setidphfr(nph, ideal.data(), lower_set.data(), upper_set.data(), failed);
    if (failed != 0) {
      hom_say("ERROR SETTING UP PHASE INTERFACE");
      error = failed;
      return false;
    }
    storrn(nph, iw.at(VolumeView(iw, volume)[hvol::kInterfacePhaseWork]), ideal.data());
    return true;
  };
  // The lower set is passed first and the upper one second, so the order changes with the side on
  // which the new subregion lies. Between two subregions q needs new fractions as well, since its
  // lower partner is now the new subregion.
  if (between) {
    if (!set_ideal(f1, set_a, set_r) || !set_ideal(q, set_r, set_b)) return;
  } else if (lower_boundary) {
    if (!set_ideal(f2, set_r, set_a)) return;
  } else if (!set_ideal(f1, set_a, set_r)) {
    return;
  }

  // 19. q's content shared by the phases each subregion holds.
  const std::vector<Flags> sets = between ? std::vector<Flags>{set_a, set_r, set_b} : std::vector<Flags>{set_a, set_r};
  std::vector<Reals> x(sets.size(), Reals(static_cast<std::size_t>(nel), 0.0));
  for (i64 j = 0; j < nph; ++j) {
    i64 c = 0;
    for (const Flags& f : sets) c += f[j] == 1 ? 1 : 0;
    // A phase held by no subregion is skipped, which also avoids a division by zero. Otherwise its
    // amount is split evenly: 0.6 mol in a phase held by two subregions gives 0.3 to each.
    if (c == 0) continue;
    for (std::size_t k = 0; k < sets.size(); ++k)
      if (sets[k][j] == 1)
        for (i64 i = 0; i < nel; ++i) x[k][i] += amounts[j * nel + i] / static_cast<double>(c);
  }
  const auto sum = [](const Reals& a) {
    double t = 0.0;
    for (const double e : a) t += e;
    return t;
  };
  // Scales share k to `target` and gives the rest to volume `to`.
  const auto cap = [&](Reals& share, double target, i64 to) {
    // The whole share is scaled by one factor, so its composition is kept. A share of 4 with
    // target 1 gives f = 0.25, and 3 go to the other volume. The callers make sure that the sum
    // exceeds the target. `to` must not be f1, f2 or q, whose contents are overwritten afterwards.
    const double f = target / sum(share);
    Reals m = hom_load_reals(iw, VolumeView(iw, to)[hvol::kMoles], nel);
    for (i64 i = 0; i < nel; ++i) {
      m[i] += share[i] * (1.0 - f);
      share[i] *= f;
    }
    hom_store_reals(iw, VolumeView(iw, to)[hvol::kMoles], m);
    hom_refresh_amounts(iw, system_at, to);
  };
  Reals m1(static_cast<std::size_t>(nel)), m2(static_cast<std::size_t>(nel)), mq(static_cast<std::size_t>(nel));
  if (between) {
    // With 3 mol for the new subregion and old shares of 2 and 0.5, the first is cut to 1 and the
    // other 1 goes to prev. Then f1 gets 1 + 1 = 2, f2 gets 1 and q gets 0.5 + 1 = 1.5, so nothing
    // is lost. The name s2 here hides the surface view.
    const double s2 = sum(x[1]);
    if (sum(x[0]) > s2 / 3.0) cap(x[0], s2 / 3.0, prev);
    if (sum(x[2]) > s2 / 3.0) cap(x[2], s2 / 3.0, next);
    for (i64 i = 0; i < nel; ++i) {
      m1[i] = x[0][i] + x[1][i] / 3.0;
      m2[i] = x[1][i] / 3.0;
      mq[i] = x[2][i] + x[1][i] / 3.0;
    }
  } else {
    const double s2 = sum(x[1]);
    const i64 beyond = lower_boundary ? next : prev;
    // The cut starts above half of the new content but goes down to a third. With 6 new and 4 old,
    // 2 go to the volume beyond q; q then keeps 1, the interface gets (2 + 6) / 2 = 4 and the new
    // volume 3. Without a volume beyond q the share is left whole.
    if (sum(x[0]) > s2 / 2.0 && beyond > 0) cap(x[0], s2 / 3.0, beyond);
    for (i64 i = 0; i < nel; ++i) {
      mq[i] = x[0][i] / 2.0;
      const double half = x[1][i] / 2.0;
      const double mixed = (x[0][i] + x[1][i]) / 2.0;
      m1[i] = lower_boundary ? half : mixed;
      m2[i] = lower_boundary ? mixed : half;
    }
  }
  hom_store_reals(iw, v1[hvol::kMoles], m1);
  hom_store_reals(iw, v2[hvol::kMoles], m2);
  hom_store_reals(iw, qv[hvol::kMoles], mq);
  for (const i64 v : {f1, f2, q}) hom_refresh_amounts(iw, system_at, v);

  // 20.-21. The used records go; the geometry follows the contents.
  system[hsys::kMovingInterfaces] = 1;
  const SubregionView holder(iw, subregion);
  // A reference to the head word in the subregion record itself, so that removing the first entry
  // also updates the record. The parameter head may name a released record afterwards.
  i64& list = holder[hsubregion::kLowerInactive] == head ? holder[hsubregion::kLowerInactive]
                                                         : holder[hsubregion::kUpperInactive];
  // Walked by hand: the link word that holds each record is kept to unlink it.
  for (i64* link = &list; *link > 0;) {
    const i64 rec = *link;
    // After a removal the link already holds the following record, so it is not advanced. The
    // successor is read before the record is released. The flagged record belongs to this group,
    // so it must not be read after the loop.
    if (InactiveView(iw, rec)[hinact::kIndex] == group) {
      *link = InactiveView(iw, rec)[hinact::kNext];
      drels(rec, hinact::kWords, iw);
    } else {
      link = &iw[rec + hinact::kNext.word];
    }
  }
  mrxgridupdate_coord(root_at, cell, iw, work);
  // Here the subregion exists with its content and geometry, but the phases on both sides were not
  // confirmed, so the interface properties are not computed.
  if (new_subregion == -1) return;

  // 23. Properties of the interface volumes.
  const auto props = [&](i64 v, const char* message) {
    i64 failed = 0;
    i64 status = 0;
    mrxismurmob(failed, status, work, root_at, cell, v, rova3, scratch, rez, iw);
    if (failed != 0) {
      hom_say(message);
      error = failed;
      return false;
    }
    return true;
  };
  if (between) {
    // Both volumes are interfaces with a changed pair of subregions. A failure at q sets error and
    // leaves f1 uncomputed.
    if (props(q, "ERROR ENTERING NEW REGION 1")) props(f1, "ERROR ENTERING NEW REGION 2");
  } else if (lower_boundary) {
    props(f2, "ERROR ENTERING NEW REGION 3");
  } else {
    props(f1, "ERROR ENTERING NEW REGION 4");
  }
}

}  // namespace vn
