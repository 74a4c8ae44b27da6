// The curves of the in-memory diagram built from the result store of STEP
// and MAP: every stored equilibrium loaded, its X, Y (and Z) axis values
// evaluated and appended as points, one group of curves per stored line;
// for Scheil results the averaged data stand in for some axes and the
// curves go on over the data points beyond the last stored equilibrium.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "post/axis_values.hpp"
#include "post/curve_extraction.hpp"
#include "post/diagram_export.hpp"
#include "post/outside_services.hpp"
#include "post/post_records.hpp"
#include "rez/data/data.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/console/calculation_kind.hpp"
#include "zuvo/console/console.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn {

using namespace rova3_post_t;

namespace {

constexpr i64 kStoreList = 3;
constexpr i64 kWorkspaceList = 1;
constexpr i64 kTemperatureCode = 1;
constexpr i64 kMostBlockPhases = 32;
constexpr double kRangeLimit = 1e36;
// Upper bound on steps along a chain or through the store, so that a damaged chain cannot hold the
// loops for ever.
constexpr i64 kMostEntries = 1000000;

// Used where one bad equilibrium should not stop the build: the error is written, then cleared,
// and the loop goes on.
void report_and_clear() {
  i64 code = 0;
  if (sg1err(code)) reserr();
}

// The values of one axis at one point.
struct AxisData {
  std::vector<double> values = std::vector<double>(kMostAxisValues, 0.0);
  std::vector<i64> codes = std::vector<i64>(kMostAxisValues, 0);
  // Four integers identify each value, so those of value 3 begin at index 8. Positions are counted
  // from 1 in all the accessors below.
  std::vector<i64> ids = std::vector<i64>(4 * kMostAxisValues, 0);
  std::vector<i64> tables = std::vector<i64>(kMostAxisValues, 0);
  i64 n = 0;
  // An averaged-Scheil table on the axis: its column codes and values,
  // column c at data point p at matrix[(c - 1) P + p - 1].
  bool scheil_table = false;
  i64 table_columns = 0;
  std::vector<i64> table_codes;
  std::vector<double> matrix;
  i64 points = 0;

  double value(i64 k) const { return k >= 1 && k <= n ? values[static_cast<std::size_t>(k - 1)] : kMissingReal; }
  i64 code(i64 k) const { return k >= 1 && k <= n ? codes[static_cast<std::size_t>(k - 1)] : 0; }
  // The position is clamped rather than refused, so the pointer is never null; position 0 gives
  // the first group of four.
  const i64* id(i64 k) const { return &ids[static_cast<std::size_t>(4 * std::clamp<i64>(k - 1, 0, kMostAxisValues - 1))]; }
  i64 table(i64 k) const { return k >= 1 && k <= n ? tables[static_cast<std::size_t>(k - 1)] : 0; }

