/*
 * Answers a host's questions about stored diffusion results and about phases in the REZ workspace.
 * Questions about a region go through region_of, which follows the diffusion workspace from the
 * main record to the current time step and its first cell and looks the region up there, so they
 * describe whichever step is current. cfdsts settles which step that is and deletes the others.
 * The conversions and tests on a phase use the REZ workspace alone.
 */
#include "api/host_diffusion_results.hpp"

#include <array>
#include <string>
#include <vector>

#include "api/host_conventions.hpp"
#include "database/record_kinds.hpp"
#include "diffusion/diffusion.hpp"
#include "rez/data/data.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

constexpr std::size_t kNameLength = 24;

std::string upper_name(std::string_view text) {
  return to_upper(host::at_least_one(host::given(text).substr(0, kNameLength)));
}

i64 silent(const char* routine, std::string_view message) {
  st2err(1234, routine, message);
  return 1234;
}

// The region of the current time step's first cell: its link and
// definition records; 0 or the error's code.
i64 region_of(std::string_view region, const char* routine, i64& link, i64& definition) {
  const Ws iw = host::diffusion();
  // Each record is tested before the next is read through it, because an index of 0 or below
  // stands for a missing record and must not be used as a base.
  const i64 main = iw[dws::kMainRecord];
  if (main <= 0) return silent(routine, " NO SUCH TIMESTEP STORED ");
  const i64 ts = iw[main + mainrec::kCurrentTimeStep];
  if (ts <= 0) return silent(routine, " NO SUCH TIMESTEP ");
  const i64 cell = iw[ts + tsrec::kFirstCell];
  if (cell <= 0) return silent(routine, " NO CELL IN TIMESTEP ");
  std::string name = fixed_width(upper_name(region), kNameLength);
  drfind(link, definition, name, cell, iw);
  return error_pending() ? host::reported() : 0;
}

}  // namespace

i64 cfdnumts() { return walk_store_file(host::diffusion(), 0, nullptr).time_steps; }

i64 cfdlts(i64& count, double* times) {
  dlstt2(count, times, host::diffusion());
  return error_pending() ? host::reported() : 0;
}

i64 cfdsts(i64 time_step) {
  const Ws iw = host::diffusion();
  const StoreFileWalk walk = walk_store_file(iw, time_step, nullptr);
  if (!walk.opened) return host::reported();
  // An error left by a walk that did open the file is reported but does not end the call; what
  // decides is whether the walk stopped at a step.
  if (error_pending()) host::reported();
  if (!walk.stopped) return silent("CFDSTS", " NO SUCH TIMESTEP ");
  const i64 main = iw[dws::kMainRecord];
  const i64 selected = iw[main + mainrec::kCurrentTimeStep];
  for (i64 ts = iw[dws::kFirstTimeStep]; ts > 0;) {
    // The link is read before the step is deleted.
    const i64 next = iw[ts + tsrec::kNext];
    if (ts != selected) delets(ts, iw, host::rez());
    if (error_pending()) return host::reported();
    ts = next;
  }
  // With the other steps deleted, the list is closed around the one that is left: it becomes the
  // head and has no successor.
  iw[dws::kFirstTimeStep] = selected;
  iw[selected + tsrec::kNext] = 0;
  return 0;
}

i64 cfdlp(std::string_view region, std::string_view phase, i64& points, i64& profiles,
          double* coordinates, double* values) {
  const Ws iw = host::diffusion();
  i64 iph = 0;
  dgspha(upper_name(phase), iph, host::rez());
  if (error_pending()) return host::reported();
  i64 link = 0;
  i64 definition = 0;
  if (const i64 code = region_of(region, "CFDLP", link, definition); code != 0) return code;
  if (definition <= 0) return silent("CFDLP", " NO PROFILE IN REGION");
  const i64 n = iw[definition + regrec::kPoints];
  points = n;
  const i64 grid = iw[definition + regrec::kGrid];
  if (grid <= 0) return silent("CFDLP", " NO GRID FOUND ");
  // Grid values start one word after the grid's index, hence grid + p with p from 1, while the
  // site values below start at their index itself. No sizes are passed in, so the caller's arrays
  // must have room for n coordinates and for n values per profile.
  for (i64 p = 1; p <= n; ++p) coordinates[p - 1] = loadr(grid + p, iw);
  const i64 lap =
      find_in_chain<DiffusionRecord>(iw, iw[definition + regrec::kFirstPhase],
                                     [&](i64 p) { return iw[p + phrec::kPhase] == iph; });
  // A phase that is not in the region is no error: points and coordinates are already delivered,
  // and profiles and values keep what the caller had in them.
  if (lap <= 0) return 0;
  i64 k = 0;
  for (const i64 r : chain<DiffusionRecord>(iw, iw[lap + phrec::kSites])) {
    const i64 place = iw[r + siterec::kValueIndex];
    // Profiles lie one after another: with n = 50, point 3 of the second profile goes to 1 * 50 +
    // 3 - 1, which is values[52]. A site record without stored values gives a profile of zeros, so
    // the profiles keep in step with the records.
    for (i64 p = 1; p <= n; ++p) values[k * n + p - 1] = place > 0 ? loadr(place + p - 1, iw) : 0.0;
    ++k;
  }
  profiles = k;
  return 0;
}

