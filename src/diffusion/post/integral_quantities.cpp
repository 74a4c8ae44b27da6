/*
 * Turns the profiles stored for a time step into totals of moles, mass, volume or energy, and
 * forms the divisors that normalise them. intqnt takes the volumes of cells and regions from
 * interface positions alone and sends the rest to sysamo. sysamo and pstnrm set the step's
 * temperature and pressure first, because add_record and getvfa read them back, and then walk
 * cells, regions and phase records down to add_record, which integrates one record. The
 * intermediate arrays sit in one static work area that sysamo and record_volume both overwrite.
 */
#include "diffusion/post/integral_quantities.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "database/database.hpp"
#include "database/constitution_cache.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/grid_integrals.hpp"
#include "diffusion/data/molar_volumes.hpp"
#include "diffusion/data/time_functions.hpp"
#include "diffusion/data/u_fraction_conversions.hpp"
#include "diffusion/data/zero_volume_phases.hpp"
#include "diffusion/post/region_names.hpp"
#include "diffusion/post/state_variable_values.hpp"
#include "diffusion/post/stored_records.hpp"
#include "rez/data/iterators.hpp"
#include "rez/data/outside_services.hpp"
#include "rez/data/elements.hpp"
#include "rez/gibbs/outside_services.hpp"
#include "support/error_state.hpp"
#include "support/record_chain.hpp"
#include "support/record_view.hpp"
#include "support/text.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

constexpr double kPi = 3.1415926535;
// Descriptor words of an integral: the region number and the cell number.
constexpr i64 kRegionWord = 5;
constexpr i64 kCellWord = 12;
// Four thirds of kPi as rounded above: 4 × 3.1415926535 / 3. Cylinders and spheres thus share the
// same π.
constexpr double kFourPiThirds = 4.188790204666667;

// The marker is an exact sentinel, so a value must be tested before any arithmetic is done on it.
bool missing(double v) { return v == kMissingReal; }

// A record without a set number counts as set 1. Set numbers compared with this result must follow
// the same rule, as ics does in add_record.
i64 set_of(const RecordView<StoredPhase>& rec) {
  return rec[sphase::kSet] > 0 ? rec[sphase::kSet] : 1;
}


// Reports a pending error at once and clears it.
void report_and_clear() {
  i64 code = 0;
  if (sg1err(code)) reserr();
}


// The region-name table's current cell for the time of a call.
class CurrentCell {
 public:
  explicit CurrentCell(bool any) : saved_(regtbl.cell) {
    if (any) regtbl.cell = -1;
  }
  ~CurrentCell() { regtbl.cell = saved_; }
  // A copy would restore the saved cell a second time, possibly after a newer guard had set it.
  CurrentCell(const CurrentCell&) = delete;
  CurrentCell& operator=(const CurrentCell&) = delete;

 private:
  i64 saved_;
};

// The number of a region in the region-name table; 0 when it has none.
i64 region_number(const RecordView<StoredRegionDefinition>& def) {
  std::string name(trim_blanks(def.text(sdef::kName)));
  i64 index = 0;
  regprs(name, index);
  if (error_pending()) {
    reserr();
    return 0;
  }
  return index;
}

// The cells of the time step that the descriptor's cell word selects.
std::vector<i64> selected_cells(i64 lts, i64 cell, Ws iw) {
  // An empty result for a nonzero cell number means that the cell does not exist; callers report
  // that case themselves.
  std::vector<i64> cells;
  for (const i64 c : chain<DiffusionRecord>(iw, RecordView<StoredTimeStep>(iw, lts)[sts::kFirstCell])) {
    if (cell == 0 || RecordView<StoredCell>(iw, c)[scell::kNumber] == cell) cells.push_back(c);
  }
  return cells;
}

// The closing region record of a cell (the last of its chain), 0 if none.
i64 last_region(i64 cell, Ws iw) {
  i64 last = 0;
  for (const i64 r : chain<DiffusionRecord>(iw, RecordView<StoredCell>(iw, cell)[scell::kFirstRegion])) {
    last = r;
  }
  return last;
}