  // The table's columns at data point `point` (from 1).
  void table_at(i64 point) {
    n = std::min(table_columns, kMostAxisValues);
    for (i64 c = 1; c <= n; ++c) {
      // The matrix is held column by column. With 5 data points, column 2 at point 3 is at (2 - 1)
      // * 5 + 3 - 1 = 7. A point outside the data gives kMissingReal.
      const std::size_t at = static_cast<std::size_t>((c - 1) * points + point - 1);
      values[static_cast<std::size_t>(c - 1)] =
          point >= 1 && point <= points && at < matrix.size() ? matrix[at] : kMissingReal;
      codes[static_cast<std::size_t>(c - 1)] = table_codes[static_cast<std::size_t>(c - 1)];
      tables[static_cast<std::size_t>(c - 1)] = c;
    }
  }
};

// The work arrays, kept for the life of the library as the builder's own.
struct BuilderWork {
  // These arrays survive from one call to the next, so whatever steers a build, such as
  // scheil_table, has to be set anew each time.
  AxisData x, y, z;
  std::vector<i64> line_types = std::vector<i64>(kMostAxisValues, 1);
  plot_data* first_freeze_in = nullptr;
};
BuilderWork& work() {
  static BuilderWork w;
  return w;
}

// One curve of a block: the positions of its X, Y and Z values.
struct Combination {
  // Positions count from 1, and k selects the line type.
  i64 ix, iy, iz, k;
};

struct Builder {
  // The four limits are references to the caller's variables, so they widen as points are stored.
  Builder(double& a, double& b, double& c, double& d, Ws w3, Ws g, Ws s, Ws p)
      : x_min(a), x_max(b), y_min(c), y_max(d), rova3(w3), rez(g), store(s), post(p) {}
  double &x_min, &x_max, &y_min, &y_max;
  Ws rova3, rez, store, post;
  BuilderWork& w = work();
  i64 xa = 0, ya = 0, za = 0;
  bool z_axis = false;
  bool scheil = false;
  i64 label_option = 0;
  i64 n_state = 0;
  i64 symbol_bound = -1;
  // ntotal runs over all blocks and doubles as the index of the Scheil data point; ip counts
  // points within the current group of curves and starts again with a new group.
  i64 ntotal = 0;
  i64 ip = 0;
  bool created = false;
  bool first_point_of_call = true;
  bool tie_flag = false;
  i64 invariant = 0, tie_lines = 0;
  i64 block_var = 0;
  i64 line_id = 0;
  std::vector<i64> fixed_phases, fixed_sets, entered_phases, entered_sets;
  std::vector<Combination> combinations;

  i64 item(i64 axis) const { return axis > 0 ? post[axis + paw::kValueKind] : 0; }
  i64 quantity(i64 axis) const { return axis > 0 ? post[axis + paw::kVariableCode] : 0; }

  void prepare_scheil_table(i64 axis, AxisData& d) {
    // Cleared before the early return, so that a table from an earlier diagram is not taken for
    // one on this axis.
    d.scheil_table = false;
    i64 symbol = 0;
    std::string name;
    if (!scheil || axis <= 0 || !axis_is_average_scheil_table(axis, post, rova3, symbol, name)) return;
    d.scheil_table = true;
    d.points = scheil_average_plot_data::get_number_of_scheil_data_points();
    // Sized for the largest number of columns table_at can copy, whatever number the table turns
    // out to have.
    d.table_codes.assign(kMostAxisValues, 0);
    d.table_columns = get_no_of_table_columns(symbol, d.table_codes.data(), rova3);
    const std::string text = get_table_expression(symbol, rova3, rez);
    d.matrix.clear();
    scheil_average_plot_data::get_scheil_average_data_for_table(d.matrix, text, d.table_columns);
    report_and_clear();
  }

  void find_symbol_bound() {
    symbol_bound = -1;
    if (!scheil) return;
    const i64 xc = std::abs(quantity(xa)), yc = std::abs(quantity(ya));
    if (xc < n_state && yc < n_state) return;
    const i64 zc = z_axis ? std::abs(quantity(za)) : 0;
    // There is no break at a match: when several axes name symbols, the one furthest along the
    // chain is kept.
    for (const i64 s : chain_at_most(rova3, rova3[r3h::kSymbols], kMostEntries)) {
      if ((xc > n_state && s == xc) || (yc > n_state && s == yc) || (zc > n_state && s == zc))
        symbol_bound = s;
    }
  }

  bool axis_values(i64 axis, i64 mode, AxisData& d) {
    // Table axes take their values from the averaged data at point ntotal, not from the loaded
    // equilibrium, so ntotal must be advanced before this is called. On the other path a false
    // result means the error is already cleared and the caller should drop the point.
    if (d.scheil_table) {
      d.table_at(ntotal);
      return true;
    }
    np3gfw(mode, axis, d.values.data(), d.n, d.codes.data(), d.ids.data(), d.tables.data(), rova3,
           store, rez, post);
    if (error_pending()) {
      reserr();
      return false;
    }
    return true;
  }

  i64 line_type(i64 k) const {
    return k >= 1 && k <= kMostAxisValues ? w.line_types[static_cast<std::size_t>(k - 1)] : 1;
  }

