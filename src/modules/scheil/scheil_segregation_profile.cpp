// The segregation profile file of a Scheil run.
#include "modules/scheil/scheil_segregation_profile.hpp"

#include <cerrno>
#include "zuvo/console/scheil_log.hpp"
#include <cstdio>
#include <cstring>
#include <string>

#include "rez/data/number_writers.hpp"
#include "rez/data/outside_services.hpp"
#include "rez/data/rez_workspace.hpp"
#include "support/host_messages.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

constexpr i64 kProfileUnit = 20;
constexpr i64 kColumn = 16;
constexpr i64 kDigits = 8;
// The size of the ROVA-3 text buffer the lines are built in.
constexpr std::size_t kLineBuffer = 25'000;

// One line: the values in 16-character columns, left-aligned, running to
// one character past the last value.
std::string profile_line(const std::vector<double>& x) {
  // qrealw moves pos past the value it wrote, and the line is cut there. Columns start at 1, 17,
  // 33 and so on, and the buffer has room for 1562 of them. An empty list gives a line of one
  // blank.
  std::string text(kLineBuffer, ' ');
  i64 pos = 1;
  for (std::size_t k = 0; k < x.size(); ++k) {
    pos = 1 + kColumn * static_cast<i64>(k);
    qrealw(0, x[k], kDigits, text, pos);
  }
  text.resize(static_cast<std::size_t>(std::max<i64>(1, pos)));
  return text;
}

// The file, replaced; false when it could not be written.
bool write_profile(std::string_view file, const std::vector<std::vector<double>>& slices) {
  const std::string path(trim_blanks(file));
  if (!unit_open(kProfileUnit, path, UnitAccess::write)) {
    scheil_log_line(concat({" error opening file ", path, " ", std::strerror(errno)}));
    return false;
  }
  for (const auto& x : slices) unit_write_line(kProfileUnit, profile_line(x));
  // Buffered output may fail only when it is flushed, so the result is judged here and not at each
  // line. errno is copied before the unit is closed, since closing can overwrite it.
  std::FILE* stream = unit_stream(kProfileUnit);
  const bool written = stream != nullptr && std::fflush(stream) == 0 && std::ferror(stream) == 0;
  const int failure = errno;
  unit_close(kProfileUnit);
  if (!written) {
    scheil_log_line("error closing file");
    scheil_log_line(std::strerror(failure));
  }
  return written;
}

}  // namespace

// The move empties the old head's next before that head is destroyed, so no chain of destructors
// runs down a long list.
void deallocate_scheil_segregation_list(std::unique_ptr<t_scheil_segregation_list>& root) {
  while (root) root = std::move(root->next);
}

void scheil_store_segregation_profile(const t_scheil_segregation_list* root, i64 slices,
                                      std::string_view file, Ws /*w*/, Ws g, i64& status) {
  status = 0;
  if (root == nullptr) {
    status = 1;
    return;
  }
  const auto n = static_cast<std::size_t>(std::max<i64>(0, nelnova(g)));

  // The solid steps with negative amounts counted as 0, and the cumulative
  // amount at the end of each.
  std::vector<std::vector<double>> steps;
  // z0 has one entry more than steps: step j lies between z0[j-1] and z0[j], and its moles are in
  // steps[j-1].
  std::vector<double> z0{0.0};
  for (const t_scheil_segregation_list* node = root; node != nullptr; node = node->next.get()) {
    std::vector<double> amounts(n, 0.0);
    double raw = 0.0;
    if (node->record) {
      const auto& a = node->record->amounts;
      for (std::size_t k = 0; k < n && k < a.size(); ++k) amounts[k] = a[k];
    }
    for (const double v : amounts) raw += v;
    // A step whose raw sum is not positive is skipped and takes no width. Amounts of 0.5 and -0.1
    // pass with a sum of 0.4 and then count as 0.5 and 0.
    if (raw <= 0.0) continue;
    double clipped = 0.0;
    for (double& v : amounts) {
      v = std::max(v, 0.0);
      clipped += v;
    }
    if (clipped <= 0.0) {
      status = 1;
      return;
    }
    z0.push_back(z0.back() + clipped);
    steps.push_back(std::move(amounts));
  }
  if (slices < 1) return;

  const double total = z0.back();
  const auto ns = static_cast<std::size_t>(slices);
  std::vector<double> zp(ns + 1, 0.0);
  // The bounds are summed up, so the last may miss the total by rounding. The tests of i against
  // ns below keep the indices inside the arrays and drop such a remainder.
  for (std::size_t i = 1; i <= ns; ++i) zp[i] = zp[i - 1] + total / static_cast<double>(slices);
  std::vector<std::vector<double>> nkp(ns, std::vector<double>(n, 0.0));

  // Each step's solid spread evenly over [z0(j-1), z0(j)].
  std::size_t i = 1;
  double zlo = 0.0;
  const auto add = [&](std::size_t slice, const std::vector<double>& r, double f) {
    for (std::size_t k = 0; k < n; ++k) nkp[slice - 1][k] += f * r[k];
  };
  for (std::size_t j = 1; j <= steps.size(); ++j) {
    std::vector<double> r = steps[j - 1];
    const double top = z0[j];
    if (i > ns || top <= zp[i]) {
      if (i <= ns) add(i, r, 1.0);
    } else {
      // Two slices of a total of 1.0 with steps of 0.3 and 0.7: the first step goes whole into
      // slice 1. For the second, f is 0.2/0.7, so slice 1 gets 0.2 of it, and the 0.5 left in r
      // goes to slice 2.
      while (i <= ns && zp[i] < top) {
        if (top - zlo <= 0.0) {
          status = 1;
          return;
        }
        const double f = (zp[i] - zlo) / (top - zlo);
        add(i, r, f);
        for (double& v : r) v -= f * v;
        zlo = zp[i];
        ++i;
      }
      if (i <= ns) add(i, r, 1.0);
    }
    zlo = top;
  }

  for (auto& slice : nkp) {
    double sum = 0.0;
    for (const double v : slice) sum += v;
    // The slices are checked before the file is opened, so a failure here leaves an existing file
    // alone. If no step was kept, the total is 0 and the first slice ends the call.
    if (sum <= 0.0) {
      status = 1;
      return;
    }
    for (double& v : slice) v /= sum;
  }
  if (!write_profile(file, nkp)) status = 1;
}

}  // namespace vn
