// The water package's driver: checks the request, decides the region,
// computes the property sets by the equation that serves there and hands
// them back in the user's units. A refused request leaves SPECS, STATES and
// PROPS exactly as they were.
#include "rez/gibbs/water_package.hpp"

#include <algorithm>
#include <array>

#include "rez/gibbs/water_equations.hpp"
#include "rez/gibbs/water_units.hpp"

namespace vn {

namespace {

constexpr int kProperties = 23;

// Phase `phase` (1 or 2) of the 23-value set into its words of PROPS:
// property k of phase 1 in word 2k-1, of phase 2 in word 2k.
void load(int phase, const double* set, double* props) {
  for (int k = 1; k <= kProperties; ++k) props[2 * k - 2 + (phase - 1)] = set[k - 1];
}

// Requests answered lately with their answers: an aqueous phase
// calculation asks for water at the same state once per species and its
// activity model at a few states more, each request costing an equation
// of state, its saturation and the correlations of every property.
struct Answer {
  i64 specs_in[10] = {};
  double states_in[4] = {};
  i64 specs_out[10] = {};
  double states_out[4] = {};
  double props[46] = {};
};
std::array<Answer, 8> answers;
std::size_t answer_count = 0;
std::size_t answer_next = 0;

const Answer* known_answer(const i64* specs, const double* states) {
  for (std::size_t k = 0; k < answer_count; ++k) {
    const Answer& a = answers[k];
    if (std::equal(specs, specs + 9, a.specs_in) && std::equal(states, states + 4, a.states_in)) {
      return &a;
    }
  }
  return nullptr;
}

void keep_answer(const i64* specs_in, const double* states_in, const i64* specs,
                 const double* states, const double* props) {
  Answer& a = answers[answer_next];
  std::copy(specs_in, specs_in + 10, a.specs_in);
  std::copy(states_in, states_in + 4, a.states_in);
  std::copy(specs, specs + 10, a.specs_out);
  std::copy(states, states + 4, a.states_out);
  std::copy(props, props + 46, a.props);
  answer_next = (answer_next + 1) % answers.size();
  answer_count = std::max(answer_count, answer_next == 0 ? answers.size() : answer_next);
}

}  // namespace

void h2o92(i64* specs, double* states, double* props, bool& error) {
  if (const Answer* a = known_answer(specs, states)) {
    // Only valid requests are kept; the factors stay those of the request.
    unit(specs[0], specs[1], specs[2], specs[3], specs[4]);
    // The phase-2 words are written only on the saturation curve, as for a
    // computed answer.
    const bool two = a->specs_out[5] == 1;
    for (int k = 0; k < 46; ++k) {
      if (k % 2 == 0 || two) props[k] = a->props[k];
    }
    std::copy(a->specs_out, a->specs_out + 10, specs);
    std::copy(a->states_out, a->states_out + 4, states);
    error = false;
    return;
  }
  i64 specs_in[10];
  double states_in[4];
  std::copy(specs, specs + 10, specs_in);
  std::copy(states, states + 4, states_in);
  // The codes are checked before they index the factor tables.
  if (!valspc(specs)) {
    error = true;
    return;
  }
  unit(specs[0], specs[1], specs[2], specs[3], specs[4]);

  // Work on copies: only a request that was computed changes the caller's
  // arrays.
  i64 work_specs[10];
  double work_states[4];
  std::copy(specs, specs + 10, work_specs);
  std::copy(states, states + 4, work_states);
  if (!valid(work_specs, work_states)) {
    error = true;
    return;
  }
  const bool critical = crtreg(work_specs, work_states);
  work_specs[9] = critical ? 1 : 0;

  double results[2 * kProperties] = {};
  if (critical && work_specs[7] == 1) {
    if (!lvseqn(work_specs, work_states, results)) {
      error = true;
      return;
    }
    work_states[2] /= 1000.0;
    if (work_specs[5] == 1) work_states[3] /= 1000.0;
  } else {
    work_states[2] /= 1000.0;
    if (!hgkeqn(work_specs, work_states, results)) {
      error = true;
      return;
    }
  }
  error = false;

  load(1, results, props);
  if (work_specs[5] == 1) load(2, results + kProperties, props);

  work_states[0] = tdegus(work_specs[0], work_states[0]);
  work_states[1] *= units.fp;
  work_states[2] /= units.fd;
  if (work_specs[5] == 1) work_states[3] /= units.fd;
  std::copy(work_specs, work_specs + 10, specs);
  std::copy(work_states, work_states + 4, states);
  keep_answer(specs_in, states_in, specs, states, props);
}

}  // namespace vn
