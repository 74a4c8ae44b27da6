#include "diffusion/post/axis_values.hpp"

#include <array>
#include <cmath>
#include <vector>

#include "diffusion/data/chemical_diffusivities.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/dispersed_phase_data.hpp"
#include "diffusion/data/intrinsic_diffusivities.hpp"
#include "diffusion/data/kinetic_variable_names.hpp"
#include "diffusion/data/species_mobility.hpp"
#include "diffusion/data/u_fraction_conversions.hpp"
#include "diffusion/interface/system_enthalpy.hpp"
#include "diffusion/pearlite/outside_services.hpp"
#include "diffusion/pearlite/pearlite_records.hpp"
#include "diffusion/post/state_variable_values.hpp"
#include "diffusion/post/stored_time_steps.hpp"
#include "support/record_chain.hpp"
#include "diffusion/post/diffusional_flux.hpp"
#include "diffusion/post/kirkendall_plane.hpp"
#include "diffusion/post/post_variables.hpp"
#include "diffusion/post/state_variable_parsing.hpp"
#include "diffusion/post/stored_records.hpp"
#include "diffusion/post/symbols.hpp"
#include "support/error_state.hpp"
#include "support/expressions.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

// Symbol values above this are no values.
constexpr double kLargestSymbolValue = 1.0e14;

using Descriptor = std::array<i64, stvdesc::kWords + 1>;

bool is_integral(i64 code) { return code >= ppvar::kFirstIntegral && code <= ppvar::kLastIntegral; }

double integral_value(i64 lts, i64 code, i64* desc, Ws iw, Ws rez, Ws p3) {
  double value = kMissingReal;
  stvcal(0, lts, code, desc, value, rez, iw, p3);
  if (error_pending()) {
    reserr();
    return kMissingReal;
  }
  return value;
}

// Both phases of a lamellar region with no fraction above this are absent
// at the point.
constexpr double kAbsentFraction = 1e-10;

// Where a value is asked for: the point, its region and time step, and the
// region's definition, first phase record, points and first phase.
struct Point {
  i64 kind, point, lts, region, region_index;
  double independent;
  i64 def = 0, l0 = 0, n = 0, p0 = 0;
};

i64 phase_of(i64 lap, Ws iw) { return iw[lap + phrec::kPhase]; }
i64 set_of(i64 lap, Ws iw) { return iw[lap + phrec::kSet] > 0 ? iw[lap + phrec::kSet] : 1; }
i64 type_of(i64 lap, Ws iw) { return lap > 0 ? iw[lap + phrec::kType] : 0; }
i64 partner_of(i64 lap, Ws iw) { return lap > 0 ? iw[lap + phrec::kNext] : 0; }

double grid(i64 def, i64 j, Ws iw) { return loadr(iw[def + regrec::kGrid] + j, iw); }
double lower_interface(i64 region, Ws iw) { return RecordView<StoredRegion>(iw, region)[sreg::kLowerInterface]; }

// The site fractions of a phase record at the point set as its phase's
// constitution; the first fraction, or the marker.
double set_constitution(i64 lap, i64 point, std::vector<double>& y, Ws iw, Ws rez) {
  std::fill(y.begin(), y.end(), 0.0);
  rtvyfr(lap, point, y.data(), iw, rez);
  if (error_pending() || y[0] == kMissingReal) return kMissingReal;
  dgspyf(phase_of(lap, iw), set_of(lap, iw), y.data(), rez);
  return error_pending() ? kMissingReal : y[0];
}

std::vector<double>& fractions() {
  static std::vector<double> y(static_cast<std::size_t>(kProfileConstituents), 0.0);
  return y;
}

double state_value(const Point& at, i64 code, i64* desc, Ws iw, Ws rez, Ws p3) {
  std::vector<double>& y = fractions();
  const i64 type = type_of(at.l0, iw);
  if (type == phrec::kMatrix) {
    for (const i64 r : chain<PhaseRecord>(iw, at.l0))
      if (set_constitution(r, at.point, y, iw, rez) == kMissingReal) return kMissingReal;
  } else if (type == phrec::kLamellar) {
    const i64 partner = partner_of(at.l0, iw);
    const double y1 = set_constitution(at.l0, at.point, y, iw, rez);
    const double y2 = partner > 0 ? set_constitution(partner, at.point, y, iw, rez) : kMissingReal;
    if (y1 == kMissingReal || y2 == kMissingReal) return kMissingReal;
    const i64 phase = desc[stvdesc::kPhase];
    const bool own = phase == -1 || phase == kAllIndices || phase == at.p0 ||
                     phase == phase_of(partner, iw);
    if ((y1 == kAbsentFraction && y2 == kAbsentFraction) || !own) return kMissingReal;
  } else {
    return kMissingReal;
  }
  reserr();
  desc[stvdesc::kPoint] = at.point;
  double value = kMissingReal;
  stvcal(at.l0, at.lts, code, desc, value, rez, iw, p3);
  if (error_pending()) {
    reserr();
    return kMissingReal;
  }
  return value;
}

