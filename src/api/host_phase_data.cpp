#include "api/host_phase_data.hpp"

#include <array>
#include <string>
#include <vector>

#include "api/host_conventions.hpp"
#include "api/one_phase_gibbs_energy.hpp"
#include "precipitation/precipitation.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/paraequilibrium.hpp"

namespace vn {

namespace {

constexpr std::size_t kPhaseName = 24;
constexpr std::size_t kElementName = 2;
// Phase records of the current equilibrium whose statuses cfcpe keeps.
constexpr i64 kSavedStatuses = 500;
// Second derivatives exist for phases of at most this many constituents
// (the room of the engine's packed pair array).
constexpr i64 kMaxPairConstituents = 200;

std::string phase_name(std::string_view text) {
  return std::string(host::given(text).substr(0, kPhaseName));
}

// The element records from index -1 (electron), 0 (vacancy) upward, until
// the first index without one; the error that ends the walk is cleared.
template <class Visit>
i64 walk_elements(Visit visit) {
  const Ws rez = host::rez();
  i64 count = 0;
  for (i64 index = -1;; ++index) {
    i64 rec = 0;
    ixind(index, rezh::kElementTable, rec, rez);
    if (error_pending() || rec < 1) break;
    ++count;
    visit(count, rec);
  }
  reserr();
  return count;
}

// The words of a text split at every blank, each cut to `width`; two
// blanks in a row give an empty word.
std::vector<std::string> split_at_blanks(std::string_view text, std::size_t width) {
  std::vector<std::string> words;
  const std::string_view g = host::given(text);
  if (g.empty()) return words;
  std::size_t start = 0;
  while (true) {
    const std::size_t blank = g.find(' ', start);
    const std::string_view word = g.substr(start, blank == std::string_view::npos ? g.npos : blank - start);
    words.emplace_back(word.substr(0, width));
    if (blank == std::string_view::npos) break;
    start = blank + 1;
  }
  return words;
}

// The phase and composition set a host names ("NAME#2" for set 2); false,
// with the error pending, when ROVA-3 has no such phase.
bool find_phase(std::string_view name, i64& phase, i64& set, Ws rova3, Ws rez) {
  qpname(to_upper(phase_name(name)), phase, set, rova3, rez);
  return !error_pending();
}

}  // namespace

i64 cfg5gn(i64& count) {
  count = walk_elements([](i64, i64) {});
  return 0;
}

i64 cfg5ge(TextList names) {
  const Ws rez = host::rez();
  walk_elements([&](i64 k, i64 rec) {
    const std::string name = host::at_least_one(loadc(kElementName, rez.at(rec)));
    host::put_entry(names, k, name);
    if (names.data != nullptr && names.width > static_cast<i64>(name.size())) {
      names.data[k * names.width - 1] = '\0';
    }
  });
  return 0;
}

i64 cfg5py(std::string_view phase, const double* fractions) {
  const Ws rez = host::rez();
  i64 iph = 0;
  gspha(to_upper(phase_name(phase)), iph, rez);
  if (error_pending()) return host::reported();
  i64 set = 1;
  gspyf(iph, set, fractions, rez);
  if (error_pending()) return host::reported();
  return 0;
}

i64 cfg5gd(std::string_view phase, double* first, double* second) {
  const Ws rez = host::rez();
  std::string name = phase_name(phase);
  i64 set = 1;
  const std::size_t hash = name.find('#');
  if (hash != std::string::npos) {
    i64 pos = static_cast<i64>(hash) + 2;
    i64 number = 0;
    getint(name, pos, number);
    if (error_pending()) {
      reserr();  // "#" without a number: composition set 1
    } else {
      set = number;
    }
    name.resize(hash);
  }
  i64 iph = 0;
  gspha(name, iph, rez);
  if (error_pending()) return host::result();
  i64 lokph = 0;
  ixind(iph, rezh::kPhaseTable, lokph, rez);
  if (error_pending()) return host::result();
  if (!one_phase_calculation_allowed(lokph, rez)) {
    st2err(1333, "CFG5GD", "NO TURBO FOR THIS PHASE");
    return 1333;
  }
  gzqall(lokph, set, rez);
  if (error_pending()) {
    const i64 code = fel1.code;
    st2err(1333, "CFG5GD", "NO TURBO FOR THIS PHASE");
    return code;
  }
  const i64 c = gsq5.count;
  if (c > kMaxPairConstituents) {
    st2err(1333, "CFG5GD", "TOO MANY CONSTITUENTS FOR SECOND DERIVATIVES");
    return 1333;
  }
  const double rt = gzrt(rez);
  first[0] = gsq0(1, 1) * rt;
  for (i64 k = 1; k <= c; ++k) first[k] = gsq1(k, 1, 1) * rt;
  // An ideal phase keeps only the diagonal blocks of the pair array.
  const bool ideal = testb(phase_bit::kIdeal, rez.at(lokph + phw::kBits));
  i64 out = 0;
  for (i64 k = 1; k <= c; ++k) {
    for (i64 l = k; l <= c; ++l) {
      const double v = ideal ? (k == l ? gsq2(k, 1) : 0.0) : gsq2(result_pair(k, l), 1);
      second[out++] = v * rt;
    }
  }
  return 0;
}

i64 cfsigma(double& sigma, std::string_view matrix, std::string_view precipitate,
            i64 dependent, double temperature, const double* fractions, double first,
            double second) {
  const Ws rez = host::rez();
  const Ws rova3 = host::rova3();
  i64 matrix_phase = 0;
  i64 matrix_set = 0;
  i64 precipitate_phase = 0;
  i64 precipitate_set = 0;
  if (!find_phase(matrix, matrix_phase, matrix_set, rova3, rez) ||
      !find_phase(precipitate, precipitate_phase, precipitate_set, rova3, rez))
    return host::reported();
  sigma = qcsigma(matrix_phase, matrix_set, precipitate_phase, precipitate_set, dependent,
                  temperature, fractions, nelnova(rez), first, second, rova3, host::scratch(),
                  rez);
  return 0;
}

i64 cfcpe(i64 mode, std::string_view first_phase, std::string_view second_phase,
          std::string_view elements, std::string_view interstitials, const double* fractions,
          double temperature, double* results, double& scalar, double* first_results,
          double* second_results, double* third_results) {
  const Ws rez = host::rez();
  const Ws rova3 = host::rova3();
  const i64 m = nelnova(rez);
  i64 phase1 = 0;
  i64 set1 = 0;
  i64 phase2 = 0;
  i64 set2 = 0;
  if (!find_phase(first_phase, phase1, set1, rova3, rez) ||
      !find_phase(second_phase, phase2, set2, rova3, rez))
    return host::reported();

  const std::vector<std::string> names = split_at_blanks(elements, kElementName);
  if (static_cast<i64>(names.size()) != m) {
    st1err(9201, "cfcpe", "wrong number of elements");
    return 9201;
  }
  const std::vector<std::string> wanted = split_at_blanks(interstitials, kElementName);
  if (wanted.empty()) {
    st1err(9202, "cfcpe", "no interstitial elements");
    return 9202;
  }

  // The system's elements in order (the vacancy left out): the host's
  // fractions in that order, and the interstitials among them.
  std::vector<i64> position(names.size(), 0);  // host entry -> system place
  std::vector<double> composition(static_cast<std::size_t>(m), 0.0);
  std::vector<i64> interstitial;
  i64 place = 0;
  for (i64 e = 1; place < m; ++e) {
    std::string name;
    gselb(name, e, rez);
    if (error_pending()) return host::reported();
    const std::string_view symbol = trim_blanks(name);
    if (same_text(symbol, "VA")) continue;
    ++place;
    for (std::size_t k = 0; k < names.size(); ++k) {
      if (same_text(to_upper(names[k]), symbol)) {
        position[k] = place;
        composition[static_cast<std::size_t>(place - 1)] = fractions[k];
      }
    }
    for (const std::string& w : wanted) {
      if (same_text(to_upper(w), symbol)) {
        interstitial.push_back(place);
        break;
      }
    }
  }

  // The statuses of the phase records of the current equilibrium.
  const i64 eq = iqpreq(rova3);
  if (error_pending()) return host::reported();
  std::vector<std::pair<i64, i64>> statuses;
  for (const i64 p : chain(rova3, rova3[eq + eqw::kPhases])) {
    if (static_cast<i64>(statuses.size()) == kSavedStatuses) {
      st1err(9203, "cfcpe", "too many phase records");
      return 9203;
    }
    statuses.emplace_back(p, rova3[p + zpw::kStatus]);
  }

  std::vector<double> per_component(static_cast<std::size_t>(std::max<i64>(m, 1)), 0.0);
  // The paraequilibrium does not read its work array.
  std::array<double, 1> work{};
  qparade(mode, phase1, set1, phase2, set2, static_cast<i64>(interstitial.size()),
          interstitial.data(), composition.data(), temperature, scalar, per_component.data(),
          first_results, second_results, third_results, work.data(), rova3, rez);
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (position[k] > 0) results[k] = per_component[static_cast<std::size_t>(position[k] - 1)];
  }
  for (const auto& [p, status] : statuses) rova3[p + zpw::kStatus] = status;
  return 0;
}

}  // namespace vn