// Work arrays of the integration, sized from the system: grid
// coordinates, site fractions and u-fractions of one point, and the
// integrand per grid point and element (element by element, the number
// of grid points as stride). They grow when a larger region or system
// comes and are kept between calls.
struct IntegrationWork {
  // Vectors may be longer than the current region needs, so the integration takes spans of
  // explicit length and not the whole vectors.
  std::vector<double> x;
  std::vector<double> y;
  std::vector<double> u;
  std::vector<double> integrand;
  std::vector<double> amounts;
  void fit(i64 points, i64 elements) {
    const auto m = static_cast<std::size_t>(std::max<i64>(points, 1));
    const auto n = static_cast<std::size_t>(std::max<i64>(elements, 1));
    if (x.size() < m) x.resize(m);
    if (y.size() < static_cast<std::size_t>(kProfileConstituents)) y.resize(kProfileConstituents);
    if (u.size() < static_cast<std::size_t>(kConversionElements)) u.resize(kConversionElements);
    if (integrand.size() < m * n) integrand.resize(m * n);
  }
};
IntegrationWork& work() {
  // Shared by sysamo and record_volume, so their calls must not overlap, and amounts has to be
  // summed up before the next call resets it.
  static IntegrationWork w;
  return w;
}

// What one phase record of a region adds to the element amounts.
struct RecordIntegral {
  i64 q = 0;
  i64 r = 0;
  i64 component = 0;  // the component filter's element, 0 for none
  double weight = 1.0;
  const i64* desc = nullptr;
};

