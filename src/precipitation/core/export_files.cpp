// The text files a host plots from: value-pair files (one pair of reals a
// line, extension NUD) that the host fills through expadd and expmat and
// reads back, and EXP plot files written from a table of columns.
#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "precipitation/core/composition_conversions.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/results.hpp"
#include "precipitation/core/workspace_setup.hpp"
#include "rez/data/elements.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

constexpr std::size_t kExtensionWidth = 8;
// A file that cannot be opened for writing or appending.
constexpr i64 kExportFileMissing = 3413;
constexpr std::size_t kElementNameWidth = 8;
constexpr std::size_t kLongElementNameWidth = 20;

// The series of one precipitate: the first precipitate's file is the stem
// itself, the others' the stem's "_P" form and the precipitate number.
struct PrecipitateStem {
  std::string_view first;
  std::string_view others;
};
constexpr std::array<PrecipitateStem, 7> kPrecipitateStems = {{
    {"MPR_VS_T", "MPR_VS_T_P"},
    {"RC_VS_T", "RC_VS_T_P"},
    {"SP_VS_T", "SP_VS_T_P"},
    {"VP_VS_T", "VP_VS_T_P"},
    {"PN_VS_T", "PN_VS_T_P"},
    {"SJS_VS_T", "SJS_VS_T_P"},
    {"SJ_VS_T", "SJ_VS_T_P"},
}};
constexpr PrecipitateStem kMeanRadiusStem = kPrecipitateStems[0];
constexpr PrecipitateStem kCriticalRadiusStem = kPrecipitateStems[1];
constexpr PrecipitateStem kVolumeFractionStem = kPrecipitateStems[3];
constexpr PrecipitateStem kNumberDensityStem = kPrecipitateStems[4];
constexpr std::string_view kMoleFractionStem = "CM_VS_T_";
constexpr std::string_view kMassFractionStem = "CW_VS_T_";
constexpr std::string_view kSizeDistributionFile = "SD_VS_R.NUD";

// At most this many pairs are read back, and rows per column of a plot
// table.
constexpr i64 kMaxPairs = 10'000;
constexpr i64 kPlotRows = 10'000;

// Colours of the curves of a full plot, in turn.
constexpr std::array<i64, 5> kCurveColours = {4, 2, 3, 5, 6};
// The reference curve: u = k / 100, k = 0 .. 150.
constexpr int kReferencePoints = 151;
constexpr std::string_view kBlockLine = "BLOCK X=C1; Y=C2;       GOC=C3,WAD; ";

// Columns of a plot table by what they hold.
constexpr i64 kTimeColumn = 1;
constexpr i64 kSizeColumn = 9;
constexpr i64 kUpperSizeColumn = 17;

std::string precipitate_file(const PrecipitateStem& stem, i64 precipitate, std::string_view extension) {
  if (precipitate <= 1) return concat({stem.first, extension});
  return concat({stem.others, std::to_string(precipitate), extension});
}

// Opens the file for appending and closes it at once: a missing file is
// made empty, an existing one keeps its lines.
void touch(std::string name) {
  fixpath(name);
  const i64 unit = tkwfil.unit;
  if (unit_open(unit, name, UnitAccess::append)) unit_close(unit);
}

// One pair in the value-pair layout, 44 characters.
std::string value_pair(double x, double y) {
  return concat({"  ", fmt_e(x, 20, 10), "  ", fmt_e(y, 20, 10)});
}

// A number of a plot-file scale line: 18 characters, 6 significant digits.
std::string scale_number(double v) { return fmt_g(v, 18, 6); }

// Writes the pairs into the file named NAME + "." + NUD, afresh or
// appended; the routine's name goes into the message of unequal lengths.
void write_pairs(std::string_view routine, bool afresh, std::string_view name, const double* x, i64 nx,
                 const double* y, i64 ny) {
  if (nx != ny) {
    output_line(concat({" ERROR IN ", routine, ", VECTORS OF UNEQUAL SIZE"}));
    return;
  }
  const i64 unit = sgteio.list();
  sgteio.list() = unit + 1;
  tkwio.extension = fixed_width("NUD", kExtensionWidth);
  std::string path = concat({trim_blanks(name), ".", trim_blanks(tkwio.extension)});
  fixpath(path);
  std::error_code ec;
  if (!afresh && !std::filesystem::exists(path, ec)) {
    st2err(kExportFileMissing, routine, concat({"NO SUCH FILE TO APPEND TO: ", path}));
    return;
  }
  if (!unit_open(unit, path, afresh ? UnitAccess::write : UnitAccess::append)) {
    st2err(kExportFileMissing, routine, concat({"FILE CANNOT BE OPENED: ", path}));
    return;
  }
  for (i64 i = 0; i < nx; ++i) unit_write_line(unit, value_pair(x[i], y[i]));
  unit_close(unit);
}