// The region and end an interface variable names: word 5 a region's table
// index (-1 the first, -2 the last), word 4 the side; else the current
// region, at its upper end when the point is its last.
bool interface_end(const Point& at, i64 code, const i64* desc, i64& region, bool& upper, Ws iw) {
  region = at.region;
  upper = at.point == at.n;
  if (std::abs(desc[ppdesc::kKind]) == code && desc[ppdesc::kRegion] != ppdesc::kNoPhase) {
    i64 id = desc[ppdesc::kRegion];
    getrii(id, at.lts, region, iw);
    if (error_pending()) return false;
    upper = desc[ppdesc::kKind] > 0;
  }
  return region > 0;
}

double interface_position(const Point& at, const i64* desc, Ws iw) {
  i64 region = 0;
  bool upper = false;
  if (!interface_end(at, ppvar::kInterfacePosition, desc, region, upper, iw)) return kMissingReal;
  const i64 def = iw[region + linkrec::kRegion];
  const double lower = lower_interface(region, iw);
  return upper ? lower + grid(def, iw[def + regrec::kPoints], iw) : lower;
}

double interface_velocity(const Point& at, const i64* desc, Ws iw) {
  i64 region = 0;
  bool upper = false;
  if (!interface_end(at, ppvar::kInterfaceVelocity, desc, region, upper, iw)) return kMissingReal;
  const RecordView<RegionRecord> def(iw, iw[region + linkrec::kRegion]);
  return upper ? def[regrec::kUpperVelocity] : def[regrec::kLowerVelocity];
}

// The record of a phase among the region's phase records; 0 when none.
i64 record_of(i64 phase, const Point& at, Ws iw) {
  for (const i64 r : chain<PhaseRecord>(iw, at.l0))
    if (phase_of(r, iw) == phase) return r;
  return 0;
}

double u_fraction_in(i64 lap, i64 point, i64 component, Ws iw, Ws rez) {
  double u = kMissingReal;
  gtsumu(1, lap, point, component, u, rez, iw);
  if (error_pending()) {
    reserr();
    return kMissingReal;
  }
  return u;
}

double u_fraction(const Point& at, const i64* desc, Ws iw, Ws rez) {
  const i64 phase = desc[stvdesc::kPhase];
  const i64 component = desc[stvdesc::kComponent];
  const i64 type = type_of(at.l0, iw);
  if (type == phrec::kMatrix) {
    if (phase >= 0) {
      const i64 r = record_of(phase, at, iw);
      return r > 0 ? u_fraction_in(r, at.point, component, iw, rez) : kMissingReal;
    }
    double sum = 0.0;
    for (const i64 r : chain<PhaseRecord>(iw, at.l0)) {
      const double u = u_fraction_in(r, at.point, component, iw, rez);
      if (u == kMissingReal) return kMissingReal;
      sum += u * dgvfop(phase_of(r, iw), set_of(r, iw), at.point, at.l0, iw);
    }
    return sum;
  }
  if (type != phrec::kLamellar) return kMissingReal;
  const i64 partner = partner_of(at.l0, iw);
  if (partner <= 0) return kMissingReal;
  if (phase == at.p0) return u_fraction_in(at.l0, at.point, component, iw, rez);
  if (phase == phase_of(partner, iw)) return u_fraction_in(partner, at.point, component, iw, rez);
  if (phase >= 0) return kMissingReal;
  const double u1 = u_fraction_in(at.l0, at.point, component, iw, rez);
  const double u2 = u_fraction_in(partner, at.point, component, iw, rez);
  double f = kMissingReal;
  getufa(at.lts, at.p0, set_of(at.l0, iw), at.l0, at.point, f, iw, rez);
  if (error_pending()) {
    reserr();
    return kMissingReal;
  }
  if (u1 == kMissingReal || u2 == kMissingReal || f == kMissingReal) return kMissingReal;
  return u1 * f + (1.0 - f) * u2;
}

double lamella(const Point& at, const i64* desc, bool spacing, Ws iw) {
  if (type_of(at.l0, iw) != phrec::kLamellar) return kMissingReal;
  const i64 partner = partner_of(at.l0, iw);
  if (partner <= 0) return kMissingReal;
  const double w1 = point_value(iw[at.l0 + phrec::kLamellaThicknesses], at.point, 0.0, iw);
  const double w2 = point_value(iw[partner + phrec::kLamellaThicknesses], at.point, 0.0, iw);
  if (spacing) {
    const i64 region = desc[ppdesc::kRegion];
    if (region != at.region_index && region != kAllIndices) return kMissingReal;
    return w1 + w2 > 0.0 ? w1 + w2 : kMissingReal;
  }
  const i64 phase = desc[stvdesc::kPhase];
  const double w = phase == at.p0 ? w1 : (phase == phase_of(partner, iw) ? w2 : 0.0);
  return w > 0.0 ? w : kMissingReal;
}

