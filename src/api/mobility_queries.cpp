#include "api/mobility_queries.hpp"

#include <string>
#include <vector>

#include "api/interface_state.hpp"
#include "api/interface_system.hpp"
#include "diffusion/diffusion.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {

constexpr std::size_t kNameWidth = 24;
constexpr std::size_t kStateVariableWidth = 80;

i64 has_data(i64 phase, Ws rez) {
  i64 record = 0;
  return logical_word(dfddph(phase, record, rez));
}

}  // namespace

void kzgsspi(std::string_view name, i64& species, Ws rez, Ws /*rova3*/) {
  gsspa(fixed_width(name, kNameWidth), species, rez);
}

std::string mobility_variable(i64 index, i64 species, Ws rez, Ws rova3) {
  std::string species_name(kNameWidth, ' ');
  gsspb(species_name, species, rez);
  std::string phase_name(kNameWidth, ' ');
  kzgpn(index, phase_name, rez, rova3);
  std::string text = "M(" + std::string(trim_blanks(phase_name)) + "," +
                     std::string(trim_blanks(species_name)) + ")";
  if (text.size() > kStateVariableWidth) text.resize(kStateVariableWidth);
  return text;
}

void kzgmob(i64 index, i64 species, double& mobility, Ws rez, Ws rova3) {
  qgval(mobility_variable(index, species, rez, rova3), mobility, rova3, rez);
}

i64 kzcmoba(i64 index, i64 species, Ws rez) {
  i64 phase = 0;
  i64 set = 0;
  if (!kz2_entry(index, "KZCMOBA", phase, set)) return 0;
  knrq(phase, species, rez);
  if (error_pending()) return 0;
  return has_data(phase, rez);
}

i64 kzcmobb(i64 index, Ws rez, Ws /*rova3*/) {
  i64 phase = 0;
  i64 set = 0;
  if (!kz2_entry(index, "KZCMOBB", phase, set)) return 0;
  i64 nsub = 0;
  std::vector<i64> counts(10), species(static_cast<std::size_t>(kMaxPhaseConstituents));
  std::vector<double> fractions(static_cast<std::size_t>(kMaxPhaseConstituents)), sites(10), sums(3);
  gsphs(phase, set, nsub, counts.data(), species.data(), fractions.data(), sites.data(), sums.data(),
        rez);
  if (error_pending()) return 0;
  knrq(phase, species[0], rez);
  if (error_pending()) return 0;
  return has_data(phase, rez);
}

}  // namespace vn
