#include "diffusion/u_fraction_services.hpp"

#include <algorithm>

#include "diffusion/diffusion_services.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/models/models.hpp"
#include "rez/console/console.hpp"
#include "support/engine_workspaces.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/text.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/stepmap.hpp"
#include "zuvo/console/console.hpp"

namespace vn {

void dscond(const std::string& text, double value, Ws rova3, Ws rez) {
  std::string number = fmt_g(value, 15, 8);
  number.erase(0, number.find_first_not_of(' '));
  std::string line = "SET-CONDITION " + text + "=" + std::string(trim_blanks(number)) + ";!";
  i64 pos = 0;
  qequic(line, pos, rova3, vokstp(), rez, static_cast<i64>(line.size()));
}

void updy2u(i64 /*phase*/, Ws /*diffusion*/, Ws /*rez*/) {}

std::vector<i64> dclssp(i64 phase, Ws rez) {
  std::vector<i64> out;
  PhaseConstitution c;
  if (!gsphsc(phase, c, rez)) return out;
  const i64 va = vacancy_species(rez);
  // A species qualifies while every sublattice it occurs on holds it alone.
  std::vector<i64> alone;
  std::vector<i64> mixed;
  for (i64 k = 0; k < c.total(); ++k) {
    const i64 sp = c.species[static_cast<std::size_t>(k)];
    const bool sole = c.counts[static_cast<std::size_t>(c.sublattice_of(k) - 1)] == 1;
    (sole ? alone : mixed).push_back(sp);
  }
  for (const i64 sp : alone) {
    if (sp != va && std::find(mixed.begin(), mixed.end(), sp) == mixed.end() &&
        std::find(out.begin(), out.end(), sp) == out.end()) {
      out.push_back(sp);
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

PhaseComponents crlcmp(i64 phase, Ws rez) {
  PhaseComponents out;
  PhaseConstitution c;
  if (!gsphsc(phase, c, rez)) return out;
  const i64 first_count = c.sublattices > 0 ? c.counts[0] : 0;
  std::vector<i64> all;
  for (i64 k = 0; k < c.total(); ++k) {
    std::vector<i64> elements;
    double charge = 0.0;
    species_composition(c.species[static_cast<std::size_t>(k)], elements, charge, rez);
    for (const i64 element : elements) {
      if (element <= 0 || dcmb2(element, rez) == "VA" || dcmb2(element, rez) == "/-") continue;
      if (std::find(all.begin(), all.end(), element) == all.end()) all.push_back(element);
      if (k < first_count &&
          std::find(out.substitutional.begin(), out.substitutional.end(), element) == out.substitutional.end()) {
        out.substitutional.push_back(element);
      }
    }
  }
  if (!out.substitutional.empty()) out.dependent.push_back(out.substitutional.back());
  for (const i64 e : all) {
    if (out.dependent.empty() || e != out.dependent.front()) out.independent.push_back(e);
  }
  return out;
}

i64 ixccmp(i64 element, const PhaseComponents& components) {
  const auto it = std::find(components.independent.begin(), components.independent.end(), element);
  return it == components.independent.end() ? 0 : static_cast<i64>(it - components.independent.begin()) + 1;
}

std::string dcmb2(i64 element, Ws rez) {
  std::string name(2, ' ');
  gselb(name, element, rez);
  if (error_pending()) {
    reserr();
    return {};
  }
  return std::string(trim_blanks(name));
}

}  // namespace vn