// Reads the second values of the first n pairs of the file into v: at
// most 10,000, and only as many as the file holds; v beyond them is left
// alone, so a missing file hands back nothing.
void read_second_values(std::string_view name, i64 n, double* v) {
  const i64 wanted = std::clamp<i64>(n, 0, kMaxPairs);
  if (wanted == 0) return;
  std::vector<double> x(static_cast<std::size_t>(wanted));
  std::vector<double> y(static_cast<std::size_t>(wanted));
  const i64 read = rrfile(name, x.data(), y.data(), wanted);
  std::copy_n(y.begin(), read, v);
}

void read_precipitate_file(const PrecipitateStem& stem, i64 precipitate, i64 n, double* v, Ws w) {
  const i64 position = indexfle(precipitate, w);
  if (position < 1) {
    output_line(" ERROR NO PRECIPITATE IN SIMULATION");
    return;
  }
  read_second_values(precipitate_file(stem, position == 1 ? 1 : precipitate, ".NUD"), n, v);
}

void read_element_file(std::string_view stem, i64 element, i64 n, double* v, Ws w, Ws rez) {
  std::string name;
  gselb(name, PrecipitationElementView(w, element)[pelem::kElement], rez);
  name = fixed_width(name, kElementNameWidth);
  read_second_values(concat({stem, trim_blanks(name), ".NUD"}), n, v);
}

// A plot table: column c, row r (both from 1).
struct PlotTable {
  const double* data;
  double operator()(i64 row, i64 column) const { return data[(column - 1) * kPlotRows + row - 1]; }
};

}  // namespace

void inipost(Ws rez, Ws w) {
  tkwio.extension = fixed_width(".NUD", kExtensionWidth);
  const std::string extension(trim_blanks(tkwio.extension));
  const i64 root = w[kRootWord];
  const i64 nprec = condition_of(root, w)[pcond::kPrecipitates];
  for (i64 i = 1; i <= nprec; ++i) {
    for (const PrecipitateStem& stem : kPrecipitateStems) touch(precipitate_file(stem, i, extension));
  }
  i64 dependent = 0;
  fdepc(root, dependent, w);
  for (const i64 e : chain<PrecipitationElementRecord>(w, RootView(w, root)[proot::kFirstElement])) {
    if (e == dependent) continue;
    std::string name;
    gselb(name, PrecipitationElementView(w, e)[pelem::kElement], rez);
    const std::string element(trim_blanks(fixed_width(name, kLongElementNameWidth)));
    touch(concat({kMoleFractionStem, element, extension}));
    touch(concat({kMassFractionStem, element, extension}));
  }
}

void expadd(i64 mode, std::string_view name, const double* x, i64 nx, const double* y, i64 ny) {
  write_pairs("EXPADD", mode == 1, name, x, nx, y, ny);
}

void expmat(std::string_view name, const double* x, i64 nx, const double* y, i64 ny) {
  write_pairs("EXPMAT", true, name, x, nx, y, ny);
}

void rmprf(i64, i64 precipitate, i64 n, double* v, Ws w) {
  read_precipitate_file(kMeanRadiusStem, precipitate, n, v, w);
}
void rcrrf(i64, i64 precipitate, i64 n, double* v, Ws w) {
  read_precipitate_file(kCriticalRadiusStem, precipitate, n, v, w);
}
void rvfpf(i64, i64 precipitate, i64 n, double* v, Ws w) {
  read_precipitate_file(kVolumeFractionStem, precipitate, n, v, w);
}
void rndpf(i64, i64 precipitate, i64 n, double* v, Ws w) {
  read_precipitate_file(kNumberDensityStem, precipitate, n, v, w);
}
void rcmf(i64, i64 element, i64 n, double* v, Ws w, Ws rez) {
  read_element_file(kMoleFractionStem, element, n, v, w, rez);
}
void rcwf(i64, i64 element, i64 n, double* v, Ws w, Ws rez) {
  read_element_file(kMassFractionStem, element, n, v, w, rez);
}

void rpsd(i64& n, double* v2, double* v1) {
  std::vector<double> x(static_cast<std::size_t>(kMaxPairs));
  std::vector<double> y(static_cast<std::size_t>(kMaxPairs));
  n = rrfile(kSizeDistributionFile, x.data(), y.data(), kMaxPairs);
  std::copy_n(x.begin(), n, v1);
  std::copy_n(y.begin(), n, v2);
}