  void refresh_line_types() {
    get_line_type(w.line_types.data(), std::min(w.x.n, kMostAxisValues), w.x.ids.data(),
                  w.x.codes.data(), std::min(w.y.n, kMostAxisValues), w.y.ids.data(),
                  w.y.codes.data(), rova3, rez);
  }

  // The point holds bare pointers into the builder's phase lists and the axis arrays. It must be
  // stored before those are resized or evaluated again.
  CurvePoint point_for(const Combination& c, i64 np) {
    CurvePoint p;
    p.np = np;
    p.ip = ip;
    p.nfix = static_cast<i64>(fixed_phases.size());
    p.fixed_phases = fixed_phases.data();
    p.fixed_sets = fixed_sets.data();
    p.nent = static_cast<i64>(entered_phases.size());
    p.entered_phases = entered_phases.data();
    p.entered_sets = entered_sets.data();
    p.x = w.x.value(c.ix);
    p.y = w.y.value(c.iy);
    p.invariant = invariant;
    p.tie_lines = tie_lines;
    p.x_code = w.x.code(c.ix);
    p.x_index = w.x.id(c.ix);
    p.y_code = w.y.code(c.iy);
    p.y_index = w.y.id(c.iy);
    p.line_type = line_type(c.k);
    p.x_item_type = item(xa);
    p.y_item_type = item(ya);
    p.line_id = line_id;
    p.block_var = block_var;
    p.x_table_index = w.x.table(c.ix);
    p.y_table_index = w.y.table(c.iy);
    if (z_axis) {
      p.z = w.z.value(c.iz);
      p.z_code = w.z.code(c.iz);
      p.z_index = w.z.id(c.iz);
      p.z_item_type = item(za);
      p.z_table_index = w.z.table(c.iz);
    }
    return p;
  }

  void stored(const CurvePoint& p, bool new_curve) {
    post_store_data(p);
    post_stor_phase_strings(new_curve, rova3, rez);
    get_min_max(x_min, x_max, p.x);
    get_min_max(y_min, y_max, p.y);
  }

  void make_combinations() {
    combinations.clear();
    // A Z axis without values still counts as one, so the X and Y curves are made and their Z is
    // kMissingReal.
    const i64 nx = w.x.n, ny = w.y.n, nz = z_axis ? std::max<i64>(w.z.n, 1) : 1;
    // With tie-lines, X and Y belong to the same phase and are paired one to one: two phases with
    // two values on each axis give (1,1) and (2,2), not four curves. The count is held to the
    // shortest of the phases, X values and Y values.
    if (tie_flag && nx >= 2 && ny >= 2) {
      const i64 n = std::min({static_cast<i64>(fixed_phases.size() + entered_phases.size()), nx, ny});
      for (i64 k = 1; k <= n; ++k) combinations.push_back({k, k, k, k});
      return;
    }
    i64 k = 0;
    for (i64 ix = 1; ix <= nx; ++ix)
      for (i64 iy = 1; iy <= ny; ++iy) {
        // Otherwise each X goes with each Y: 2 X and 3 Y values give k from 1 to 6. Curves
        // differing just in Z share one k and so one line type.
        ++k;
        for (i64 iz = 1; iz <= nz; ++iz) combinations.push_back({ix, iy, iz, k});
      }
  }

  void create_curves(i64 np) {
    make_combinations();
    bool first = true;
    for (const Combination& c : combinations) {
      post_create_structure(c.ix, c.iy, created, label_option, false);
      // The first curve made is remembered as the place where fill_curves starts its walk for
      // later points.
      if (first) root->block_head = root->current;
      first = false;
      stored(point_for(c, np), true);
    }
  }

