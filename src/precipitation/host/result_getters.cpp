// The getters through which a host fetches the results of a run: each
// checks the module's readiness, turns the host's names into workspace
// records, calls one reader of the stored results and hands its values
// back. Afterwards the engine's error state is clear; a module error stays
// in the module's record.
#include <algorithm>
#include <vector>

#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/results.hpp"
#include "precipitation/host/host.hpp"
#include "precipitation/host/host_checks.hpp"
#include "rez/data/elements.hpp"
#include "support/error_state.hpp"
#include "support/record_chain.hpp"

namespace vn {

using namespace precipitation_host;

namespace {

// The most values a capped series returns.
constexpr i64 kMostValues = 10'000;
// The count the distribution getters hand their readers.
constexpr i64 kReaderCount = 10;
// Room for the points of one distribution.
constexpr std::size_t kMostPoints = 10'000;
// The kinds of rlndsd2 the getters ask for.
constexpr i64 kDensityToNumber = 1;
constexpr i64 kDensityPerSize = 2;
constexpr i64 kReducedDensity = 6;

// The module's code, which the engine's error code takes over; the
// engine's error state is then cleared, so that it holds no error.
i64 epilogue() {
  i64 code = 0;
  tkcer2(code);
  reserr();
  return code;
}

// The readiness checks, then the body; the module's code.
template <class Body>
i64 checked(Body body) {
  if (ready()) body();
  return epilogue();
}

// A stored time record to read: error 12 when none was stored.
bool stored() {
  if (condition_of(root(), workspace())[pcond::kAcceptedSteps] != 0) return true;
  tkserr("NO TIME STEPS STORED IN WORKSPACE", 12);
  return false;
}

// The element of that name in the set-up's list: its position (from 1)
// and its element number; error `code` when it is not in the list.
bool find_element(std::string_view element, i64 code, i64& position, i64& number) {
  const Ws w = workspace();
  std::string_view name = until_nul(element);
  name = name.substr(0, std::min(name.size(), kElementWidth));
  i64 index = 0;
  gsela(name, index, rez());
  const i64 nel = element_count(root(), w);
  i64 k = 0;
  for (const i64 e : chain<PrecipitationElementRecord>(w, RootView(w, root())[proot::kFirstElement])) {
    if (++k > nel) break;
    if (index > 0 && PrecipitationElementView(w, e)[pelem::kElement] == index) {
      position = k;
      number = index;
      return true;
    }
  }
  tkserr("NO SUCH ELEMENT IN LIST", code);
  return false;
}

// A series of the precipitate's class: reader(precipitate, v, n).
template <class Reader>
i64 class_series(std::string_view phase, Reader reader) {
  return checked([&] {
    const i64 p = find_precipitate(phase);
    if (p > 0 && stored()) reader(p);
  });
}

// A series with one value per stored record whose reader has no cap:
// every record is read, at most 10,000 values handed on.
template <class Reader>
void capped_series(double* v, i64& n, Reader reader) {
  i64 count = 0;
  reader(v, count, kMostValues);
  n = std::clamp<i64>(count, 0, kMostValues);
}

template <class Reader>
i64 record_series(double* v, Reader reader) {
  return checked([&] {
    if (!stored()) return;
    i64 n = 0;
    capped_series(v, n, reader);
  });
}

// A particle distribution of kind `kind`: the reader writes into room of
// its own and at most `n` points (the host's capacity) are handed back.
void particle_distribution(i64 kind, std::string_view phase, i64 class_number, double t, double* density,
                           double* size, i64& n, i64 option) {
  const i64 capacity = std::max<i64>(n, 0);
  std::vector<double> sizes(kMostPoints);
  std::vector<double> lower(kMostPoints);
  std::vector<double> values(kMostPoints);
  std::vector<double> values2(kMostPoints);
  checked([&] {
    const i64 k = find_class(phase, class_number);
    if (k <= 0) return;
    i64 points = kReaderCount;
    rlndsd2(kind, root(), k, t, option, points, sizes.data(), lower.data(), values.data(), values2.data(),
            workspace());
    if (points < 0) {
      n = points;
      return;
    }
    n = std::min(points, capacity);
    std::copy_n(sizes.begin(), n, size);
    std::copy_n(values2.begin(), n, density);
  });
}

// A grain distribution: only the readiness checks.
template <class Reader>
void grain_distribution(double t, double* values, double* size, i64& n, i64 option, Reader reader) {
  checked([&] {
    n = kReaderCount;
    reader(root(), option, t, n, size, values, workspace());
  });
}

}  // namespace

i64 ftrmpr(std::string_view phase, i64 class_number, double* v, i64& n) {
  return class_series(phase, [&](i64 p) { rdmeanr(p, class_number, v, n, workspace()); });
}

i64 ftrcrr(std::string_view phase, i64 class_number, double* v, i64& n) {
  return checked([&] {
    const i64 p = find_precipitate(phase);
    if (p <= 0) {
      tkserr("PRECIPITATE NOT IN LIST", 7);
      return;
    }
    if (stored()) readcrr(p, class_number, v, n, workspace());
  });
}

i64 ftrmlt(std::string_view phase, i64 class_number, double* v, i64& n) {
  return class_series(phase, [&](i64 p) { rdmnlegh(p, class_number, v, n, workspace()); });
}

i64 ftrmasp(std::string_view phase, i64 class_number, double* v, i64& n) {
  return class_series(phase, [&](i64 p) { rdmnasp(p, class_number, v, n, workspace()); });
}

i64 ftrnur(std::string_view phase, i64 class_number, double* v, i64& n) {
  return class_series(phase, [&](i64 p) { rdnucrt(p, class_number, v, n, workspace()); });
}

i64 ftrvfp(std::string_view phase, i64 class_number, double* v, const void*) {
  return class_series(phase, [&](i64 p) {
    i64 n = 0;
    rdvolfra(root(), p, class_number, v, n, workspace());
  });
}

i64 ftrndp(std::string_view phase, i64 class_number, double* v, const void*) {
  return class_series(phase, [&](i64 p) {
    i64 n = 0;
    rdnumden(root(), p, class_number, v, n, workspace());
  });
}

i64 ftrpcom(std::string_view phase, i64 class_number, std::string_view element, double* v, i64& n) {
  return checked([&] {
    const i64 p = find_precipitate(phase);
    i64 position = 0;
    i64 number = 0;
    if (p > 0 && find_element(element, 7, position, number) && stored())
      rdpcomp(p, class_number, number, v, n, workspace());
  });
}

i64 ftrpcow(std::string_view phase, i64 class_number, std::string_view element, double* v, i64& n) {
  return checked([&] {
    const i64 p = find_precipitate(phase);
    i64 position = 0;
    i64 number = 0;
    if (p > 0 && find_element(element, 7, position, number) && stored())
      rdpcomw(p, class_number, number, v, n, rez(), workspace());
  });
}

i64 ftrdri(std::string_view phase, i64 class_number, double* v, i64& n) {
  return class_series(phase, [&](i64 p) { rddrifce(p, class_number, v, n, workspace()); });
}

i64 ftrtmp(double* v, i64& n) {
  return checked([&] {
    if (stored()) capped_series(v, n, [](double* into, i64& count, i64 keep) { rdtempre(into, count, workspace(), keep); });
  });
}

void ftrcom(std::string_view element, double* v, const void*) {
  checked([&] {
    i64 position = 0;
    i64 number = 0;
    if (!find_element(element, 7, position, number) || !stored()) return;
    i64 n = 0;
    readcmf(position, v, n, workspace());
  });
}

i64 ftrcow(std::string_view element, double* v, const void*) {
  return checked([&] {
    i64 position = 0;
    i64 number = 0;
    if (find_element(element, 11, position, number) && stored())
      readcwf(position, v, rova3(), rez(), workspace(), scratch());
  });
}

i64 ftrgmr(double* v) {
  return record_series(v, [](double* into, i64& count, i64 keep) { rdmgrain(into, count, workspace(), keep); });
}
i64 ftrgcr(double* v) {
  return record_series(v, [](double* into, i64& count, i64 keep) { rdcrrain(into, count, workspace(), keep); });
}
i64 ftrgmx(double* v) {
  return record_series(v, [](double* into, i64& count, i64 keep) { rdmgxgrn(into, count, workspace(), keep); });
}
i64 ftrxcr(double* v) {
  return record_series(v, [](double* into, i64& count, i64 keep) { rdcrxain(into, count, workspace(), keep); });
}

i64 ftrxmr(double* v) {
  return checked([&] {
    i64 n = 0;
    if (stored()) rdmgraix(v, n, workspace());
  });
}
i64 ftrgnd(double* v) {
  return checked([&] {
    i64 n = 0;
    if (stored()) rdgnumdn(root(), v, n, workspace());
  });
}
i64 ftrxnd(double* v) {
  return checked([&] {
    i64 n = 0;
    if (stored()) rdxnumdn(root(), v, n, workspace());
  });
}

i64 ftrtim(double* times, i64& n) {
  return checked([&] {
    if (!stored()) return;
    if (n != condition_of(root(), workspace())[pcond::kAcceptedSteps]) {
      tkserr("INCONSISTENT NUMBER OF TIME STEPS", 10);
      return;
    }
    rtime(root(), n, times);
  });
}

i64 ftrtim2(std::string_view phase, i64 class_number, double* times, i64& n) {
  return checked([&] {
    if (stored()) rtime2(phase, class_number, n, times);
  });
}

void ftrttt(std::string_view phase, i64 class_number, double* temperatures, double* times, i64& n,
            const void*) {
  rdtttda(phase, class_number, n, temperatures, times, workspace(), rez());
}

void ftrszd(std::string_view phase, i64 class_number, double t, double* density, double* size, i64& n, i64 option) {
  particle_distribution(kDensityPerSize, phase, class_number, t, density, size, n, option);
}
void ftrlnd(std::string_view phase, i64 class_number, double t, double* density, double* size, i64& n, i64 option) {
  particle_distribution(kDensityToNumber, phase, class_number, t, density, size, n, option);
}
void ftrldn(std::string_view phase, i64 class_number, double t, double* density, double* size, i64& n, i64 option) {
  particle_distribution(kReducedDensity, phase, class_number, t, density, size, n, option);
}

void ftraspd(std::string_view phase, i64 class_number, double t, double* aspect, double* size, i64& n, i64 option) {
  checked([&] {
    const i64 k = find_class(phase, class_number);
    if (k <= 0) return;
    n = kReaderCount;
    rdlnasp(root(), k, option, t, n, size, aspect, workspace());
  });
}

void ftrgsd(double t, double* density, double* size, i64& n, i64 option) {
  grain_distribution(t, density, size, n, option, readgsp);
}
void ftrxsd(double t, double* density, double* size, i64& n, i64 option) {
  grain_distribution(t, density, size, n, option, readxsp);
}
void frglnd(double t, double* fractions, double* size, i64& n, i64 option) {
  grain_distribution(t, fractions, size, n, option, readgsp2);
}
void frxlnd(double t, double* fractions, double* size, i64& n, i64 option) {
  grain_distribution(t, fractions, size, n, option, readxsp2);
}
void frgldd(double t, double* numbers, double* size, i64& n, i64 option) {
  grain_distribution(t, numbers, size, n, option, readgspd);
}
void frgldx(double t, double* numbers, double* size, i64& n, i64 option) {
  grain_distribution(t, numbers, size, n, option, readxspd);
}

}  // namespace vn