// Adds the record's contribution to amounts (per element index); false
// when an error ends the integration.
bool add_record(const RecordIntegral& c, i64 lts, i64 first, i64 lap, i64 points, i64 g,
                std::vector<double>& amounts, Ws rez, Ws p3, Ws iw) {
  // Fills the integrand for each grid point and element first and integrates afterwards. Leaving
  // the point loop early therefore drops the whole record, with amounts untouched.
  IntegrationWork& wk = work();
  const RecordView<StoredPhase> rec(iw, lap);
  const i64 iph = rec[sphase::kPhase];
  const i64 ics = set_of(rec);
  const double time = RecordView<StoredTimeStep>(iw, lts)[sts::kTime];
  double tp[2] = {0.0, 0.0};
  // Reads back what set_step_conditions stored, so the caller must have run that for this same
  // step.
  gettp(tp, rez);
  const std::array<double, 3> tpt = {tp[0], tp[1], time};
  double vm = 0.0;
  // One molar volume serves the whole record. That is why the division by vm can stand outside the
  // integral further down.
  dgtvol(iph, vm, tpt, rez);
  if (error_pending()) return false;
  const i64 header = lgwvok(rez);
  const i64 vacancy = header > 0 ? rez[header + ddr::kVacancyElement] : kMissingInt;
  // With a vacancy element in the system the u-fractions sit one place further on: element 2 is
  // read from u[2] with it and from u[1] without.
  const i64 offset = vacancy != kMissingInt ? 1 : 0;
  // The highest usable element index, since amounts[0] is a spare slot: 3 elements give a size of
  // 5 and indices 1 to 4.
  const auto elements = static_cast<i64>(amounts.size()) - 1;
  const auto stride = static_cast<std::size_t>(points);
  // The work area keeps values of earlier records, and elements skipped in the loop below write
  // nothing, so their slots must be zero.
  std::fill(wk.integrand.begin(), wk.integrand.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<std::size_t>(elements)), 0.0);
  const i64 main = iw[dws::kMainRecord];
  static constexpr std::array<i64, 4> kEnergyCodes = {16, 46, 36, 56};  // SM, HM, GM, AM of a phase
  std::array<i64, stvdesc::kWords + 1> d{};
  for (i64 j = 1; j <= points; ++j) {
    std::fill(wk.y.begin(), wk.y.end(), 0.0);
    rtvyfr(lap, j, wk.y.data(), iw, rez);
    if (error_pending()) return false;
    if (missing(wk.y[0])) return true;  // no fractions: the record adds nothing
    iw[main + mainrec::kCurrentPhase] = lap;
    std::fill(wk.u.begin(), wk.u.end(), 0.0);
    spy2se(wk.y.data(), wk.u.data(), iph, Ws(), rez);
    if (error_pending()) return false;
    double factor = 1.0;
    // Energies are integrated as the phase's molar value times the u-fraction of each element.
    // Summed over the elements this gives the total; with a component filter it gives that
    // element's share.
    if (c.q >= intq::kEntropy) {
      i64 set = ics;
      gspyf(iph, set, static_cast<const double*>(wk.y.data()), rez);
      if (error_pending()) return false;
      d.fill(0);
      d[stvdesc::kPhase] = iph;
      d[stvdesc::kSet] = ics;
      d[stvdesc::kPoint] = j;
      // The phase, set and point are those of this record; only the words from 6 on are taken over
      // from the caller.
      for (i64 k = 6; k <= stvdesc::kWords; ++k) d[static_cast<std::size_t>(k)] = c.desc[k];
      // Quantities 15 to 18 index the table from 0: enthalpy, q = 16, takes entry 1, which is 46.
      stvcl2(first, lts, kEnergyCodes[static_cast<std::size_t>(c.q - intq::kEntropy)], d.data(),
             factor, rez, iw, p3);
      if (error_pending()) return false;
    }
    double phi = 0.0;
    getvfa(lts, iph, ics, first, j, phi, iw, rez);
    // A volume fraction that cannot be formed drops this record but not the sum: the error is
    // cleared and true returned. The false returns instead end the whole integration.
    if (missing(phi)) {
      reserr();
      return true;
    }
    i64 e = 0;
    for (ffel(e, rez); e != kMissingInt; fnel(e, rez)) {
      if (e < 1 || e == vacancy || e > elements || e + offset > kConversionElements) continue;
      // Element by element with the points as stride: for 50 points, element 3 at point 10 lands
      // in slot 2 × 50 + 9 = 109.
      wk.integrand[static_cast<std::size_t>(e - 1) * stride + static_cast<std::size_t>(j - 1)] =
          phi * factor * wk.u[static_cast<std::size_t>(e + offset - 1)];
    }
  }
  const bool volume_carrying = !dczvp(iph, Ws(), rez);
  i64 e = 0;
  for (ffel(e, rez); e != kMissingInt; fnel(e, rez)) {
    if (e < 1 || e == vacancy || e > elements) continue;
    // The filter acts only on the sum; the integrand was formed for the other elements too.
    if (c.component != 0 && e != c.component) continue;
    const std::span<const double> f(wk.integrand.data() + static_cast<std::size_t>(e - 1) * stride, stride);
    const double integral = spznt(f, std::span<const double>(wk.x.data(), stride), points, g);
    // An element without volume is left out of a volume only in a phase that carries volume; in a
    // zero-volume phase it counts like the others.
    const bool zero_volume = dczvel(e, rez) && volume_carrying;
    double add = 0.0;
    switch (c.q) {
      case intq::kVolume: add = zero_volume ? 0.0 : integral; break;
      case intq::kVolumeCarrying:
        // Elements without volume are left out only for restriction -1, which pstnrm passes to
        // form its divisor.
        add = c.r == intq::kVolumeCarryingBasis && zero_volume ? 0.0 : integral / vm;
        break;
      // The volume integral over the molar volume gives moles, and the atomic weight turns these
      // into mass.
      case intq::kMass: add = integral / vm * wela(e, rez); break;
      default: add = integral / vm; break;
    }
    if (error_pending()) return false;
    amounts[static_cast<std::size_t>(e)] += c.weight * add;
  }
  return true;
}

// The integral of one phase record over its own region (restriction 2
// without the region-name table): the fault-free per-volume normaliser.
bool record_volume(i64 lts, i64 cell, i64 region, i64 lap, double& volume, Ws rez, Ws p3, Ws iw,
                   const i64* desc);

}  // namespace

std::array<double, 2> set_step_conditions(double t, Ws iw, Ws rez) {
  i64 ierr = 0;
  // The temperature is taken at distance 0 and holds for the whole step. Errors are cleared after
  // each call so that a failure in one does not disturb the next.
  const double temperature = dctemp(t, 0.0, ierr, iw);
  report_and_clear();
  const double pressure = dcpres(t, ierr, iw);
  report_and_clear();
  const std::array<double, 2> tp = {temperature, pressure};
  puttp(tp.data(), rez);
  report_and_clear();
  return tp;
}

// Volume per unit area for a plane, per unit length for a cylinder, and whole for a sphere: x = 2
// gives 2, about 12.57 and about 33.51. Any g other than 0 and 1 is treated as a sphere.
double geometric_volume(double x, i64 g) {
  if (g == 0) return x;
  if (g == 1) return kPi * x * x;
  return kFourPiThirds * x * x * x;
}