  // Adds one point to each curve of the group. The curves are matched to the combinations by order
  // alone, so the list must be walked in the order create_curves made it; where the list ends, the
  // walk goes on from block_first.
  void fill_curves(i64 np) {
    plot_data* start = root->block_head != nullptr ? root->block_head : root->block_first;
    root->last = start;
    for (std::size_t j = 0; j < combinations.size() && root->last != nullptr; ++j) {
      stored(point_for(combinations[j], np), false);
      if (j + 1 == combinations.size()) break;
      root->last = root->last->next != nullptr ? root->last->next : root->block_first;
    }
  }

  // Goes over the points twice: first to count those that load, since the count goes into the
  // points and the extension of a continued block, then to evaluate and store them. The work
  // arrays and root->last carry the state from point to point.
  void block(i64 region_record) {
    qcvarb.self_reference = -1;
    i64 np = 0;
    for (const i64 p :
         chain<StoredEquilibriumRecord>(store, rword(store, region_record, region::kFirstPoint))) {
      if (np >= kMostEntries) break;
      qsload(p, store, rova3, rez);
      if (error_pending()) {
        reserr();
        break;
      }
      ++np;
      // Whether the diagram has tie-lines is settled once per build, at the first equilibrium that
      // loads. It takes at most two axes, with both X and Y being state variables; the codes may
      // be negative, hence the absolute values.
      if (first_point_of_call) {
        first_point_of_call = false;
        const i64 xc = quantity(xa), yc = quantity(ya);
        const i64 iso = ip3iso(rova3);
        reserr();
        tie_flag = ip3exdax(xc, yc) > 0 && qispax.count <= 2 && iso != 1 &&
                   std::abs(xc) <= n_state && std::abs(yc) <= n_state;
      }
    }
    gsqc.phase = 0;
    if (np == 0) return;
    i64 nfix = 0, nent = 0;
    np3pth(region_record, nfix, nent, fixed_phases, fixed_sets, entered_phases, entered_sets, rova3,
           rez, store);
    reserr();
    if (fixed_phases.size() > static_cast<std::size_t>(kMostBlockPhases)) fixed_phases.resize(kMostBlockPhases);
    if (entered_phases.size() > static_cast<std::size_t>(kMostBlockPhases)) entered_phases.resize(kMostBlockPhases);
    // The composition sets run parallel to the phases, and a point gives one length for both, so
    // the two lists are cut to the same size.
    fixed_sets.resize(fixed_phases.size());
    entered_sets.resize(entered_phases.size());
    const bool continues = rword(store, region_record, region::kContinuation) == 1 &&
                           created && root->block_first != nullptr;
    if (continues) {
      // A continued block begins on the number its predecessor ended with. If that one ended at ip
      // 10, five further points are numbered 10 to 14, and the curves go on instead of starting
      // anew.
      --ntotal;
      --ip;
      post_extend_pdata_block(np, z_axis ? item(za) : 0);
    } else {
      ip = 0;
      created = false;
      pdata = nullptr;
      // With no combinations left from the previous block, nothing can be filled until
      // create_curves has run for this one.
      combinations.clear();
    }
    invariant = rword(store, region_record, region::kInvariant) == -1 ? -1 : 0;
    // An invariant block is never marked as having tie-lines, even when the diagram has them.
    tie_lines = invariant != 0 ? 0 : (tie_flag ? -1 : 0);
    block_var = rword(store, region_record, region::kNumber);
    const bool had_curves = continues;
    i64 seen = 0;
    for (const i64 p :
         chain<StoredEquilibriumRecord>(store, rword(store, region_record, region::kFirstPoint))) {
      if (seen++ >= kMostEntries) break;
      ++ntotal;
      qsload(p, store, rova3, rez);
      report_and_clear();
      if (shcmod.scheil == 1 && !scheil && ntotal == 1) {
        p3zsv(rova3, rez);
        i64 flag = 0;
        qteval(flag, rova3, rez);
        reserr();
      } else if (scheil) {
        if (ntotal == 1) p3zsv(rova3, rez);
        // The bound symbol is evaluated for each equilibrium before the axes are read, because the
        // axis values may depend on it.
        if (symbol_bound > 0) {
          qveval(symbol_bound, rova3, rez);
          reserr();
          i64 flag = 0;
          qseval(flag, symbol_bound, rova3, rez);
          reserr();
          qvnleva(symbol_bound, rova3, rez);
          reserr();
        }
      }
      create_calc_info_structure(rova3, rez, store);
      report_and_clear();
      const i64 eq = iqpreq(rova3);
      if (!error_pending()) qtpini(eq, rova3, rez);
      report_and_clear();
      if (!axis_values(xa, 1, w.x) || !axis_values(ya, 0, w.y) || (z_axis && !axis_values(za, 0, w.z))) {
        // The point is dropped and the count np lowered, but ntotal keeps its step: it has to stay
        // aligned with the Scheil data points.
        --np;
        continue;
      }
      if (!z_axis) w.z.n = 0;
      qcvarb.self_reference = 0;
      if (w.x.n == 0 || w.y.n == 0) {
        --np;
        continue;
      }
      ++ip;
      if (ip == 1 && root->current != nullptr) root->last = root->current;
      if (ip == 2) refresh_line_types();
      if (ip == 1 && !had_curves) {
        // With a single value on either axis the line types are fetched before the curves are
        // made; with more on both, they are fetched at the second point.
        if (w.x.n < 2 || w.y.n < 2) refresh_line_types();
        create_curves(np);
      } else if (created) {
        fill_curves(np);
      }
    }
  }

