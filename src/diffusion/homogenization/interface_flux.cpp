// Interface fluxes and velocity.
#include "diffusion/homogenization/interface_flux.hpp"

#include <vector>

#include "diffusion/homogenization/face_flux.hpp"
#include "diffusion/homogenization/homogenization_functions.hpp"
#include "diffusion/homogenization/interface_boundary_flux.hpp"
#include "diffusion/homogenization/interface_velocity.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

void say(std::string_view text) {
  logtofileandfirelogevent(output_unit(), list_directed({text}));
}

// Phase weights of one side: the fraction, halved for a phase on both
// sides, normalised to sum 1; false for a zero sum.
bool side_weights(const InterfaceState& s, const i64* side, const i64* other, double* w) {
  double sum = 0.0;
  for (i64 p = 0; p < s.nph; ++p) {
    w[p] = side[p] == 1 ? s.fractions[p] * (other[p] == 1 ? 0.5 : 1.0) : 0.0;
    sum += w[p];
  }
  if (!(sum > 0.0)) return false;
  for (i64 p = 0; p < s.nph; ++p) w[p] /= sum;
  return true;
}

double substitutional_sum(const InterfaceState& s, const double* j) {
  double sum = 0.0;
  for (i64 k = 0; k < s.n; ++k) {
    if (s.substitutional[k] == 1) sum += j[k];
  }
  return sum;
}

}  // namespace

void mrxinterflux_proper(const InterfaceState& s, const InterfaceNeighbour& lower,
                         const InterfaceNeighbour& upper, InterfaceFluxResult& out, i64& error) {
  const i64 n = s.n, nph = s.nph;
  if (lower.area == 0.0 || upper.area == 0.0) {
    say("Surface area is zero");
    error = 1;
    return;
  }
  std::vector<double> scratch(static_cast<size_t>(2 * n));
  mrxinterflux_ufint(n, nph, error, s.substitutional, lower.present, upper.present, out.h, out.i,
                     scratch.data(), scratch.data() + n, s.fractions, s.phase_x);
  if (error != 0) return;
  if (s.paraequilibrium == 1) {
    for (i64 k = 0; k < n; ++k) {
      if (s.substitutional[k] == 1) out.h[k] = out.i[k] = (out.h[k] + out.i[k]) / 2.0;
    }
  }

  std::vector<double> w_lo(static_cast<size_t>(nph)), w_up(static_cast<size_t>(nph));
  if (!side_weights(s, lower.present, upper.present, w_lo.data()) ||
      !side_weights(s, upper.present, lower.present, w_up.data())) {
    say("ERROR. PHASE FRACTION ZERO AT PHASE INTERFACE");
    error = 1;
    return;
  }
  const size_t un = static_cast<size_t>(n);
  std::vector<double> m_lo(un), m_up(un), q_lo(un), q_up(un);
  mrxeffmob(s.function, s.parameter, s.included, nph, n, error, w_lo.data(), s.phase_mobility,
            m_lo.data());
  if (error == 0) {
    mrxeffmob(s.function, s.parameter, s.included, nph, n, error, w_up.data(), s.phase_mobility,
              m_up.data());
  }
  if (error == 0 && s.thermal == 1) {
    mrxeffmob(s.function, s.parameter, s.included, nph, n, error, w_lo.data(), s.phase_heat,
              q_lo.data());
    if (error == 0) {
      mrxeffmob(s.function, s.parameter, s.included, nph, n, error, w_up.data(), s.phase_heat,
                q_up.data());
    }
  }
  if (error != 0) {
    error = 1;
    return;
  }
  if (s.paraequilibrium == 1) {
    for (i64 k = 0; k < n; ++k) {
      if (s.substitutional[k] == 1) m_lo[k] = m_up[k] = 0.0;
    }
  }

  // From the lower volume into the interface, and from the interface into
  // the upper volume; the first side is the one above the face.
  mrxnfluxes2(n, nph, s.ideal, lower.correction, lower.immobile, 0, s.keep_frame, 0,
              s.substitutional, lower.distance, lower.area, lower.t_face, s.epsilon, 0.0, s.mu,
              m_lo.data(), out.h, lower.mu, lower.mobility, lower.u, out.lower_flux, s.thermal, s.t,
              lower.t_mid, s.dmu_dt, lower.dmu_dt, q_lo.data(), lower.heat, nullptr, nullptr);
  mrxnfluxes2(n, nph, s.ideal, upper.correction, upper.immobile, 0, s.keep_frame, 0,
              s.substitutional, upper.distance, upper.area, upper.t_face, s.epsilon, 0.0, upper.mu,
              upper.mobility, upper.u, s.mu, m_up.data(), out.i, out.upper_flux, s.thermal,
              upper.t_mid, s.t, upper.dmu_dt, s.dmu_dt, upper.heat, q_up.data(), nullptr, nullptr);

  if (lower.at_boundary) {
    mrxinterflux_modflux(n, lower.boundary_kind, error, true, lower.immobile, s.substitutional,
                         lower.active, lower.area, lower.distance, lower.boundary_distance,
                         lower.recorded, out.lower_flux, s.mu, lower.mu, m_lo.data(),
                         lower.mobility, out.h, lower.u, out.lower_copy);
    if (error != 0) return;
  }
  if (upper.at_boundary) {
    mrxinterflux_modflux(n, upper.boundary_kind, error, false, upper.immobile, s.substitutional,
                         upper.active, upper.area, upper.distance, upper.boundary_distance,
                         upper.recorded, out.upper_flux, s.mu, upper.mu, m_up.data(),
                         upper.mobility, out.i, upper.u, out.upper_copy);
    if (error != 0) return;
  }

  const double* sv = lower.u;
  const double* uv = upper.u;
  double v = 0.0;
  if (n == 2) {
    const i64 e = s.substitutional[0] == 1 && s.substitutional[1] != 1 ? 1 : 0;
    mrxinterflux_velbin(v, out.lower_flux[e], out.upper_flux[e], sv[e], out.h[e], uv[e], out.i[e],
                        error);
    if (error != 0) return;
  } else {
    const double d = mrxinterflux_velden(nph, n, lower.present, upper.present, out.lower_flux,
                                         out.upper_flux, s.weights);
    const double num = d > 0.0 ? mrxinterflux_velnum(nph, n, lower.present, upper.present, out.h,
                                                     uv, s.weights)
                               : mrxinterflux_velnum(nph, n, lower.present, upper.present, sv,
                                                     out.i, s.weights);
    if (num == 0.0) {
      say("ERROR. INTERFACIAL VELOCITY IS INFINITY");
      error = 1;
      return;
    }
    v = d / num;
  }
  mrxinterflux_vol2int(n, out.lower_flux, v > 0.0 ? out.h : sv, v, lower.area);
  mrxinterflux_vol2int(n, out.upper_flux, v > 0.0 ? uv : out.i, v, upper.area);
  out.velocity = v;
  out.lower_net = substitutional_sum(s, out.lower_flux) / lower.area;
  out.upper_net = substitutional_sum(s, out.upper_flux) / upper.area;
}

}  // namespace vn
