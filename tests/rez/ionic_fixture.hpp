// An ionic two-sublattice liquid (CA+2,NA+1)(O-2,VA,SIO2) with parameters
// of every group: cation-anion, vacancy and neutral end members, cation
// interactions under an anion and under the vacancy, and anion-vacancy,
// anion-neutral and vacancy-neutral interactions.
#pragma once

#include <string>
#include <vector>

#include "gibbs_fixture.hpp"

namespace vn::testing {

// Enters the elements and ions the liquid needs (once per workspace).
inline void ionic_species(GibbsTest& f) {
  for (const char* e : {"O", "CA", "NA", "SI"}) f.element_of(e);
  f.species_of("CA+2", {"CA", "/-"}, {1.0, -2.0});
  f.species_of("NA+1", {"NA", "/-"}, {1.0, -1.0});
  f.species_of("O-2", {"O", "/-"}, {1.0, 2.0});
  f.species_of("SIO2", {"SI", "O"}, {1.0, 2.0});
}

// The parameters (J) of the liquid; t_dependent adds T and P terms.
struct IonicParameters {
  std::string g_cao, g_nao, g_ca, g_na, g_sio2;
  std::string l_cana_o, l_cana_o1, l_cana_va, l_cana_va1, l_o_va, l_o_sio2, l_va_sio2,
      l_va_sio2_1;
};

inline IonicParameters constant_ionic_parameters() {
  return {"-30000", "-20000", "-5000", "-4000", "-15000", "-8000", "0", "-6000",
          "0",      "3000",   "-2500", "-7000", "0"};
}

inline IonicParameters varying_ionic_parameters() {
  return {"-30000+4*T+1E-6*P", "-20000-2*T*LN(T)", "-5000+T", "-4000", "-15000-3*T",
          "-8000+2*T",         "1500-T",           "-6000",   "2200",  "3000+1E-6*P",
          "-2500",             "-7000+T",          "1800"};
}

// Enters the liquid with the parameters; its record.
inline i64 ionic_liquid(GibbsTest& f, const std::string& name, const IonicParameters& p) {
  const i64 rec = f.phase_with_type(name, "Y", {1.0, 1.0}, "CA+2 NA+1 ; O-2 VA SIO2");
  f.param("G", name, {"CA+2", "O-2"}, {}, {}, {p.g_cao});
  f.param("G", name, {"NA+1", "O-2"}, {}, {}, {p.g_nao});
  f.param("G", name, {"CA+2", "VA"}, {}, {}, {p.g_ca});
  f.param("G", name, {"NA+1", "VA"}, {}, {}, {p.g_na});
  f.param("G", name, {"SIO2"}, {}, {}, {p.g_sio2});
  f.param("L", name, {"CA+2", "O-2"}, {1}, {"NA+1"}, {p.l_cana_o, p.l_cana_o1});
  f.param("L", name, {"CA+2", "VA"}, {1}, {"NA+1"}, {p.l_cana_va, p.l_cana_va1});
  f.param("L", name, {"CA+2", "O-2"}, {2}, {"VA"}, {p.l_o_va});
  f.param("L", name, {"CA+2", "O-2"}, {2}, {"SIO2"}, {p.l_o_sio2});
  f.param("L", name, {"CA+2", "VA"}, {2}, {"SIO2"}, {p.l_va_sio2, p.l_va_sio2_1});
  return rec;
}

}  // namespace vn::testing