  void buffer(i64 record) {
    // All points of one buffer carry this number, by which curves of different stored lines can be
    // told apart; it is 0 when there is no store file.
    line_id = record;
    // A buffer whose chains leave the workspace or do not end is not read.
    if (!store_chains_fit(store)) return;
    for (const i64 r : chain_at_most<StoreRegionRecord>(store, store[storeh::kFirstRegion], kMostEntries)) {
      // Suspended regions add no points and do not advance ntotal.
      if (rword(store, r, region::kSuspended) == 1) continue;
      block(r);
    }
  }

  // The stored workspace is taken back when a record of the current
  // equilibrium's chain says so.
  void restore_workspace(i64 unit) {
    const i64 eq = iqpreq(rova3);
    if (error_pending()) {
      reserr();
      return;
    }
    bool wanted = false;
    for (const i64 r : chain_at_most(rova3, rova3[eq + eqw::kEvaluations], kMostEntries)) {
      if (rova3[r + evw::kSymbol] != 0) wanted = true;
    }
    // Without an evaluation record that names a symbol, the current workspace is kept and the file
    // is not read here.
    if (!wanted) return;
    i64 mode = 0, entry = 0, flag = 0;
    fsread(unit, kWorkspaceList, mode, entry, flag, rova3[freelist::kWorkspaceSize], rova3);
    report_and_clear();
  }