void sysamo(i64 q, i64 r, i64 lts, i64* desc, double& value, Ws rez, Ws p3, Ws iw) {
  reserr();
  // Stays the marker until the last line, so each early return hands back a missing value and no
  // partial sum.
  value = kMissingReal;
  const i64 cell = desc[kCellWord];
  const CurrentCell current(cell == 0);
  // Restriction 4 switches on all three filters; 0 and -1 switch on none, and -1 matters only
  // inside add_record.
  const bool by_region = r >= 1 && r <= 4;
  const bool by_phase = r == 2 || r == 4 || r == 5 || r == 6;
  const bool by_component = r == 3 || r == 4 || r == 6 || r == 7;
  const i64 g = iw[dws::kGeometry];
  set_step_conditions(RecordView<StoredTimeStep>(iw, lts)[sts::kTime], iw, rez);
  std::vector<double>& amounts = work().amounts;
  // Indexed directly by element number, with two slots more than there are elements.
  amounts.assign(static_cast<std::size_t>(std::max<i64>(nel(rez), 0) + 2), 0.0);
  const std::vector<i64> cells = selected_cells(lts, cell, iw);
  // With cell number 0 an empty step is no error and sums to 0.
  if (cells.empty() && cell != 0) {
    st2err(1000, "SYSAMO", "No such cell");
    return;
  }
  RecordIntegral c;
  c.q = q;
  c.r = r;
  c.component = by_component ? desc[stvdesc::kComponent] : 0;
  c.desc = desc;
  for (const i64 cl : cells) {
    c.weight = RecordView<StoredCell>(iw, cl)[scell::kWeight];
    for (const i64 rg : chain<DiffusionRecord>(iw, RecordView<StoredCell>(iw, cl)[scell::kFirstRegion])) {
      const RecordView<StoredRegion> region(iw, rg);
      const RecordView<StoredRegionDefinition> def(iw, region[sreg::kDefinition]);
      // A region record without a definition has no profiles to integrate.
      if (!def) continue;
      if (by_region && region_number(def) != desc[kRegionWord]) continue;
      const i64 points = def[sdef::kPoints];
      if (points < 1) continue;
      work().fit(points, static_cast<i64>(amounts.size()));
      const double lower = region[sreg::kLowerInterface];
      for (i64 j = 1; j <= points; ++j) {
        // Grid coordinates count from the region's lower interface, but curved geometries need the
        // true radius. A grid from 0 to 1 on a lower interface of 2 becomes 2 to 3, a spherical
        // shell of about 79.59, where the bare grid would give 4.19.
        work().x[static_cast<std::size_t>(j - 1)] = loadr(def[sdef::kGrid] + j, iw) + lower;
      }
      const i64 first = def[sdef::kFirstPhase];
      for (const i64 lap : chain<DiffusionRecord>(iw, first)) {
        if (by_phase && RecordView<StoredPhase>(iw, lap)[sphase::kPhase] != desc[stvdesc::kPhase]) continue;
        if (!add_record(c, lts, first, lap, points, g, amounts, rez, p3, iw)) return;
      }
    }
  }
  double sum = 0.0;
  // Elements outside a component filter were never added and still hold 0.
  for (const double a : amounts) sum += a;
  value = sum;
}