i64 cfdri(std::string_view region, i64& points, double& last, double& lower) {
  const Ws iw = host::diffusion();
  i64 link = 0;
  i64 definition = 0;
  if (const i64 code = region_of(region, "CFDRI", link, definition); code != 0) return code;
  lower = link > 0 ? loadr(link + linkrec::kPosition, iw) : 0.0;
  if (definition <= 0) {
    points = 0;
    return 0;
  }
  last = 0.0;
  points = iw[definition + regrec::kPoints];
  const i64 grid = iw[definition + regrec::kGrid];
  if (grid > 0 && points > 0) last = loadr(grid + points, iw);
  return 0;
}

i64 cfdgic(std::string_view region, i64& count, TextList names) {
  const Ws iw = host::diffusion();
  count = 0;
  i64 link = 0;
  i64 definition = 0;
  if (const i64 code = region_of(region, "CFDGIC", link, definition); code != 0) return code;
  const i64 lap =
      find_in_chain<DiffusionRecord>(iw, definition > 0 ? iw[definition + regrec::kFirstPhase] : 0,
                                     [&](i64 p) { return iw[p + phrec::kType] == phrec::kMatrix; });
  // A region without a definition or without a matrix phase ends here with a count of 0 and no
  // error.
  if (lap <= 0) return 0;
  if (iw[lap + phrec::kElements] <= 0) return silent("CFDGIC", " NO COMPOSITION ENTER IN PHASE");
  for (const i64 e : chain<DiffusionRecord>(iw, iw[lap + phrec::kElements])) {
    if (iw[e + elrec::kRole] != 1) continue;
    std::string name(32, ' ');
    dcmb2(name, iw[e + elrec::kElement], host::rez());
    if (error_pending()) return host::reported();
    host::put_entry(names, ++count, host::at_least_one(name));
  }
  return 0;
}

i64 cfdcyf(std::string_view phase, const double* site_fractions, double* fractions, i64 kind) {
  const Ws rez = host::rez();
  i64 iph = 0;
  dgspha(upper_name(phase), iph, rez);
  if (error_pending()) return host::reported();
  if (kind <= 2) {
    i64 set = 1;
    // The site fractions must go in through gspyf first, because gsgxf and gsgwf are not given
    // them and work from the workspace. The branch for higher kinds hands the array straight to
    // spy2ae.
    gspyf(iph, set, site_fractions, rez);
    if (error_pending()) return host::reported();
    if (kind == 1) {
      gsgxf(iph, 1, fractions, rez);
    } else {
      gsgwf(iph, 1, fractions, rez);
    }
  } else {
    i64 vacancy = 0;
    gsela("VA", vacancy, rez);
    if (error_pending()) {
      // A system without a vacancy is an ordinary case here, so the error of the look-up is
      // dropped and the result goes directly into the host's array.
      reserr();
      spy2ae(site_fractions, fractions, iph, Ws(), rez);
    } else {
      // The first place belongs to the vacancy.
      std::array<double, kConversionElements + 2> all{};
      spy2ae(site_fractions, all.data(), iph, Ws(), rez);
      const i64 m = nelnova(rez);
      // With m = 2, all[1] and all[2] go to fractions[0] and fractions[1], and all[0] is left out.
      for (i64 k = 1; k <= m; ++k) fractions[k - 1] = all[static_cast<std::size_t>(k)];
    }
  }
  return error_pending() ? host::reported() : 0;
}

i64 cfisip(std::string_view phase, std::string_view species, i64& answer) {
  const Ws rez = host::rez();
  i64 iph = 0;
  i64 isp = 0;
  dgspha(upper_name(phase), iph, rez);
  if (!error_pending()) gsspa(upper_name(species), isp, rez);
  if (error_pending()) return host::reported();
  const CachedStructure* s = cached_structure(iph, rez);
  if (s == nullptr) return host::reported();
  answer = 0;
  for (i64 k = 1; k <= s->nc(); ++k) {
    if (s->knr[static_cast<std::size_t>(k)] == isp) answer = 1;
  }
  return 0;
}

i64 cfdzep(std::string_view phase, std::string_view element) {
  const std::string_view p = host::given(phase).substr(0, kNameLength);
  const std::string_view e = host::given(element).substr(0, 2);
  if (p.empty()) {
    st1err(1243, "CFDZEP", "NO SUCH PHASE");
    return 1243;
  }
  if (e.empty()) {
    st1err(1243, "CFDZEP", "NO SUCH ELEMENT");
    return 1243;
  }
  const Ws rez = host::rez();
  i64 iph = 0;
  i64 iel = 0;
  gspha(p, iph, rez);
  if (!error_pending()) gsela(e, iel, rez);
  // The look-up's error is returned without being reported and stays pending. The answer shares
  // the return value with such codes: 1 when dczvep holds, -1 when it does not.
  if (error_pending()) return host::result();
  return dczvep(iel, iph, rez) ? 1 : -1;
}

}  // namespace vn