  void freeze_in() {
    const i64 nsch = scheil_average_plot_data::get_number_of_scheil_data_points();
    if (!scheil || nsch <= ntotal) return;
    // The extension starts on the last stored equilibrium rather than after it, so the two curves
    // meet. With 40 stored and 60 data points it covers 40 to 60, which makes np 21. With nothing
    // stored it starts at 1.
    const i64 start = std::max<i64>(ntotal, 1);
    const i64 np = nsch - start + 1;
    entered_phases = scheil_final_phases::get_final_stable_phases();
    entered_sets = scheil_final_phases::get_final_composition_sets();
    reserr();
    const std::size_t nfinal = static_cast<std::size_t>(
        std::clamp<i64>(scheil_final_phases::get_number_of_final_phases(), 0, kMostBlockPhases));
    entered_phases.resize(std::min(nfinal, entered_phases.size()));
    entered_sets.resize(entered_phases.size());
    // A block number of its own keeps these curves apart from the last stored block.
    ++block_var;
    ip = 0;
    std::vector<Combination> curves;
    for (i64 i = start; i <= nsch; ++i) {
      ++ip;
      const bool x_derived = freeze_in_axis(xa, w.x, i, false);
      const bool y_derived = freeze_in_axis(ya, w.y, i, true);
      // From the second data point on, the walk through the curves begins again at the first
      // freeze-in curve, as the inner loop has moved root->last to the end.
      if (ip >= 2) root->last = w.first_freeze_in;
      // A point needs at least one axis taken from the averaged data. Temperature sets its value
      // but does not count, so temperature against an unsupported quantity gives no curve.
      if (!x_derived && !y_derived) continue;
      if (ip == 1 || curves.empty()) {
        curves.clear();
        i64 k = 0;
        // All X and Y pairs are used here, without the tie-line pairing of make_combinations, and
        // Z plays no part.
        for (i64 ix = 1; ix <= w.x.n; ++ix)
          for (i64 iy = 1; iy <= w.y.n; ++iy) curves.push_back({ix, iy, 1, ++k});
      }
      const bool first = ip == 1;
      for (std::size_t j = 0; j < curves.size(); ++j) {
        const Combination& c = curves[j];
        if (first) {
          bool fresh = false;
          post_create_structure(c.ix, c.iy, fresh, label_option, false);
          // Other curves may be added after this one, so its address is kept at once for the later
          // points.
          if (c.ix == 1 && c.iy == 1) w.first_freeze_in = root->block_first;
        } else if (root->last == nullptr) {
          break;
        }
        CurvePoint p = point_for(c, np);
        // point_for fills in Z from the last stored equilibrium when there is a Z axis; that value
        // does not hold for these points and is wiped.
        p.z = 0.0;
        p.z_code = 0;
        p.z_item_type = 0;
        p.z_table_index = 0;
        post_store_data(p);
        post_stor_phase_strings(false, rova3, rez);
        get_min_max(x_min, x_max, p.x);
        get_min_max(y_min, y_max, p.y);
        if (!first) root->last = root->last->next;
      }
    }
  }

  // The freeze-in value(s) of one axis at data point i; true when the
  // averaged data gave them.
  bool freeze_in_axis(i64 axis, AxisData& d, i64 i, bool general_table) {
    if (d.scheil_table) {
      d.table_at(i);
      return true;
    }
    const i64 q = quantity(axis);
    if (q == kTemperatureCode) {
      double t = scheil_average_plot_data::get_scheil_average_value_for_key_at_temperature_index("T", i);
      const i64 type = item(axis);
      // The averaged data are in kelvin and are turned into the axis unit: 1000 K gives 726.85 in
      // Celsius, and 1000 * 9 / 5 - 459.67 = 1340.33 in Fahrenheit.
      if (type == avk::kCelsius) t -= 273.15;
      if (type == avk::kFahrenheit) t = t * 9.0 / 5.0 - 459.67;
      d.values[0] = t;
      return false;
    }
    if (axis_is_average_scheil_variable(axis, d.id(1), post, rova3, rez)) {
      // The text buffers are filled with blanks to a fixed width, so names are trimmed before they
      // serve as keys.
      std::string key(20, ' ');
      i64 pos = 1;
      qvariw(key, pos, q, d.id(1), rova3, rez);
      reserr();
      std::string name(trim_blanks(key));
      std::string line(80, ' '), text(128, ' ');
      i64 at = 1;
      scheil_translate_plot_variables(name, line, at, text, rova3, rez);
      reserr();
      d.values[0] = scheil_average_plot_data::get_scheil_average_value_for_key_at_temperature_index(
          trim_blanks(name), i);
      return true;
    }
    std::string function_name;
    if (axis_is_average_scheil_function(axis, d.id(1), post, rova3, rez, function_name)) {
      d.values[0] = scheil_average_plot_data::get_scheil_average_value_for_key_at_temperature_index(
          trim_blanks(function_name), i);
      return true;
    }
    // The caller allows this for the Y axis alone. The number of values found replaces d.n, which
    // then decides how many curves are made.
    if (general_table && q < -n_state) {
      i64 count = 0;
      add_scheil_freeze_in_values_from_general_table(axis, d.codes.data(), d.ids.data(), i, rova3,
                                                     rez, post, d.values.data(), count);
      d.n = count;
      return true;
    }
    // The axis keeps the value of the last equilibrium evaluated; the point is still stored if the
    // other axis was derived.
    return false;
  }
};

}  // namespace