void intqnt(i64 lts, i64 code, i64* desc, double& value, Ws rez, Ws p3, Ws iw) {
  // Code 1310 gives k = 3 and r = 1, the volume of a region; code 1231 gives k = 2 and r = 3, the
  // mass of one component in a region.
  const i64 k = (code / 100) % 10;
  const i64 r = (code / 10) % 10;
  value = kMissingReal;
  if (k == 0 || k == 9) {
    st2err(1000, "INTQNT", "NO SUCH VARIABLE");
    return;
  }
  // Only the volume of the system, a cell or a region follows from the geometry. A volume
  // restricted by phase or component needs the profiles and goes to sysamo with the others.
  if (k != 3 || r > 1) {
    sysamo(10 + k, r, lts, desc, value, rez, p3, iw);
    return;
  }
  const i64 cell = desc[kCellWord];
  const i64 g = iw[dws::kGeometry];
  const std::vector<i64> cells = selected_cells(lts, cell, iw);
  if (cells.empty() && cell != 0) {
    st2err(1003, "INTQNT", "No such cell");
    return;
  }
  double sum = 0.0;
  for (const i64 cl : cells) {
    const double w = RecordView<StoredCell>(iw, cl)[scell::kWeight];
    if (r == 0) {
      const i64 last = last_region(cl, iw);
      // The lower interface of the closing record is the outer boundary of the cell, so the volume
      // runs from 0 up to it.
      if (last > 0) sum += w * geometric_volume(RecordView<StoredRegion>(iw, last)[sreg::kLowerInterface], g);
      continue;
    }
    bool found = false;
    for (const i64 rg : chain<DiffusionRecord>(iw, RecordView<StoredCell>(iw, cl)[scell::kFirstRegion])) {
      const RecordView<StoredRegion> region(iw, rg);
      const RecordView<StoredRegionDefinition> def(iw, region[sreg::kDefinition]);
      // Reaching a record without a definition means that no region before it matched. One
      // selected cell without the region thus ends the request, and value stays the marker.
      if (!def) {
        st2err(1000, "INTQNT", "NO SUCH REGION");
        return;
      }
      if (region_number(def) != desc[kRegionWord]) continue;
      // The upper end of a region is stored as the lower interface of the record after it.
      const RecordView<StoredRegion> upper(iw, region.next());
      if (!upper) {
        st2err(1001, "INTQNT", "NO SUCH INTERFACE");
        return;
      }
      // A difference of volumes and not of positions: a cylindrical region from 1 to 3 gives π ×
      // (9 - 1), about 25.13.
      sum += w * (geometric_volume(upper[sreg::kLowerInterface], g) -
                  geometric_volume(region[sreg::kLowerInterface], g));
      found = true;
      break;
    }
    if (!found) {
      st2err(1001, "INTQNT", "NO SUCH INTERFACE");
      return;
    }
  }
  value = sum;
}

void getvfa(i64 lts, i64 iph, i64 ics, i64 lap, i64 point, double& phi, Ws iw, Ws rez) {
  phi = 1.0;
  i64 own = 0;
  // lap must be the first phase record of the region: the search and the sum below start there,
  // and the lamellar branch takes lap and its successor as the two lamellae.
  for (const i64 r : chain<DiffusionRecord>(iw, lap)) {
    const RecordView<StoredPhase> rec(iw, r);
    if (rec[sphase::kPhase] == iph && set_of(rec) == ics) {
      own = r;
      break;
    }
  }
  if (own == 0) {
    st2err(1000, "GETVFA", "NO SUCH PHASE");
    phi = kMissingReal;
    return;
  }
  const RecordView<StoredPhase> rec(iw, own);
  if (rec[sphase::kType] == phrec::kLamellar) {
    const RecordView<StoredPhase> first(iw, lap);
    const RecordView<StoredPhase> second(iw, first.next());
    const double l = point_value(rec[sphase::kLamellaWidths], point, 0.0, iw);
    const double l1 = point_value(first[sphase::kLamellaWidths], point, 0.0, iw);
    const double l2 = second ? point_value(second[sphase::kLamellaWidths], point, 0.0, iw) : 0.0;
    // Widths 1 and 3 give the first lamella 0.25. Without a positive total width no fraction
    // exists.
    phi = l1 + l2 > 0.0 ? l / (l1 + l2) : kMissingReal;
    return;
  }
  double tp[2] = {0.0, 0.0};
  gettp(tp, rez);
  const std::array<double, 3> tpt = {tp[0], tp[1], double(RecordView<StoredTimeStep>(iw, lts)[sts::kTime])};
  double own_part = 0.0, sum = 0.0;
  for (const i64 r : chain<DiffusionRecord>(iw, lap)) {
    const RecordView<StoredPhase> k(iw, r);
    double f = kMissingReal, vm = 0.0;
    getufa(lts, k[sphase::kPhase], set_of(k), lap, point, f, iw, rez);
    dgtvol(k[sphase::kPhase], vm, tpt, rez);
    // One record without a fraction spoils the sum, so phi is missing for every phase at this
    // point. A pending error is left for the caller, and add_record clears it.
    if (error_pending() || missing(f)) {
      phi = kMissingReal;
      return;
    }
    // Fractions 0.5 and 0.5 with molar volumes 2 and 3 give parts 1 and 1.5, hence 0.4 for the
    // first. A lone record with a positive part comes to 1.
    sum += f * vm;
    if (r == own) own_part = f * vm;
  }
  phi = sum > 0.0 ? own_part / sum : kMissingReal;
}