double diffusion_coefficient(const Point& at, i64* desc, Ws iw, Ws rez, Ws p3) {
  if (type_of(at.l0, iw) != phrec::kMatrix) return kMissingReal;
  const i64 r = record_of(desc[stvdesc::kPhase], at, iw);
  if (r <= 0) return kMissingReal;
  std::vector<double>& y = fractions();
  std::fill(y.begin(), y.end(), 0.0);
  rtvyfr(r, at.point, y.data(), iw, rez);
  if (error_pending() || y[0] == kMissingReal) {
    reserr();
    return kMissingReal;
  }
  dgspyf(desc[stvdesc::kPhase], desc[stvdesc::kSet] > 0 ? desc[stvdesc::kSet] : 1, y.data(), rez);
  double d = kMissingReal;
  rtvdif(d, desc, at.l0, y.data(), iw, rez, p3);
  return d;
}

// The flux of the region's first phase, or of another matrix phase the
// descriptor names.
double flux(const Point& at, const i64* desc, Ws iw, Ws rez, Ws p3) {
  if (type_of(at.l0, iw) != phrec::kMatrix) return 0.0;
  const i64 phase = desc[stvdesc::kPhase];
  i64 lap = at.l0;
  if (phase >= 1 && phase != at.p0) {
    lap = 0;
    for (const i64 r : chain<PhaseRecord>(iw, partner_of(at.l0, iw))) {
      if (type_of(r, iw) != phrec::kMatrix) return 0.0;
      if (phase_of(r, iw) == phase) {
        lap = r;
        break;
      }
    }
    if (lap == 0) {
      st2err(1003, "RTVAXV", "NO SUCH PHASE");
      return kMissingReal;
    }
  }
  double value = kMissingReal;
  calflx(at.lts, at.def, lap, at.point, at.n, value, desc, rez, p3, iw);
  return value;
}

double pearlite_quantity(const Point& at, i64 code, const i64* desc, Ws iw, Ws rez, Ws p3) {
  if (at.kind != dpcond::kInterface) {
    st2err(1000, "RTVAXV", "WRONG PLOT CONDITION");
    return kMissingReal;
  }
  double value = kMissingReal;
  peacmp(value, code, desc, fractions().data(), at.lts, at.region, at.def, at.l0, at.point, iw,
         rez, p3, Ws());
  return value;
}

double plain_value(const Point& at, i64 code, i64* desc, bool argument, Ws iw, Ws rez, Ws diri, Ws p3) {
  if (is_integral(code)) return integral_value(at.lts, code, desc, iw, rez, p3);
  if (code < 1000) return state_value(at, code, desc, iw, rez, p3);
  switch (code) {
    case ppvar::kTime:
      return argument ? RecordView<StoredTimeStep>(iw, at.lts)[sts::kTime] : at.independent;
    case ppvar::kDistance: {
      const i64 w5 = desc[ppdesc::kRegion];
      if (w5 < 0 && -w5 != at.region_index) return kMissingReal;
      const double x = grid(at.def, at.point, iw);
      return w5 == 1 ? x + lower_interface(at.region, iw) : x;
    }
    case ppvar::kInterfacePosition:
      return interface_position(at, desc, iw);
    case ppvar::kInterfaceVelocity:
      return interface_velocity(at, desc, iw);
    case ppvar::kFlux:
      return flux(at, desc, iw, rez, p3);
    case ppvar::kLamellaThickness:
      return lamella(at, desc, false, iw);
    case ppvar::kUFraction:
      return u_fraction(at, desc, iw, rez);
    case ppvar::kDiffusionCoefficient:
      return diffusion_coefficient(at, desc, iw, rez, p3);
    case ppvar::kLamellarSpacing:
      return lamella(at, desc, true, iw);
    case ppvar::kPearliteX:
    case ppvar::kPearliteW:
    case ppvar::kPearliteU:
      return pearlite_quantity(at, code, desc, iw, rez, p3);
    case ppvar::kKirkendallPlane: {
      double position = kMissingReal;
      dpkirk(1, position, at.independent, at.lts, 0, iw, rez, diri, p3);
      return position;
    }
    default:
      st2err(1000, "RTVAXV", "NO SUCH AXIS VARIABLE");
      return kMissingReal;
  }
}

