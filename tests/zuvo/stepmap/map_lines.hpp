// The lines of a MAP read back from its store file: each stored point with
// its temperature and the mole fraction of the second element in each
// phase of its phase set.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "zuvo/stepmap/map_fixture.hpp"

namespace vn::testing {

struct MapPoint {
  double t = 0.0;
  std::map<std::string, double> x;
};
using MapLine = std::vector<MapPoint>;

class MapLinesTest : public MapTest {
 protected:
  // The binary with conditions T, P, N and X(second) and the axes
  // X(second) 0..1 step 0.01 and T lo..hi step dt.
  void binary(const std::string& tdb, const std::string& elements, const std::string& x, double t,
              double x0, double lo, double hi, double dt) {
    bare(tdb, elements);
    second_ = elements.substr(elements.find(' ') + 1);
    conditions(t, 101325, 1);
    axis_on(1, x, x0, 0, 1, 0.01);
    axis_on(2, "T", t, lo, hi, dt);
  }

  // Loads every stored point of every buffer of the store file in turn,
  // region by region with suspended regions left out: on_point runs after
  // each load, end_region after each region.
  void for_each_stored_point(const std::function<void()>& on_point,
                             const std::function<void()>& end_region) {
    const i64 unit = istfil.unit;
    std::vector<i64> words(400000, 0);
    Ws s(words.data());
    i64 mode = 0;
    for (int buffer = 0; buffer < 10000; ++buffer) {
      fsopen(unit, file_.string(), istfil.file_type);
      i64 entry = 0;
      i64 flag = 0;
      fsread(unit, 3, mode, entry, flag, static_cast<i64>(words.size()), s);
      unit_close(unit);
      EXPECT_EQ(code(), 0) << message();
      if (mode < 0 || code() != 0) break;
      for (i64 r = s[storeh::kFirstRegion]; r > 0; r = rword(s, r, region::kNext)) {
        if (rword(s, r, region::kSuspended) == 1) continue;
        for (i64 p = rword(s, r, region::kFirstPoint); p > 0; p = rword(s, p, stored::kNext)) {
          qsload(p, s, z, w);
          EXPECT_EQ(code(), 0) << message();
          on_point();
        }
        end_region();
      }
    }
  }

  // The lines of every buffer of the store file, suspended ones left out.
  std::vector<MapLine> lines_from_file() {
    std::vector<MapLine> lines;
    MapLine line;
    for_each_stored_point([&] { line.push_back(point()); },
                          [&] {
                            if (!line.empty()) lines.push_back(line);
                            line.clear();
                          });
    return lines;
  }

  MapPoint point() {
    MapPoint pt;
    pt.t = value("T");
    for (i64 loc = z[eq() + eqw::kPhases]; loc > 0; loc = z[loc]) {
      const i64 status = z[loc + zpw::kStatus];
      if (status != 1 && status != 3) continue;
      std::string name;
      qphname(name, 0, loc, z, w);
      const std::string trimmed(trim_blanks(name));
      const bool first_set = trimmed.size() > 2 && trimmed.compare(trimmed.size() - 2, 2, "#1") == 0;
      pt.x[first_set ? trimmed.substr(0, trimmed.size() - 2) : trimmed] =
          value("X(" + trimmed + "," + second_ + ")");
    }
    return pt;
  }

  static bool holds(const MapPoint& p, const std::vector<std::string>& phases) {
    if (p.x.size() != phases.size()) return false;
    return std::all_of(phases.begin(), phases.end(), [&](const std::string& n) { return p.x.count(n) == 1; });
  }

  // The points of three phases (nodes).
  static std::vector<MapPoint> nodes(const std::vector<MapLine>& lines) {
    std::vector<MapPoint> found;
    for (const MapLine& l : lines) {
      for (const MapPoint& p : l) {
        if (p.x.size() == 3) found.push_back(p);
      }
    }
    return found;
  }

  // The tie-line of the two phases at temperature t, interpolated between
  // the two stored points of a line around it; false when none brackets t.
  static bool tie_line_at(const std::vector<MapLine>& lines, const std::string& a, const std::string& b,
                          double t, double& xa, double& xb) {
    for (const MapLine& l : lines) {
      for (std::size_t k = 1; k < l.size(); ++k) {
        const MapPoint& p = l[k - 1];
        const MapPoint& q = l[k];
        if (!holds(p, {a, b}) || !holds(q, {a, b})) continue;
        if ((p.t - t) * (q.t - t) > 0.0 || p.t == q.t) continue;
        const double f = (t - p.t) / (q.t - p.t);
        xa = p.x.at(a) + f * (q.x.at(a) - p.x.at(a));
        xb = p.x.at(b) + f * (q.x.at(b) - p.x.at(b));
        return true;
      }
    }
    return false;
  }

  std::string second_;
};

}  // namespace vn::testing