void expmat1(i64 mode, i64 unit, std::string_view name, std::string_view title, i64 nrows, i64 xcol,
             i64* ycols, i64 ny, const double* data) {
  const PlotTable table{data};
  nrows = std::min(nrows, kPlotRows);
  bool reference = false;
  if (ny >= 1) {
    switch (ycols[0]) {
      case 17: ycols[0] = 15; reference = true; break;
      case 18: ycols[0] = 16; reference = true; break;
      case 19:
      case 20: ycols[0] = 14; break;
      default: break;
    }
  }
  const i64 first_y = ny >= 1 ? ycols[0] : 0;
  const bool sizes = xcol == kSizeColumn;
  const i64 first_row = sizes ? 1 : 2;
  double xmin = 0.0, xmax = 0.0, ymin = 0.0, ymax = 0.0;
  std::string x_text;
  std::string y_text;
  if (mode != 1) {
    bool any = false;
    for (i64 r = first_row; r <= nrows; ++r) {
      const double x = table(r, xcol);
      xmin = any ? std::min(xmin, x) : x;
      xmax = any ? std::max(xmax, x) : x;
      for (i64 i = 0; i < ny; ++i) {
        const double y = table(r, ycols[i]);
        ymin = any || i > 0 ? std::min(ymin, y) : y;
        ymax = any || i > 0 ? std::max(ymax, y) : y;
      }
      any = true;
    }
    if (reference) {
      xmax = std::max(1.1 * xmax, 1.6);
      ymax = std::max(1.1 * ymax, 2.2);
    }
    if (sizes) {
      xmin = 0.0;
      x_text = reference ? "u" : "Radius, m";
      y_text = first_y == 11 ? "Size Distribution, m^up-3#"
               : reference   ? "p(u)"
                             : "Size Distribution, m^up-4#";
    }
    if (xcol == kTimeColumn) {
      xmin = std::max(xmin, 0.001);
      // Every time plot names its axes, the radii and number densities
      // with their units too.
      x_text = "TIME, s";
      if (first_y == 4) y_text = "MOLAR PHASE FRACTION";
      if (first_y == 5) y_text = "VOLUME FRACTION";
      if (first_y == 2 || first_y == 3) y_text = "RADIUS, m";
      if (first_y == 6 || first_y == 7) y_text = "NUMBER DENSITY, m-3";
    }
    if (first_y == 2 || first_y == 3) ymin = std::max(ymin, 1e-10);
    if (first_y == 6 || first_y == 7) ymin = std::max(ymin, 1e10);
  }
  std::string path(trim_blanks(name));
  fixpath(path);
  if (!unit_open(unit, path, UnitAccess::write)) {
    st2err(kExportFileMissing, "EXPMAT1", concat({"FILE CANNOT BE OPENED: ", path}));
    return;
  }
  const auto line = [unit](std::string_view text) { unit_write_line(unit, text); };
  const auto point = [&line](double x, double y, bool move) {
    line(move ? concat({value_pair(x, y), " M"}) : value_pair(x, y));
  };
  if (mode != 1) {
    std::string x_type = " XTYPE LINEAR ";
    std::string y_type = " YTYPE LINEAR ";
    if (sizes && first_y == 11) y_type = " YTYPE LOG ";
    if (xcol == kTimeColumn) {
      x_type = " XTYPE LOG ";
      if (first_y != 4 && first_y != 5) y_type = " YTYPE LOG ";
    }
    line("PROLOG 1");
    line(concat({" XSCALE ", scale_number(xmin), scale_number(xmax)}));
    line(concat({" YSCALE ", scale_number(ymin), scale_number(ymax)}));
    line(x_type);
    line(y_type);
    line(" XLENGTH   11.50 ");
    line(" YLENGTH   11.50 ");
    line(concat({" TITLE  ", trim_blanks(title)}));
    line(concat({" XTEXT ", x_text}));
    line(concat({" YTEXT ", y_text}));
    line(" DATASET 1 ");
    if (sizes) {
      line(kBlockLine);
      line(concat({" 0.05 0.92 MN'", trim_blanks(title)}));
      line("BLOCKEND ");
    }
  }
  const bool bars = sizes && nrows >= 1 && table(nrows, kUpperSizeColumn) != 0.0;
  for (i64 i = 0; i < ny; ++i) {
    const i64 y = ycols[i];
    if (mode == 0) {
      line(concat({" COLOR ", std::to_string(kCurveColours[static_cast<std::size_t>(i) % kCurveColours.size()])}));
      line(kBlockLine);
    }
    if (!sizes) {
      for (i64 r = 2; r <= nrows; ++r) point(table(r, xcol), table(r, y), r == 2);
    } else if (!bars) {
      for (i64 r = 1; r <= nrows; ++r) point(table(r, kSizeColumn), table(r, y), r == 1);
    } else {
      for (i64 r = 1; r <= nrows; ++r) {
        point(table(r, kSizeColumn), r == 1 ? 0.0 : table(r - 1, y), mode == 0);
        point(table(r, kSizeColumn), table(r, y), false);
        point(table(r, kUpperSizeColumn), table(r, y), false);
      }
      point(table(nrows, kUpperSizeColumn), 0.0, false);
    }
    if (mode == 0) line("BLOCKEND ");
  }
  if (mode == 1) {
    unit_close(unit);
    return;
  }
  if (reference && (first_y == 15 || first_y == 16)) {
    line(" LINETYPE 2");
    line(" COLOR 2 ");
    line(kBlockLine);
    for (int k = 0; k < kReferencePoints; ++k) {
      const double u = k / 100.0;
      point(u, glsw(u), k == 0);
    }
    line("BLOCKEND ");
    line(" COLOR 1 ");
    line(" LINETYPE 1");
  }
  line(" COLOR 1 ");
  line(" ");
  unit_close(unit);
}

}  // namespace vn