namespace {

bool record_volume(i64 lts, i64 cell, i64 region, i64 lap, double& volume, Ws rez, Ws p3, Ws iw,
                   const i64* desc) {
  const RecordView<StoredRegion> rg(iw, region);
  const RecordView<StoredRegionDefinition> def(iw, rg[sreg::kDefinition]);
  const i64 points = def[sdef::kPoints];
  volume = 0.0;
  if (points < 1) return true;
  std::vector<double>& amounts = work().amounts;
  // Resets the amounts that sysamo also uses, so this must not run inside a sysamo sum.
  amounts.assign(static_cast<std::size_t>(std::max<i64>(nel(rez), 0) + 2), 0.0);
  work().fit(points, static_cast<i64>(amounts.size()));
  const double lower = rg[sreg::kLowerInterface];
  for (i64 j = 1; j <= points; ++j) {
    work().x[static_cast<std::size_t>(j - 1)] = loadr(def[sdef::kGrid] + j, iw) + lower;
  }
  RecordIntegral c;
  c.q = intq::kVolume;
  // No filter is applied from this number: the single record is chosen by passing lap.
  c.r = 2;
  c.weight = RecordView<StoredCell>(iw, cell)[scell::kWeight];
  c.desc = desc;
  if (!add_record(c, lts, def[sdef::kFirstPhase], lap, points, iw[dws::kGeometry], amounts, rez, p3, iw)) {
    return false;
  }
  for (const double a : amounts) volume += a;
  return true;
}

}  // namespace

// The divisor covers the whole cell or system; the region, phase and component words of desc do
// not narrow it. For moles and mass a failing sysamo leaves the marker in normaliser, and an n
// without a case gives 1.
void pstnrm(i64 n, i64 lts, i64* desc, double& normaliser, Ws rez, Ws p3, Ws iw) {
  reserr();
  normaliser = 1.0;
  switch (n) {
    case 2: sysamo(intq::kMoles, 0, lts, desc, normaliser, rez, p3, iw); return;
    case 3: sysamo(intq::kMass, 0, lts, desc, normaliser, rez, p3, iw); return;
    case 5:
      sysamo(intq::kVolumeCarrying, intq::kVolumeCarryingBasis, lts, desc, normaliser, rez, p3, iw);
      return;
    case 4: break;
    default: return;
  }
  // Per volume: the cells' geometric volume when a region asks for it,
  // else the volume of the phases, each phase record in its own region.
  set_step_conditions(RecordView<StoredTimeStep>(iw, lts)[sts::kTime], iw, rez);
  const i64 g = iw[dws::kGeometry];
  // One region with the flag switches the whole result to the geometric volume. Since this is
  // known only after the last region, both sums are built in the same pass.
  bool whole = false;
  double geometric = 0.0, phases = 0.0;
  for (const i64 cl : selected_cells(lts, desc[kCellWord], iw)) {
    for (const i64 rg : chain<DiffusionRecord>(iw, RecordView<StoredCell>(iw, cl)[scell::kFirstRegion])) {
      const RecordView<StoredRegionDefinition> def(iw, RecordView<StoredRegion>(iw, rg)[sreg::kDefinition]);
      if (!def) continue;
      if (def[sdef::kWholeVolume] != 0) whole = true;
      for (const i64 lap : chain<DiffusionRecord>(iw, def[sdef::kFirstPhase])) {
        double v = 0.0;
        if (!record_volume(lts, cl, rg, lap, v, rez, p3, iw, desc)) {
          normaliser = kMissingReal;
          return;
        }
        phases += v;
      }
    }
    const i64 last = last_region(cl, iw);
    const double w = RecordView<StoredCell>(iw, cl)[scell::kWeight];
    if (last > 0) geometric += w * geometric_volume(RecordView<StoredRegion>(iw, last)[sreg::kLowerInterface], g);
  }
  normaliser = whole ? geometric : phases;
}

}  // namespace vn
