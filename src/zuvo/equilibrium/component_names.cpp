#include "zuvo/equilibrium/component_names.hpp"

#include <algorithm>

#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/record_lists.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"

namespace vn {

namespace {

constexpr i64 kElementNameLength = 2;

// The component-definition record of a component number (0 when none).
i64 definition(i64 component, Ws w) {
  i64 rec = r3h::kComponentDefinitions;
  qfirec(rec, cdw::kElement, component, w);
  return rec;
}

}  // namespace

void qgscma(std::string_view name, i64& component, Ws w, Ws g) {
  const std::string_view trimmed = trim_blanks(name);
  // The message only when it is raised: names are looked up on every
  // condition and status line.
  const auto message = [trimmed] { return concat({"NO SUCH COMPONENT: ", trimmed}); };
  if (w[r3h::kSpeciesStoichiometry] == 0) {
    if (static_cast<i64>(trimmed.size()) > kElementNameLength) {
      st2err(1622, "QGSCMA", message());
      return;
    }
    gsela(trimmed, component, g);
    return;
  }
  // Species names are found again and again while the back conversions
  // give their scratch equilibria the same components and conditions.
  i64 species = 0;
  remembered_gsspa(trimmed, species, g);
  if (!error_pending()) {
    i64 rec = r3h::kComponentDefinitions;
    qfirec(rec, cdw::kSpecies, species, w);
    if (rec != 0) {
      component = w[rec + cdw::kElement];
      return;
    }
  }
  reserr();
  st2err(1622, "QGSCMA", message());
}

void qgscmb(std::string& name, i64 component, Ws w, Ws g) {
  if (name.empty()) name.assign(24, ' ');
  std::fill(name.begin(), name.end(), ' ');
  if (w[r3h::kSpeciesStoichiometry] == 0) {
    gselb(name, component, g);
    return;
  }
  const i64 rec = definition(component, w);
  if (rec == 0) {
    st2err(1622, "QGSCMB", "NO SUCH COMPONENT");
    return;
  }
  gsspb(name, w[rec + cdw::kSpecies], g);
}

double qwcma(i64 component, Ws w, Ws g) {
  if (w[r3h::kSpeciesStoichiometry] == 0) return wela(component, g);
  const i64 rec = definition(component, w);
  if (rec == 0) {
    st2err(1622, "QWCMA", "NO SUCH COMPONENT");
    return 0.0;
  }
  return wspa(w[rec + cdw::kSpecies], g);
}

}  // namespace vn
