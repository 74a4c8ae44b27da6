// Deletion of a critically thin subregion of a homogenization cell.
#include "diffusion/homogenization/subregion_deletion.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/phase_status_commands.hpp"
#include "diffusion/homogenization/branch_definition.hpp"
#include "diffusion/homogenization/equilibrium_fallback.hpp"
#include "diffusion/homogenization/grid_change_support.hpp"
#include "diffusion/homogenization/grid_equilibria.hpp"
#include "diffusion/homogenization/grid_geometry.hpp"
#include "diffusion/homogenization/grid_point_properties.hpp"
#include "diffusion/homogenization/ideal_phase_fractions.hpp"
#include "diffusion/homogenization/record_arrays.hpp"
#include "diffusion/homogenization/run_messages.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "diffusion/homogenization/solver_walk.hpp"
#include "diffusion/homogenization/volume_split.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"

namespace vn {

namespace {

using VolumeView = RecordView<HomVolumeRecord>;
using SurfaceView = RecordView<HomFaceRecord>;
using PointView = RecordView<HomGridPointRecord>;
using SubregionView = RecordView<HomSubregionRecord>;
using InactiveView = RecordView<HomInactivePhaseRecord>;
using GridView = RecordView<HomCellGridRecord>;
using Flags = std::vector<i64>;
using Reals = std::vector<double>;

constexpr std::string_view kDashes = "------------------------------------------------";

// Where the deleted subregion lies in the cell.
enum class End { kLower, kUpper, kMiddle };

// The last record of an inactive-phase list, 0 when it is empty, and the
// largest group number on it (0 when empty).
i64 last_of(Ws iw, i64 head) {
  i64 last = 0;
  for (const i64 r : chain<HomInactivePhaseRecord>(iw, head)) last = r;
  return last;
}
i64 largest_group(Ws iw, i64 head) {
  i64 g = 0;
  for (const i64 r : chain<HomInactivePhaseRecord>(iw, head)) g = std::max<i64>(g, InactiveView(iw, r)[hinact::kIndex]);
  return g;
}
// Appends the list that begins at `moved` to the list at `head`.
void append_list(Ws iw, i64& head, i64 moved) {
  // An empty list leaves the receiving one untouched. Otherwise the whole chain is attached by a
  // single link, so the records are shared and the old head must be cleared by the caller.
  if (moved <= 0) return;
  const i64 last = last_of(iw, head);
  if (last > 0)
    InactiveView(iw, last)[hinact::kNext] = moved;
  else
    head = moved;
}
// Appends a list whose group numbers are raised by the receiving list's
// largest one.
void move_list(Ws iw, i64& head, i64 moved) {
  // The raise is read before the lists are joined. A receiving list with groups 1 and 2 turns
  // moved groups 1, 1, 3 into 3, 3, 5, so phases that belong together stay together and no group
  // is mixed with one already there.
  const i64 raise = largest_group(iw, head);
  for (const i64 r : chain<HomInactivePhaseRecord>(iw, moved)) InactiveView(iw, r)[hinact::kIndex] += raise;
  append_list(iw, head, moved);
}

// The notice of a removed subregion's name at the end of the cell grid's
// list, for the next stored step.
void add_notice(Ws iw, const GridView& grid, const std::string& name) {
  // The notice goes to the end of the list, so the names are kept in the order in which the
  // regions were removed.
  i64 at = 0;
  dtake(at, hcellchain::kWords, iw);
  RecordView<HomCellChainRecord>(iw, at).set_text(hcellchain::kRemovedRegion, name);
  i64 last = 0;
  for (const i64 r : chain<HomCellChainRecord>(iw, grid[hcellgrid::kChain26])) last = r;
  if (last > 0)
    RecordView<HomCellChainRecord>(iw, last)[hcellchain::kNext] = at;
  else
    grid[hcellgrid::kChain26] = at;
}

// The outside code of a volume at the cell's end: its negative neighbour
// entry (the first when that one is negative, else the second).
i64 outside_code(Ws iw, i64 volume) {
  const i64 list = VolumeView(iw, volume)[hvol::kNeighbours];
  return iw[list + hvol::kLowerSlot] < 0 ? iw[list + hvol::kLowerSlot] : iw[list + hvol::kUpperSlot];
}

// The face of volume v towards `toward` (a volume; 0: the cell's outside).
i64 face_towards(Ws iw, i64 v, i64 toward) {
  const VolumeView vol(iw, v);
  const i64 faces = vol[hvol::kFaces];
  // The lower slot is tried first, and it is also the answer when neither face matches. A negative
  // entry on either side of a face marks the cell's outside.
  for (const i64 slot : {hvol::kLowerSlot, hvol::kUpperSlot}) {
    const SurfaceView s(iw, iw[faces + slot]);
    const bool hit = toward > 0 ? (s[hface::kUpper] == toward || s[hface::kLower] == toward)
                                : (s[hface::kUpper] < 0 || s[hface::kLower] < 0);
    if (hit) return s.address();
  }
  return iw[faces + hvol::kLowerSlot];
}

// Running indices of the volumes and their subregion numbers along the
// chain: 1 for the first, one more after each interface volume.
void index_volumes(Ws iw, const GridView& grid) {
  i64 index = 0;
  for (const i64 v : chain<HomVolumeRecord>(iw, grid[hcellgrid::kFirstVolume])) VolumeView(iw, v)[hvol::kNumber] = ++index;
}
void number_volumes(Ws iw, const GridView& grid) {
  // Interface volumes keep their negative number and only raise the count: 1, 1, -1, 3, 3 becomes
  // 1, 1, -1, 2, 2. The result agrees with number_subregions as long as one interface volume lies
  // between neighbouring subregions, so both must be run after a change to either chain.
  i64 number = 1;
  for (const i64 v : chain<HomVolumeRecord>(iw, grid[hcellgrid::kFirstVolume])) {
    const VolumeView vol(iw, v);
    if (vol[hvol::kRegion] < 0)
      ++number;
    else
      vol[hvol::kRegion] = number;
  }
}
void number_subregions(Ws iw, const GridView& grid) {
  i64 number = 0;
  for (const i64 s : chain<HomSubregionRecord>(iw, grid[hcellgrid::kFirstSubregion]))
    SubregionView(iw, s)[hsubregion::kNumber] = ++number;
}

void add_moles(Ws iw, i64 volume, const Reals& moles, double share) {
  // Only the moles are changed. The amounts derived from them are stale until hom_refresh_amounts
  // has run for the volume.
  Reals m = hom_load_reals(iw, VolumeView(iw, volume)[hvol::kMoles], static_cast<i64>(moles.size()));
  for (std::size_t i = 0; i < m.size(); ++i) m[i] += share * moles[i];
  hom_store_reals(iw, VolumeView(iw, volume)[hvol::kMoles], m);
}

}  // namespace

// The order of the steps matters. Up to the equilibrium only the equilibrium workspace is changed,
// so a failure there can return deleted = false with error 0 and leave the grid as it was. From
// the notice on, the cell's records are altered. On the later error returns deleted is still true,
// so a caller has to look at error as well.
void mrxgridupdate_delsubr(i64 r_at, i64 root_at, i64 cell, Ws iw, Ws rova3, Ws rez, Ws scratch,
                           double* work, i64& error, bool& deleted) {
  const RecordView<HomRootRecord> root(iw, root_at);
  const i64 system_at = root[hroot::kSystemRecord];
  const RecordView<HomSystemRecord> system(iw, system_at);
  const RecordView<HomGridSettings> settings(iw, root[hroot::kGridSettings]);
  const RecordView<HomInterpolationSettings> interp(iw, root[hroot::kInterpolationSettings]);
  const GridView grid(iw, hom_cell_grid(iw, cell));
  const i64 nel = system[hsys::kElements];
  const i64 nph = system[hsys::kPairs];
  const SubregionView r(iw, r_at);

  // 1. The ghost pair and the neighbours P and Q (r itself at an end).
  deleted = true;
  const i64 ghost = hom_ghost_pair(iw, system_at);
  const bool is_first = grid[hcellgrid::kFirstSubregion] == r_at;
  const i64 before = find_in_chain<HomSubregionRecord>(
      iw, grid[hcellgrid::kFirstSubregion], [&](i64 s) { return SubregionView(iw, s)[hsubregion::kNext] == r_at; });
  const bool in_chain = is_first || before > 0;
  const bool is_last = r[hsubregion::kNext] <= 0;
  // At an end of the cell the missing neighbour is replaced by r itself, so the phase sets below
  // can be read without a special case and add nothing new.
  const i64 p_at = is_first || before <= 0 ? r_at : before;
  const i64 q_at = is_last ? r_at : i64(r[hsubregion::kNext]);

  // The volumes: r's own from f to l, L0 and H0 at its ends, Lp and Hn
  // beyond them.
  i64 f = 0, l = 0;
  // r's volumes are found by region number, so volume and subregion numbers must agree on entry.
  // Interface volumes have negative numbers and never match.
  for (const i64 v : chain<HomVolumeRecord>(iw, grid[hcellgrid::kFirstVolume])) {
    if (VolumeView(iw, v)[hvol::kRegion] != r[hsubregion::kNumber]) continue;
    if (f == 0) f = v;
    l = v;
  }
  // For a chain numbered 1, 1, -1, 2, 2, -1, 3 and r = region 2, f and l are volumes 4 and 5, L0
  // and H0 are the interfaces 3 and 6, and Lp and Hn are 2 and 7. For r = region 1 there is no
  // volume before f, so L0 is f itself and Lp is 0.
  const i64 l0 = f > 0 && VolumeView(iw, f)[hvol::kPrevious] > 0 ? i64(VolumeView(iw, f)[hvol::kPrevious]) : f;
  const i64 h0 = l > 0 && VolumeView(iw, l)[hvol::kNext] > 0 ? i64(VolumeView(iw, l)[hvol::kNext]) : l;
  const i64 lp = l0 > 0 ? i64(VolumeView(iw, l0)[hvol::kPrevious]) : 0;
  const i64 hn = h0 > 0 ? i64(VolumeView(iw, h0)[hvol::kNext]) : 0;

  // 2. The removed matter: every volume from L0 to H0.
  Reals removed(static_cast<std::size_t>(nel), 0.0);
  // The walk starts at L0 in mid-chain and stops after H0 has been added, so the interface volumes
  // on both sides are counted as removed matter too.
  for (const i64 v : chain<HomVolumeRecord>(iw, l0)) {
    const Reals m = hom_load_reals(iw, VolumeView(iw, v)[hvol::kMoles], nel);
    for (i64 i = 0; i < nel; ++i) removed[i] += m[i];
    if (v == h0) break;
  }

  // 3. Its equilibrium with the phases of P, r and Q entered, the ghost
  // phase left out; when it fails the deletion waits.
  const Flags set_p = hom_phase_set(iw, p_at, nph);
  const Flags set_r = hom_phase_set(iw, r_at, nph);
  const Flags set_q = hom_phase_set(iw, q_at, nph);
  qseleq(1, rova3);
  hom_rova3_command(concat({rova3_command::kChangeStatus, " COMPONENTS *=ENTERED,,,,;!"}), rova3,
                    scratch, rez);
  hom_rova3_command(concat({rova3_command::kChangeStatus, " PHASES *=SUSPENDED,,,,;!"}), rova3,
                    scratch, rez);
  hom_rova3_command(concat({rova3_command::kSetCondition, " *=NONE,,,,;!"}), rova3, scratch, rez);
  // Everything was suspended and all conditions were cleared above, so just the phases entered
  // here and the conditions set below define the equilibrium.
  for (i64 j = 0; j < nph; ++j)
    if (j != ghost && (set_p[j] == 1 || set_r[j] == 1 || set_q[j] == 1))
      dsetst(hom_pair_phase(iw, system_at, j), hom_pair_set(iw, system_at, j), phstatus::kEntered,
             rova3, scratch, rez);
  // The temperature is that of r's first own volume; the system's value serves only when r has no
  // volumes.
  const double temperature = f > 0 ? hom_volume_temperature(iw, root_at, f) : double(system[hsys::kTemperature]);
  dscond("T", temperature, rova3, rez);
  dscond("P", system[hsys::kPressure], rova3, rez);
  hom_set_amount_conditions(iw, system_at, removed.data(), rova3, rez);
  i64 failed = 0;
  mrxcomp_equil(root_at, iw, rova3, rez, scratch, failed);
  if (failed != 0) {
    deleted = false;
    error = 0;
    return;
  }

  // 4. The notice.
  const std::string r_name = r.text(hsubregion::kRegionName);
  // The name was copied out of the record first, because it is needed again in step 9 and r's
  // record is released in step 14.
  add_notice(iw, grid, r_name);
  hom_say(concat({"INFO: DELETING REGION ", r_name}));
  hom_say(kDashes);

  // 5.-6. Which end, and whether the neighbours' sets can meet.
  if ((is_first && is_last) || !in_chain || f <= 0) {
    // A cell's only subregion cannot go, since no neighbour would be left to take its matter; the
    // same error covers a record that is not in this cell's chain or has no volumes.
    hom_say("ERROR DELETING REGION");
    error = 1;
    return;
  }
  const End end = is_first ? End::kLower : (is_last ? End::kUpper : End::kMiddle);
  bool equal_sets = false;
  if (end == End::kMiddle) {
    // The two flags sort the neighbours into three cases. P = {A, B} and Q = {A, B} set neither,
    // so the regions can merge. P = {A} and Q = {B} set both, so a new interface can stand between
    // them. P = {A, B} and Q = {A} set only p_only, and the deletion ends with an error.
    bool p_only = false, q_only = false;
    for (i64 j = 0; j < nph; ++j) {
      p_only = p_only || (set_p[j] == 1 && set_q[j] != 1);
      q_only = q_only || (set_q[j] == 1 && set_p[j] != 1);
    }
    equal_sets = !p_only && !q_only;
    if (!equal_sets && !(p_only && q_only)) {
      hom_say("ERROR REMOVING REGION");
      hom_say("INCOMPATIBLE SURROUNDING REGIONS");
      error = 1;
      return;
    }
  }
  const bool crossing = end == End::kMiddle && !equal_sets;

  // 8. The interpolation-scheme branches first, so that a failure here
  // leaves the matter where it was: the new interface's branch is made
  // before the removed ones go.
  const auto branch_failed = [&] {
    hom_say("ERROR REMOVING REGION");
    error = 1;
  };
  i64 interface_branch = 0;
  if (crossing) {
    // The interface has to describe both sides, so its branch covers the union of the phases: {A}
    // and {B} give {A, B}.
    Flags both(static_cast<std::size_t>(nph), 0);
    for (i64 j = 0; j < nph; ++j) both[j] = set_p[j] == 1 || set_q[j] == 1 ? 1 : 0;
    if (hom_phase_set_branch(root_at, both, 0, 0, system[hsys::kTemperature], iw, rova3, scratch, rez,
                             interface_branch) != 0)
      return branch_failed();
  }
  const i64 p_branch = SubregionView(iw, p_at)[hsubregion::kBranch];
  const i64 q_branch = SubregionView(iw, q_at)[hsubregion::kBranch];
  std::vector<i64> gone = {VolumeView(iw, l0)[hvol::kBranch], VolumeView(iw, h0)[hvol::kBranch]};
  // At an end of the cell L0 or H0 is one of r's own volumes, so r's branch is already in the
  // list. In the middle both are interface volumes, and r's branch has to be taken from the volume
  // after L0.
  if (end == End::kMiddle) gone.push_back(VolumeView(iw, VolumeView(iw, l0)[hvol::kNext])[hvol::kBranch]);
  // In a merge Q's volumes are moved to P's branch in step 16, so Q's branch is cleared as well.
  if (end == End::kMiddle && equal_sets) gone.push_back(q_branch);
  std::vector<i64> cleared;
  for (const i64 b : gone) {
    // Volumes may share a branch; each one is cleared once only.
    if (std::find(cleared.begin(), cleared.end(), b) != cleared.end()) continue;
    i64 e = 0;
    mrxclear_branch(rez, rova3, b, e);
    if (e != 0) return branch_failed();
    cleared.push_back(b);
  }

  // 7. The matter goes to the volumes beside the removed ones.
  if (end == End::kUpper) add_moles(iw, lp, removed, 1.0);
  if (end == End::kLower) add_moles(iw, hn, removed, 1.0);
  if (end == End::kMiddle) {
    // Half to each side keeps the cell's total: 0.4 mol of an element adds 0.2 to Lp and 0.2 to
    // Hn. At an end of the cell the one remaining side takes all of it.
    add_moles(iw, lp, removed, 0.5);
    add_moles(iw, hn, removed, 0.5);
  }

  // 9. r's phases wait beside the neighbour that takes its place.
  const SubregionView p(iw, p_at);
  const SubregionView q(iw, q_at);
  // This is a reference to the list head in the neighbour's record, so append_list can fill an
  // empty list by writing through it.
  i64& receiving = end == End::kUpper ? p[hsubregion::kUpperInactive] : q[hsubregion::kLowerInactive];
  // Taken once before the loop, so all of r's phases share one new group number: with groups up to
  // 2 on the list, each of them gets 3.
  const i64 group = largest_group(iw, receiving) + 1;
  for (i64 j = 0; j < nph; ++j) {
    if (set_r[j] != 1) continue;
    i64 at = 0;
    dtake(at, hinact::kWords, iw);
    const InactiveView in(iw, at);
    in[hinact::kPhase] = hom_pair_phase(iw, system_at, j);
    in[hinact::kSet] = hom_pair_set(iw, system_at, j);
    in[hinact::kDrivingForce] = double(settings[hgrid::kDeletedPhaseDrivingForce]);
    in[hinact::kIndex] = group;
    in.set_text(hinact::kRegionName, trim_blanks(r_name));
    in[hinact::kNamed] = 1;
    append_list(iw, receiving, at);
  }

  // 10. The receiving volumes are linked past the removed ones.
  const i64 f_l = face_towards(iw, l0, end == End::kLower ? 0 : lp);
  // f_l and f_h bound the removed stretch. f_h is kept and becomes the face of the remaining
  // volume, while f_l goes with the removed volumes.
  const i64 f_h = face_towards(iw, h0, end == End::kUpper ? 0 : hn);
  const i64 b_l = iw[SurfaceView(iw, f_l)[hface::kGridPoints]];
  const i64 b_h = iw[SurfaceView(iw, f_h)[hface::kGridPoints]];
  if (end == End::kUpper) {
    VolumeView(iw, lp)[hvol::kNext] = 0;
    VolumeView(iw, lp)[hvol::kAtOuterBoundary] = 1;
    // Lp inherits H0's outside code, so the boundary keeps its kind. The code has to be read here,
    // before H0 is released in step 13.
    hom_replace_entry(iw, VolumeView(iw, lp)[hvol::kNeighbours], 2, l0, outside_code(iw, h0));
  } else if (end == End::kLower) {
    grid[hcellgrid::kFirstVolume] = hn;
    VolumeView(iw, hn)[hvol::kPrevious] = 0;
    VolumeView(iw, hn)[hvol::kAtOuterBoundary] = 1;
    hom_replace_entry(iw, VolumeView(iw, hn)[hvol::kNeighbours], 2, h0, outside_code(iw, l0));
  } else {
    VolumeView(iw, lp)[hvol::kNext] = hn;
    VolumeView(iw, hn)[hvol::kPrevious] = lp;
    hom_replace_entry(iw, VolumeView(iw, lp)[hvol::kNeighbours], 2, l0, hn);
    hom_replace_entry(iw, VolumeView(iw, hn)[hvol::kNeighbours], 2, h0, lp);
  }
  // At an end of the cell one of the two is 0 and is passed over. The refresh is due because step
  // 7 changed the moles alone.
  for (const i64 v : {lp, hn})
    if (v > 0) hom_refresh_amounts(iw, system_at, v);
  index_volumes(iw, grid);

  // 11.-12. Faces, surfaces and boundary points.
  if (end != End::kLower) hom_replace_entry(iw, VolumeView(iw, lp)[hvol::kFaces], 2, f_l, f_h);
  // In the middle no interface volume stands between Lp and Hn at this point, so Q's volumes get
  // P's number for now. That is right for a merge; for a new interface the numbering is repeated
  // once it is in the chain.
  number_volumes(iw, grid);
  const SurfaceView fh(iw, f_h);
  if (end != End::kLower) {
    const i64 s_before = SurfaceView(iw, f_l)[hface::kPrevious];
    SurfaceView(iw, s_before)[hface::kNext] = f_h;
    fh[hface::kPrevious] = s_before;
    const i64 b_before = PointView(iw, b_l)[hgridpt::kPrevious];
    PointView(iw, b_before)[hgridpt::kNext] = b_h;
    PointView(iw, b_h)[hgridpt::kPrevious] = b_before;
    // The side of f_h that named H0 now names Lp. H0 can be on either side, so both are tested,
    // and the other side, a volume or an outside code, is left alone.
    if (fh[hface::kUpper] == h0) fh[hface::kUpper] = lp;
    if (fh[hface::kLower] == h0) fh[hface::kLower] = lp;
  } else {
    grid[hcellgrid::kFirstFace] = f_h;
    fh[hface::kPrevious] = 0;
    fh[hface::kOneSided] = 1;
    grid[hcellgrid::kFirstGridPoint] = b_h;
    PointView(iw, b_h)[hgridpt::kPrevious] = 0;
    const SurfaceView fl(iw, f_l);
    // f_h becomes the cell's first face, so the side that named H0 takes the outside entry of f_l.
    // It is copied before f_l is released below.
    if (fh[hface::kUpper] == h0) fh[hface::kUpper] = fl[hface::kUpper];
    if (fh[hface::kLower] == h0) fh[hface::kLower] = fl[hface::kLower];
  }

  // 13. The removed volumes go with one surface and one point each: three
  // chains walked side by side, each link read before its record goes.
  for (i64 v = l0, s = f_l, b = b_l; v > 0;) {
    // Step 10 changed the links of Lp and Hn only, so the removed volumes can still be followed up
    // to the one whose next is Hn (0 at the upper end). As many faces as volumes go, starting at
    // f_l, so the walk stops just short of f_h and b_h, which remain.
    const i64 next_v = VolumeView(iw, v)[hvol::kNext];
    const i64 next_s = SurfaceView(iw, s)[hface::kNext];
    const i64 next_b = PointView(iw, b)[hgridpt::kNext];
    mrxgridupdate_rellfi(v, root_at, iw);
    mrxgridupdate_rellsu(s, root_at, iw);
    mrxgridupdate_rellve(b, root_at, iw);
    grid[hcellgrid::kVolumes] -= 1;
    grid[hcellgrid::kFaces] -= 1;
    grid[hcellgrid::kBoundaryPoints] -= 1;
    if (next_v == hn) break;
    v = next_v;
    s = next_s;
    b = next_b;
  }

  // 14. The subregion chain closes over r; r's waiting phases move on.
  if (end == End::kUpper) p[hsubregion::kNext] = 0;
  if (end == End::kLower) grid[hcellgrid::kFirstSubregion] = q_at;
  if (end == End::kMiddle) p[hsubregion::kNext] = q_at;
  number_subregions(iw, grid);
  // The neighbour now reaches the cell's end without an interface volume to share, so its share
  // there is the whole volume.
  if (end == End::kLower) q[hsubregion::kLowerShare] = 1.0;
  if (end == End::kUpper) p[hsubregion::kUpperShare] = 1.0;
  {
    // In the middle r's lower list goes to P and its upper list to Q. At an end both targets are
    // the same list, and move_list reads the largest group anew each time: with groups up to 2
    // there, group 1 of the lower list becomes 3 and group 1 of the upper list becomes 4.
    i64& lower_target = end == End::kLower ? q[hsubregion::kLowerInactive] : p[hsubregion::kUpperInactive];
    i64& upper_target = end == End::kUpper ? p[hsubregion::kUpperInactive] : q[hsubregion::kLowerInactive];
    const i64 lower_list = r[hsubregion::kLowerInactive];
    const i64 upper_list = r[hsubregion::kUpperInactive];
    // r's heads are cleared before its record is released, so that the moved records hang on one
    // subregion only.
    r[hsubregion::kLowerInactive] = 0;
    r[hsubregion::kUpperInactive] = 0;
    move_list(iw, lower_target, lower_list);
    move_list(iw, upper_target, upper_list);
  }
  // The view r must not be used after this call; what later steps need of it was copied earlier.
  mrxgridupdate_rellr2(r_at, root_at, iw);

  if (crossing) {
    // 15. A new interface volume I between Lp and Hn, with its surface S
    // and boundary point B.
    i64 i_at = 0, s_at = 0, b_at = 0;
    dtake(i_at, hvol::kWords, iw);
    dtake(s_at, hface::kWords, iw);
    dtake(b_at, hgridpt::kWords, iw);
    grid[hcellgrid::kVolumes] += 1;
    grid[hcellgrid::kFaces] += 1;
    grid[hcellgrid::kBoundaryPoints] += 1;
    const VolumeView iv(iw, i_at);
    const VolumeView lpv(iw, lp);
    const VolumeView hnv(iw, hn);
    lpv[hvol::kNext] = i_at;
    iv[hvol::kNext] = hn;
    hnv[hvol::kPrevious] = i_at;
    iv[hvol::kPrevious] = lp;
    iv[hvol::kSlots] = 2;
    iv[hvol::kAtOuterBoundary] = 0;
    take_hom_array(iv, hvol::kNeighbours, 2);
    const bool upper_first = iw[lpv[hvol::kNeighbours] + hvol::kLowerSlot] == hn;
    iw[iv[hvol::kNeighbours] + hvol::kLowerSlot] = upper_first ? hn : lp;
    iw[iv[hvol::kNeighbours] + hvol::kUpperSlot] = upper_first ? lp : hn;
    hom_replace_entry(iw, lpv[hvol::kNeighbours], 2, hn, i_at);
    hom_replace_entry(iw, hnv[hvol::kNeighbours], 2, lp, i_at);
    for (const auto word : {hvol::kMoleFractions, hvol::kUFractions, hvol::kMoles}) take_hom_array(iv, word, nel);
    Reals half_lp = hom_load_reals(iw, lpv[hvol::kMoles], nel);
    Reals half_hn = hom_load_reals(iw, hnv[hvol::kMoles], nel);
    Reals mi(static_cast<std::size_t>(nel));
    for (i64 i = 0; i < nel; ++i) {
      half_lp[i] *= 0.5;
      half_hn[i] *= 0.5;
      mi[i] = half_lp[i] + half_hn[i];
    }
    hom_store_reals(iw, lpv[hvol::kMoles], half_lp);
    hom_store_reals(iw, hnv[hvol::kMoles], half_hn);
    hom_store_reals(iw, iv[hvol::kMoles], mi);
    // All three volumes have new moles, so the amounts derived from them are refreshed for each.
    for (const i64 v : {lp, i_at, hn}) hom_refresh_amounts(iw, system_at, v);
    index_volumes(iw, grid);
    for (const auto word : {hvol::kFluxSum, hvol::kIterate, hvol::kPotentials, hvol::kMobilities,
                            hvol::kResidualWeights})
      take_hom_array(iv, word, nel);
    take_hom_array(iv, hvol::kFaces, 2);
    const i64 lp_faces = lpv[hvol::kFaces];
    const i64 lp_lower_face = iw[lp_faces + hvol::kLowerSlot] == f_h ? iw[lp_faces + hvol::kUpperSlot]
                                                                    : iw[lp_faces + hvol::kLowerSlot];
    if (iw[lp_faces + hvol::kLowerSlot] == f_h) {
      iw[lp_faces + hvol::kLowerSlot] = s_at;
      iw[iv[hvol::kFaces] + hvol::kLowerSlot] = f_h;
      iw[iv[hvol::kFaces] + hvol::kUpperSlot] = s_at;
    } else {
      iw[lp_faces + hvol::kUpperSlot] = s_at;
      iw[iv[hvol::kFaces] + hvol::kLowerSlot] = s_at;
      iw[iv[hvol::kFaces] + hvol::kUpperSlot] = f_h;
    }
    take_hom_array(iv, hvol::kBeforeLineSearch, nel);
    iv[hvol::kGridPoint] = interp[hinterp::kDiscretization] == 2 ? 1 : 0;
    // The negative number has to be set before number_volumes runs: it makes the count rise at I,
    // so that Q's volumes get the number after P's again.
    iv[hvol::kRegion] = -1;
    number_volumes(iw, grid);
    // The length depends on both counts: nel = 3 and nph = 2 give 3 * 3 * 2 + 2 = 20 words.
    take_hom_array(iv, hvol::kInterfaceData, nel * nel * nph + nph);
    take_hom_array(iv, hvol::kInterfaceUFractions, 2 * nel);
    take_hom_array(iv, hvol::kInterfacePhaseX, nph * nel);
    take_hom_array(iv, hvol::kInterfaceFractions, nph);
    take_hom_array(iv, hvol::kInterfaceMobilities, nph * nel);
    take_hom_array(iv, hvol::kInterfacePhaseWork, nph);
    {
      Reals ideal(static_cast<std::size_t>(std::max<i64>(nph, 1)), 0.0);
      i64 e = 0;
      mrxgridupdate_setidphfr(nph, ideal.data(), set_p.data(), set_q.data(), e);
      if (e != 0) {
        hom_say("ERROR SETTING UP INTERFACE");
        error = e;
        return;
      }
      storrn(nph, iw.at(iv[hvol::kInterfacePhaseWork]), ideal.data());
    }
    iv[hvol::kBranch] = interface_branch;
    if (root[hroot::kNonIsothermal] == 1) {
      take_hom_array(iv, hvol::kPotentialSlopes, nel);
      take_hom_array(iv, hvol::kTransportHeats, nel);
      take_hom_array(iv, hvol::kInterfaceHeats, nel * nph);
    }
    take_hom_array(iv, hvol::kChangeAtJacobian, nel);
    if (system[hsys::kLatticeFixed] != 0) take_hom_array(iv, hvol::kPhaseData, nel * nph + 1 + 2 * nph);

    const SurfaceView sv(iw, s_at);
    // The faces now run from Lp's far face to S and then to f_h. S lies between Lp and I, so the
    // lower side of f_h, which step 11 had set to Lp, becomes I.
    sv[hface::kPrevious] = lp_lower_face;
    sv[hface::kNext] = f_h;
    SurfaceView(iw, lp_lower_face)[hface::kNext] = s_at;
    fh[hface::kPrevious] = s_at;
    sv[hface::kOneSided] = 0;
    sv[hface::kUpper] = i_at;
    sv[hface::kLower] = lp;
    fh[hface::kLower] = i_at;
    sv[hface::kGridPointCount] = 1;
    take_hom_array(sv, hface::kGridPoints, 1);
    iw[sv[hface::kGridPoints]] = b_at;
    for (const auto word : {hface::kFluxStart, hface::kFluxNew, hface::kBaseAmount}) take_hom_array(sv, word, nel);
    // The boundary points follow the faces one to one: B goes between the point of Lp's far face
    // and b_h, just as S goes between the faces.
    const i64 b_lower = iw[SurfaceView(iw, lp_lower_face)[hface::kGridPoints]];
    const PointView bv(iw, b_at);
    bv[hgridpt::kPrevious] = b_lower;
    bv[hgridpt::kNext] = b_h;
    PointView(iw, b_lower)[hgridpt::kNext] = b_at;
    PointView(iw, b_h)[hgridpt::kPrevious] = b_at;

    i64 e = 0, status = 0;
    mrxismurmob(e, status, work, root_at, cell, i_at, rova3, scratch, rez, iw);
    if (e != 0 && status == 0) {
      hom_say("ERROR DELETING SUBREGION");
      return;
    }
  } else if (end == End::kMiddle) {
    // 16. Equal sets: Q merges into P.
    const std::string p_name = p.text(hsubregion::kRegionName);
    const std::string q_name = q.text(hsubregion::kRegionName);
    hom_say("");
    hom_say(concat({"INFO: MERGING REGION ", p_name}));
    hom_say(concat({"WITH REGION ", q_name}));
    hom_say(concat({"RETAINING ONLY REGION ", p_name}));
    hom_say("");
    // Q's link, upper share and waiting lists are all read before its record is released below. P
    // keeps its own lower end and takes over Q's upper end.
    p[hsubregion::kNext] = q[hsubregion::kNext];
    number_subregions(iw, grid);
    p[hsubregion::kUpperShare] = double(q[hsubregion::kUpperShare]);
    append_list(iw, p[hsubregion::kUpperInactive], q[hsubregion::kLowerInactive]);
    append_list(iw, p[hsubregion::kUpperInactive], q[hsubregion::kUpperInactive]);
    // The lists now hang on P, so Q lets go of them before its record is released.
    q[hsubregion::kLowerInactive] = 0;
    q[hsubregion::kUpperInactive] = 0;
    add_notice(iw, grid, q_name);
    mrxgridupdate_rellr2(q_at, root_at, iw);
    // Renumbering follows the removal of Q, so that volumes and subregions count alike again.
    number_volumes(iw, grid);
    const bool numbered_points = interp[hinterp::kDiscretization] == 2;
    for (const i64 v : chain<HomVolumeRecord>(iw, grid[hcellgrid::kFirstVolume])) {
      const VolumeView vol(iw, v);
      // Q's volumes are recognised by their old branch, since by region number they can no longer
      // be told from P's.
      if (vol[hvol::kBranch] != q_branch) continue;
      vol[hvol::kBranch] = p_branch;
      i64 point = 0;
      // Point numbers from Q's old branch mean nothing in P's, so each volume gets a free one,
      // written before the next volume's search. When points are not numbered the entry is 0.
      if (numbered_points) find_free_grid_point_nr(root_at, p_at, point, iw);
      vol[hvol::kGridPoint] = point;
    }
  }

  // 17. Moving interfaces remain where some cell keeps two subregions.
  bool moving = false;
  for (const i64 c : hom_cells(iw, root_at))
    moving = moving || chain<HomSubregionRecord>(iw, GridView(iw, hom_cell_grid(iw, c))[hcellgrid::kFirstSubregion]).count() >= 2;
  // This is set for the whole system, not just this cell: one cell with two subregions keeps it at
  // 1. mrxsolve_nothing_changes reads the same flag and skips no step while it is 1.
  system[hsys::kMovingInterfaces] = moving ? 1 : 0;

  // 18. At an outer end the volume that now ends the cell is split.
  if (end == End::kMiddle) return;
  // Coordinates are brought up to date first, as the cell's volumes have changed and the split
  // that follows works on the geometry. The volume split is the one that received the removed
  // matter, Hn at the lower end or Lp at the upper.
  mrxgridupdate_coord(root_at, cell, iw, work);
  mrxgridupdate_splitlfi(root_at, cell, end == End::kLower ? hn : lp, iw, work, error);
}

}  // namespace vn