// The value of one symbol from its arguments; stored in the record.
double symbol_value(const Point& at, i64 record, Ws iw, Ws rez, Ws diri, Ws p3) {
  const i64 n = diri[record + symrec::kArguments];
  const i64 root = diri[record + symrec::kRoot];
  std::vector<double> values;
  bool missing = root < 0;
  for (i64 i = 1; i <= n && !missing; ++i) {
    const i64 base = record + symrec::argument_code(i);
    const i64 code = diri[base];
    Descriptor desc{};
    for (i64 k = 1; k <= stvdesc::kWords; ++k) desc[static_cast<std::size_t>(k)] = diri[base + k];
    if (desc[stvdesc::kComponent] == kAllIndices) {
      st2err(1001, "RTVAXV", "WILD CARDS NOT ALLOWED IN FUNCTIONS");
      return kMissingReal;
    }
    double v = kMissingReal;
    if (code >= ppvar::kFirstSymbol) {
      const i64 used = desc[ppdesc::kSymbolRecord];
      v = used > 0 ? loadr(used + symrec::kValue, diri) : kMissingReal;
    } else if (at.kind == dpcond::kIntegral && code < 1100 && code != ppvar::kTime) {
      v = kMissingReal;
    } else {
      v = plain_value(at, code, desc.data(), true, iw, rez, diri, p3);
      if (error_pending()) return kMissingReal;
    }
    if (v == kMissingReal) missing = true;
    values.push_back(v);
  }
  double value = kMissingReal;
  if (!missing) {
    value = evalf(root, values, diri);
    if (value > kLargestSymbolValue) value = kMissingReal;
  }
  storr(record + symrec::kValue, diri, value);
  return value;
}

}  // namespace

void rtvdif(double& d, const i64* desc, i64 lap, const double* y, Ws iw, Ws rez, Ws p3) {
  d = kMissingReal;
  if (lap <= 0 || desc[stvdesc::kPhase] != phase_of(lap, iw)) return;
  // The diffusivity routines' index array: phase, species k, gradient
  // species j, dependent species, composition set, sublattice; the
  // descriptor holds phase, set, k, j and the dependent species (for DT
  // the species and its sublattice).
  const i64 kind = desc[6];
  std::array<i64, indy::kWords> index{};
  index[indy::kPhase - 1] = desc[1];
  index[indy::kSet - 1] = desc[2];
  index[indy::kSpecies - 1] = desc[3];
  if (kind == kinkind::kDt) {
    index[indy::kSublattice - 1] = desc[4];
  } else {
    index[indy::kGradient - 1] = desc[4];
    index[indy::kDependent - 1] = desc[5];
  }
  double value = 0.0, lb = 0.0, tf = 0.0;
  switch (kind) {
    case kinkind::kDc:
      dchemd(kinkind::kDc, value, lb, tf, index.data(), y, p3, rez, iw);
      break;
    case kinkind::kDt:
      dtracd(value, index.data(), p3, rez);
      break;
    case kinkind::kDi:
      dintrd(value, index.data(), p3, rez, iw);
      break;
    default:
      st2err(1000, "RTVDIF", "UNKNOWN DIFFUSION COEFFICIENT TYPE");
      return;
  }
  if (!error_pending()) d = value;
}

void rtvaxv(i64 kind, i64 point, i64 lts, i64 region, i64 region_index, double independent,
            i64& code, i64* desc, double& result, Ws iw, Ws rez, Ws diri, Ws p3) {
  result = kMissingReal;
  Point at{kind, point, lts, region, region_index, independent};
  if (kind != dpcond::kIntegral && region > 0) {
    at.def = iw[region + linkrec::kRegion];
    if (at.def <= 0) return;
    at.l0 = iw[at.def + regrec::kFirstPhase];
    at.n = iw[at.def + regrec::kPoints];
    at.p0 = at.l0 > 0 ? phase_of(at.l0, iw) : 0;
    const i64 main = iw[dws::kMainRecord];
    if (main > 0) iw[main + mainrec::kCurrentPhase] = at.l0;
  }
  ddcdim(iw);
  if (code < ppvar::kFirstSymbol) {
    result = plain_value(at, code, desc, false, iw, rez, diri, p3);
    return;
  }
  const i64 saved_code = code;
  Descriptor saved{};
  for (i64 k = 1; k <= stvdesc::kWords; ++k) saved[static_cast<std::size_t>(k)] = desc[k];
  const i64 record = desc[ppdesc::kSymbolRecord];
  if (record > 0) {
    if (diri[record + symrec::kNested] == 0) {
      result = symbol_value(at, record, iw, rez, diri, p3);
    } else {
      for (const i64 r : chain<SymbolRecord>(diri, diri[symrec::kHeaderWord])) {
        result = symbol_value(at, r, iw, rez, diri, p3);
        if (error_pending() || r == record) break;
      }
    }
  }
  code = saved_code;
  for (i64 k = 1; k <= stvdesc::kWords; ++k) desc[k] = saved[static_cast<std::size_t>(k)];
}

}  // namespace vn
