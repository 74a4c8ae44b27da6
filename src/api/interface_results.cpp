#include "api/interface_results.hpp"

#include <array>
#include <string>

#include "api/interface_calculation.hpp"
#include "api/interface_conditions.hpp"
#include "api/interface_state.hpp"
#include "api/interface_system.hpp"
#include "api/interface_units_files.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {

constexpr std::size_t kNameWidth = 32;

double value_of(i64 code, const std::array<i64, 4>& indices, Ws rez, Ws rova3) {
  // After a failed calculation there is no value to give.
  if (!calculated_results("KZGETV", rova3)) return kKzNoValue;
  double value = 0.0;
  qvacal(0, code, indices.data(), value, rova3, rez);
  return value;
}

double phase_value(i64 code, i64 phase, Ws rez, Ws rova3) {
  if (phase < 1 || phase > kz2().count) return 0.0;
  return value_of(code, {kz2().phase(phase), kz2().set(phase), 0, 0}, rez, rova3);
}

}  // namespace

double constituent_mass(i64 phase, i64 constituent, Ws rez, Ws rova3) {
  std::string name(64, ' ');
  kzgpcn(phase, constituent, name, rez, rova3);
  if (error_pending()) return 0.0;
  std::string species_name(trim_blanks(name));
  species_name = species_name.substr(0, species_name.find('#'));
  i64 species = 0;
  gsspa(species_name, species, rez);
  if (error_pending()) return 0.0;
  double atoms = 0.0;
  return wspn(species, atoms, rez);
}


namespace {

void get_value(std::string_view name, i64 index1, i64 index2, double& value, Ws rez, Ws rova3) {
  std::string n = to_upper(trim_blanks(name));
  i64 code = 0;
  std::array<i64, 4> indices{};
  KzDerivative by;
  kzfvarn(n, index1, index2, code, indices, by, rez, rova3);
  if (error_pending()) return;
  double result = 0.0;
  if (by.terms == 0) {
    qvacal(0, code, indices.data(), result, rova3, rez);
  } else {
    const i64 condition =
        iqfcon(by.terms, by.code, by.indices.data(), by.factors.data(), rova3, rez);
    if (condition == 0 || rova3[condition + cnw::kStatus] == 0) {
      st2err(1616, "QBQUIM", "NO SUCH CONDITION");
      return;
    }
    qvdcal(0, condition, code, indices.data(), result, rova3, rez);
    if (error_pending()) return;
    // The derivative leaves the workspace off its converged state.
    kzce("", 0, 0, 0.0, rez, rova3);
  }
  if (!error_pending()) value = result;
}

}  // namespace

void kzgetv0(std::string_view name, i64 index1, i64 index2, double& value, Ws rez, Ws rova3) {
  if (!calculated_results("KZGETV", rova3)) return;
  get_value(name, index1, index2, value, rez, rova3);
}

void kzget1(std::string_view name, i64 index1, i64 index2, double& value, Ws rez, Ws rova3) {
  if (!calculated_results("KZGETV", rova3)) {
    value = kKzNoValue;
    return;
  }
  kzget1_unchecked(name, index1, index2, value, rez, rova3);
}

void kzget1_unchecked(std::string_view name, i64 index1, i64 index2, double& value, Ws rez,
                      Ws rova3) {
  std::string n = to_upper(name.substr(0, std::min(name.size(), kNameWidth)));
  const auto has = [&](char c) { return n.find(c) != std::string::npos; };
  // The stream sums by the quantity's letter.
  const auto stream_sum = [&](double& sum) {
    if (has('H')) sum = kzsm().h;
    else if (has('G')) sum = kzsm().g;
    else if (has('S')) sum = kzsm().s;
    else if (has('V')) sum = kzsm().v;
    else return false;
    return true;
  };
  if (n.size() > 1 && n[1] == 'X') {
    if (!stream_sum(value)) st2err(4020, "KZGET1", "NO SUCH VARIABLE");
    return;
  }
  bool percent = false;
  for (char& c : n) {
    if (c == '%') {
      c = ' ';
      percent = true;
    }
  }
  bool difference = false;
  if (n.size() > 1 && n[1] == 'D') {
    n[1] = ' ';
    n.erase(1, 1);
    difference = true;
  }
  // Input amounts: the site fraction times the phase's amount.
  i64 input = 0;
  const std::string plain(trim_blanks(n));
  if (plain == "IN" || plain == "IM") {
    input = plain == "IN" ? 1 : 2;
    n.assign(1, 'Y');
  }
  double result = kKzNoValue;
  get_value(n, index1, index2, result, rez, rova3);
  i64 code = 0;
  if (sg1err(code)) {
    // Written once; the error stays for the caller and the value is marked.
    value = kKzNoValue;
    return;
  }
  if (percent) result *= 100.0;
  qsutr(n, result, 1);
  if (input != 0) {
    double amount = 0.0;
    get_value("NP", index1, 0, amount, rez, rova3);
    if (input == 2) amount *= constituent_mass(index1, index2, rez, rova3) / vsu().factor[2];
    if (sg1err(code)) {
      value = kKzNoValue;
      return;
    }
    result *= amount;
  }
  if (difference) {
    double sum = 0.0;
    if (stream_sum(sum)) result -= sum;
  }
  value = result;
}

void kzgetv(std::string_view name, i64 index1, i64 index2, i64 count, double* values, Ws rez,
            Ws rova3) {
  if (index1 != 0 && index2 != 0) return;
  for (i64 k = 1; k <= count; ++k) {
    const i64 i1 = index1 == 0 ? k : index1;
    const i64 i2 = index1 == 0 ? index2 : k;
    kzget1(name, i1, i2, values[k - 1], rez, rova3);
    if (error_pending()) return;
  }
}

double kzgmu(i64 component, Ws rez, Ws rova3) {
  return value_of(9, {component, 0, 0, 0}, rez, rova3);
}
double kzgmur(i64 component, Ws rez, Ws rova3) {
  return value_of(-9, {component, 0, 0, 0}, rez, rova3);
}
double kzggm(i64 phase, Ws rez, Ws rova3) { return phase_value(36, phase, rez, rova3); }
double kzggmr(i64 phase, Ws rez, Ws rova3) { return phase_value(-36, phase, rez, rova3); }

}  // namespace vn