// Hands out a reference, so that the owner of the diagram can clear the pointer when it releases
// the curves.
plot_data*& first_freeze_in_curve() { return work().first_freeze_in; }

void post_get_data(double& x_min, double& x_max, double& y_min, double& y_max, Ws rova3, Ws rez,
                   Ws scratch, Ws post) {
  // The limits start reversed, so the first stored value can set both ends. They stay at 1e36 and
  // -1e36 when no point is stored.
  x_min = y_min = kRangeLimit;
  x_max = y_max = -kRangeLimit;
  if (root == nullptr) return;
  Builder b(x_min, x_max, y_min, y_max, rova3, rez, scratch, post);
  b.xa = post[psth::kXAxis];
  b.ya = post[psth::kYAxis];
  b.za = post[psth::kZAxis];
  if (b.xa <= 0 || b.ya <= 0) return;
  b.z_axis = b.za > 0 && post[b.za + paw::kInUse] != 0 && post[b.za + paw::kVariableCode] != 0;
  b.scheil = testb(rova3_option::kScheilResult, rova3.at(r3h::kOptions));
  b.n_state = mxnsvi();
  qaxnum(rova3, rez);
  reserr();
  const i64 labels = post[psth::kCurveLabels];
  b.label_option = labels > 0 ? post[labels + pclw::kOption] : 0;
  // Without a choice by the user, the label option follows the number of axes: one gives 6, two
  // give 5, and any other number gives 0.
  if (b.label_option == 0) b.label_option = qispax.count == 1 ? 6 : qispax.count == 2 ? 5 : 0;
  reset_curve_numbering();
  b.find_symbol_bound();
  // Must come after the scheil flag is read, since prepare_scheil_table leaves the table off
  // without it.
  b.prepare_scheil_table(b.xa, b.w.x);
  b.prepare_scheil_table(b.ya, b.w.y);
  // The work arrays outlive the call, so the flag is cleared even when no Z axis is in use.
  b.w.z.scheil_table = false;
  if (b.z_axis) b.prepare_scheil_table(b.za, b.w.z);

  if (istfil.in_use == 0) {
    // No store file: the buffer in the scratch workspace is the store.
    b.buffer(0);
  } else {
    const i64 unit = istfil.unit;
    fsopen(unit, trim_blanks(sstfil.current), istfil.file_type);
    if (!error_pending()) {
      // Done before any buffer is read, because the equilibria are loaded into and evaluated in
      // this workspace.
      b.restore_workspace(unit);
      i64 read_mode = 0;
      for (i64 guard = 0; guard < kMostEntries; ++guard) {
        i64 entry = 0, flag = 0;
        fsread(unit, kStoreList, read_mode, entry, flag, scratch[freelist::kWorkspaceSize],
               scratch);
        if (error_pending() || read_mode == -1) break;
        if (flag != 0) continue;
        if (!store_chains_fit(scratch)) break;
        // Each buffer is turned into points before the next read, which puts its successor into
        // the same scratch workspace.
        b.buffer(entry);
        // For values of in_use other than 1, the first buffer taken is also the last.
        if (istfil.in_use != 1) break;
      }
    }
    reserr();
    unit_close(unit);
  }
  reserr();
  // Has to wait until all buffers are done, because it starts from the final ntotal.
  b.freeze_in();
  // Written after the freeze-in part, so the calculated limits in the axis records cover those
  // points too.
  storr(b.xa + paw::kCalcMin, post, x_min);
  storr(b.xa + paw::kCalcMax, post, x_max);
  storr(b.ya + paw::kCalcMin, post, y_min);
  storr(b.ya + paw::kCalcMax, post, y_max);
}

}  // namespace vn
