// CREATE_3D_PLOTFILE: VRML scenes of ternary and quaternary diagrams. The
// diagram lines come from the stored equilibria (through a table symbol
// whose first three values are X, Y and Z), from TAB files, or both; the
// scene is normalised so that every axis runs from 0 to 1, and closes with
// the axes of the scene writer.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "post/post_commands.hpp"
#include "post/post_records.hpp"
#include "post/vrml_plot_file.hpp"
#include "post/vrml_scene.hpp"
#include "rez/data/data.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/console/console.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn {

namespace {

constexpr std::size_t kNameChars = 256;
constexpr std::size_t kTitleChars = 128;
constexpr std::size_t kAxisTextChars = 64;
constexpr std::size_t kMostTabFiles = 10;
constexpr std::size_t kPointText = 25000;
constexpr std::size_t kTabLineChars = 60;
constexpr i64 kStoreList = 3;
constexpr i64 kDigits = 6;
constexpr i64 kPhaseNameWidth = 30;
constexpr i64 kMostEntries = 1'000'000;

void message(std::string_view text) { unit_write_line(output_unit(), concat({" ", text})); }

// The first three numbers of a text read free-form (blanks or commas
// between them); false when there are fewer.
bool three_numbers(std::string_view text, double& x, double& y, double& z) {
  std::string buffer(text);
  const char* at = buffer.c_str();
  std::array<double, 3> v{};
  for (double& d : v) {
    while (*at == ' ' || *at == ',' || *at == '\t') ++at;
    char* end = nullptr;
    d = std::strtod(at, &end);
    if (end == at) return false;
    at = end;
  }
  x = v[0];
  y = v[1];
  z = v[2];
  return true;
}

// The point of a transformed diagram: X', Y', Z' and ",".
void transformed_point(i64 unit, i64 kind, double xmax, double ymax, double zrange, double x,
                       double y, double z) {
  vrml_transform(kind, xmax, ymax, zrange, x, y, z);
  vrml_free(unit, {vrml_real(x), vrml_real(y), vrml_real(z), ","});
}

// The Transform, appearance and point-list opening of one IndexedLineSet.
void line_set_head(i64 unit, i64 kind, double xmax, double ymax, double zmin, double zmax,
                   bool from_file) {
  const double zrange = zmax - zmin;
  if (from_file)
    vrml_free(unit, {"Transform{ rotation 1 0 0 -1.5708 "});
  else
    unit_write_line(unit, "Transform{ rotation 1 0 0 -1.5708 ");
  vrml_free(unit, {"translation 0 ", vrml_real(-zmin / zrange), " 0"});
  vrml_free(unit, {from_file ? "scale " : "scale       ", vrml_real(1.0 / xmax), vrml_real(1.0 / ymax),
                   vrml_real(1.0 / zrange)});
  for (const char* l : {"children [ Shape {", "appearance Appearance {", "material Material {", "diffuseColor 0 0 0",
                        "}", "}"}) {
    if (from_file)
      vrml_free(unit, {l});
    else
      unit_write_line(unit, l);
  }
  if (kind == vrml::kTriangular) {
    if (from_file)
      vrml_free(unit, {"#Note!! x,y-coords are triangular transformed"});
    else
      unit_write_line(unit, "#Note!! x,y-coords are triang transformed");
  } else if (kind == vrml::kTetrahedron) {
    vrml_free(unit, {"#Note!! x,y,z-coords are tetrahedronaly transformed"});
  }
  vrml_free(unit, {"geometry IndexedLineSet {"});
  vrml_free(unit, {"coord Coordinate { point ["});
}

// Closes the point list of a workspace block and draws one polyline
// through its points.
void close_block(i64 unit, i64 points, std::string_view bracket) {
  unit_write_line(unit, " 0.0 0.0 0.0");
  unit_write_line(unit, bracket);
  vrml_free(unit, {"coordIndex [ "});
  for (i64 k = 0; k < points; ++k) vrml_free(unit, {std::to_string(k), ","});
  unit_write_line(unit, " -1 ] } }");
  vrml_free(unit, {"] }"});
}

// The store walk of the workspace lines: the open block and its points.
struct Walk {
  i64 unit, table, kind;
  double xmax, ymax, zmin, zmax;
  Ws w, g;
  bool open = false;
  i64 points = 0;
};

// Writes the lines of the store workspace as it stands; false when an
// equilibrium could not be loaded (error left set).
bool walk_store(Walk& k, Ws store) {
  // By hand: one count of steps bounds both walks, and a line's step is
  // counted after the walk along its points, past the `continue` below.
  i64 guard = 0;
  for (i64 r = store[storeh::kFirstRegion]; r > 0 && guard < kMostEntries; r = rword(store, r, region::kNext), ++guard) {
    if (rword(store, r, region::kSuspended) == 1) continue;
    bool start = !k.open || rword(store, r, region::kContinuation) != 1;
    for (i64 p = rword(store, r, region::kFirstPoint); p > 0 && guard < kMostEntries;
         p = rword(store, p, stored::kNext), ++guard) {
      qcvarb.self_reference = -1;
      gsqc.phase = 0;
      qsload(p, store, k.w, k.g);
      if (error_pending()) {
        qcvarb.self_reference = 0;
        return false;
      }
      if (start) {
        if (k.open) close_block(k.unit, k.points, "  ] }");
        k.open = true;
        k.points = 0;
        start = false;
        unit_write_line(k.unit, "");
        unit_write_line(k.unit, "#Phase Region for:");
        const i64 eq = iqpreq(k.w);
        for (const i64 loc : chain(k.w, eq > 0 ? k.w[eq + eqw::kPhases] : 0)) {
          if (k.w[loc + zpw::kStatus] <= 0) continue;
          std::string name(kPhaseNameWidth, ' ');
          i64 pos = 1;
          qphasw(k.w[loc + zpw::kPhase], k.w[loc + zpw::kSet], name, pos, k.w, k.g);
          unit_write_line(k.unit, concat({" #", trim_blanks(name)}));
        }
        reserr();
        i64 count = 0;
        q3dthed(k.unit, k.table, 0, count, kDigits, k.kind, k.xmax, k.ymax, k.zmax - k.zmin, k.w, k.g);
        line_set_head(k.unit, k.kind, k.xmax, k.ymax, k.zmin, k.zmax, false);
      }
      i64 count = 0;
      if (!error_pending()) q3dthed(k.unit, k.table, 1, count, kDigits, k.kind, k.xmax, k.ymax, k.zmax - k.zmin, k.w, k.g);
      ++k.points;
      qcvarb.self_reference = 0;
      if (error_pending()) {
        // Reported once; the walk goes on with the next stored line.
        i64 code = 0;
        sg1err(code);
        reserr();
        break;
      }
    }
  }
  return true;
}

}  // namespace

void q3dwrl1(i64 unit) {
  for (const char* l : {"#VRML V2.0 utf8", " ", "#Visalisation of", "#ternary and quarternary phase diagrams by",
                        "#the DIRI post-processor of VN: each axis of the scene runs",
                        "#from 0 to 1, Z upwards", " ", "Viewpoint { position 0 2.50 2.50 ",
                        "orientation -0.94 -0.34 -0.09 0.57 }", "Background{ skyColor [1 1 1]}", " "})
    unit_write_line(unit, l);
}

void q3dthed(i64 unit, i64 table, i64 mode, i64& count, i64 digits, i64 kind, double xmax,
             double ymax, double zrange, Ws w, Ws g) {
  count = 0;
  i64 warning = 0;
  qteval(warning, w, g);
  if (error_pending()) return;
  static std::string text;
  text.assign(kPointText, ' ');
  i64 pos = 1;
  const i64 symbol = std::abs(table);
  const i64 f = w[symbol + syw::kFunction];
  for (const i64 a : chain(w, f > 0 ? w[f + fnw::kArguments] : 0)) {
    const i64 code = w[a + fnw::kCode];
    if (code != 0) {
      qwastv(text, pos, count, 1, mode == 0 ? 0 : digits, w[a + fnw::kDenominator], code,
             w.at(a + fnw::kIndices), w, g);
      if (error_pending()) return;
      continue;
    }
    const i64 s = w[a + fnw::kIndices];
    ++count;
    if (mode != 0) {
      qeval(s, w, g);
      if (error_pending()) return;
      qwvalu(text, pos, digits, loadr(s + syw::kValue, w));
      continue;
    }
    write_at_most(text, pos, "#col-");
    qintew(count, text, pos);
    qdelmw(qdel::kEquals, text, pos);
    qconsw(s, text, pos, w);
    qdelmw(-qdel::kComma, text, pos);
  }
  std::replace(text.begin(), text.end(), '@', ' ');
  const std::string_view trimmed = trim_blanks(text);
  if (mode == 0) {
    unit_write_line(unit, concat({"#", trimmed}));
    qtbos.head_columns = count;
    return;
  }
  if (kind == vrml::kSquare) {
    unit_write_line(unit, concat({trimmed, ","}));
  } else if (kind == vrml::kTriangular || kind == vrml::kTetrahedron) {
    double x = 0, y = 0, z = 0;
    if (three_numbers(trimmed, x, y, z))
      transformed_point(unit, kind, xmax, ymax, zrange, x, y, z);
    else
      message(concat({"Not three numbers: ", trimmed}));
  }
  if (count != qtbos.head_columns)
    message(concat({"Trouble ", std::to_string(count), " ", std::to_string(qtbos.head_columns)}));
}

void q3dtabw(i64 unit, i64 table, i64 kind, double /*xmin*/, double xmax, double /*ymin*/,
             double ymax, double zmin, double zmax, Ws w, Ws g, Ws store) {
  Walk k{unit, table, kind, xmax, ymax, zmin, zmax, w, g};
  bool walked = false;
  if (istfil.in_use != 0) {
    const i64 file = istfil.unit;
    fsopen(file, trim_blanks(sstfil.current), istfil.file_type);
    if (error_pending()) {
      reserr();
    } else {
      walked = true;
      i64 mode = 0;
      for (i64 guard = 0; guard < kMostEntries; ++guard) {
        i64 entry = 0, flag = 0;
        fsread(file, kStoreList, mode, entry, flag, store[freelist::kWorkspaceSize], store);
        if (error_pending() || mode == -1) break;
        if (flag != 0) continue;
        if (!walk_store(k, store)) break;
      }
      if (unit_is_open(file)) unit_close(file);
    }
  }
  if (!walked) walk_store(k, store);
  if (k.open) {
    KeepPendingError keep;
    close_block(unit, k.points, "        ] }");
  }
}

void q3drtf(i64 unit, std::string_view name, i64 kind, double* scratch, i64 room, double /*xmin*/,
            double xmax, double /*ymin*/, double ymax, double zmin, double zmax) {
  const i64 in = next_file_unit();
  if (!unit_open(in, std::string(name), UnitAccess::read)) {
    message(concat({"Cannot open ", name, ", it is left out"}));
    return;
  }
  message(concat({"Processing ", name}));
  auto read_line = [&](std::string& line) {
    if (!unit_read_line(in, line)) return false;
    if (line.size() > kTabLineChars) line.resize(kTabLineChars);
    return true;
  };
  // First pass: the ranges of the file's data lines.
  std::array<double, 3> lo{}, hi{};
  bool any = false;
  {
    std::string line;
    bool inside = false;
    while (read_line(line)) {
      if (!inside) {
        inside = line.starts_with(" col-1");
        continue;
      }
      if (trim_blanks(line).empty()) {
        inside = false;
        continue;
      }
      double x = 0, y = 0, z = 0;
      if (!three_numbers(line, x, y, z)) continue;
      const std::array<double, 3> v{x, y, z};
      for (std::size_t i = 0; i < 3; ++i) {
        lo[i] = any ? std::min(lo[i], v[i]) : v[i];
        hi[i] = any ? std::max(hi[i], v[i]) : v[i];
      }
      any = true;
    }
  }
  unit_rewind(in);
  message(concat({vrml_real(lo[0]), "<X<", vrml_real(hi[0])}));
  message(concat({vrml_real(lo[1]), "<Y<", vrml_real(hi[1])}));
  message(concat({vrml_real(lo[2]), "<Z<", vrml_real(hi[2])}));
  unit_write_line(unit, concat({" #@@START Phase diagram lines from ", trim_blanks(name)}));
  line_set_head(unit, kind, xmax, ymax, zmin, zmax, true);
  // Second pass: the points, with the index list of their polylines.
  i64 entries = 0, index = 0;
  bool full = false;
  std::string line;
  bool inside = false;
  while (!full && read_line(line)) {
    if (!inside) {
      inside = line.starts_with(" col-1");
      continue;
    }
    double x = 0, y = 0, z = 0;
    const bool blank = trim_blanks(line).empty();
    if (!blank && !three_numbers(line, x, y, z)) {
      message(concat({"Not three numbers, line left out: ", trim_blanks(line)}));
      continue;
    }
    if (entries >= room) {
      message(concat({"More than ", std::to_string(room), " lines in ", trim_blanks(name), ", the rest is left out"}));
      full = true;
      break;
    }
    if (blank) {
      scratch[entries++] = -1.0;
      inside = false;
      continue;
    }
    if (kind == vrml::kSquare)
      vrml_free(unit, {concat({trim_blanks(line), ","})});
    else
      transformed_point(unit, kind, xmax, ymax, zmax - zmin, x, y, z);
    scratch[entries++] = static_cast<double>(index++);
  }
  unit_close(in);
  vrml_free(unit, {"0.0 0.0 0.0"});
  unit_write_line(unit, "      ] }");
  vrml_free(unit, {"coordIndex [ "});
  for (i64 k = 0; k < entries; ++k) vrml_free(unit, {std::to_string(static_cast<i64>(scratch[k])), ","});
  vrml_free(unit, {"-1 ] } }"});
  vrml_free(unit, {"] }"});
  vrml_free(unit, {"#@@END of Phase diagram lines"});
}

void q3dwrl(std::string& line, i64& pos, Ws post, Ws rova3, Ws store, Ws rez, double* scratch,
            i64 room) {
  static std::string source, output, title;
  static std::array<std::string, kMostTabFiles> tab_names;
  static std::array<std::string, 3> texts;

  source.assign(8, ' ');
  gparcd("Use current WORKSPACE (WS), TAB files or BOTH: ", line, pos, 1, source, "WS", filhlp);
  if (error_pending()) return;
  capson(source);
  const std::string answer(trim_blanks(source));
  const bool workspace = answer == "WS" || answer == "BOTH";
  const bool tab_files = answer != "WS";

  i64 table = 0;
  if (workspace) {
    message("The table must contain values for X,Y and Z axis");
    qwcofu(output_unit(), rova3, rez);
    std::string name(kNameChars, ' ');
    gparc("Table Name: ", line, pos, 1, name, "", filhlp);
    if (error_pending()) return;
    capson(name);
    table = iqcons(trim_blanks(name), rova3);
    if (table >= 0) {
      // Not a table: enter one from the command line, "NAME=columns" or
      // the columns of a table XYT asked for.
      std::string lookup = "XYT";
      const std::size_t equals = line.find('=');
      std::string entry;
      std::size_t start = 0;
      if (equals != std::string::npos) {
        std::size_t b = line.find_last_of(" ,", equals);
        start = b == std::string::npos ? 0 : b + 1;
        lookup = to_upper(trim_blanks(line.substr(start, equals - start)));
        // The name question of ENTER_SYMBOL reads up to the "=" itself.
        entry = concat({"TABLE ", line.substr(start)});
      } else {
        entry = " TABLE XYT ";
      }
      i64 at = 0;
      qbensy(entry, at, 1, rova3, rez);
      if (equals != std::string::npos) pos = static_cast<i64>(start) + std::max<i64>(0, at - 6);
      reserr();
      table = lookup.empty() ? 0 : iqcons(lookup, rova3);
      if (table >= 0) {
        st2err(3000, "Q3DWRL", "NO SUCH TABLE ENTERED");
        return;
      }
    }
  }

  const bool from_macro = !chkdvt();
  std::size_t files = 0;
  if (tab_files) {
    for (;;) {
      std::string name(kNameChars, ' ');
      if (from_macro)
        gparcd("Give TAB filename: ", line, pos, 1, name, "Cancel_to_finish", filhlp);
      else
        gparfd("Give TAB filename: ", line, pos, 1, name, "Cancel_to_finish", "TAB", 0, filhlp);
      if (error_pending()) {
        reserr();
        break;
      }
      const std::string typed(trim_blanks(name));
      if (typed.empty() || typed.starts_with("Cancel_to")) break;
      if (files == kMostTabFiles) {
        message(concat({"At most ", std::to_string(kMostTabFiles), " TAB files; ", typed, " and the rest are left out"}));
        break;
      }
      tab_names[files++] = typed;
    }
    if (files == 0 && answer == "TAB") return;
  }

  output.assign(kNameChars, ' ');
  if (from_macro)
    gparcd("Output file: ", line, pos, 1, output, "3Dplot", filhlp);
  else
    gparwd("Output file: ", line, pos, 1, output, "3Dplot", "wrl", 0, filhlp);
  if (error_pending()) return;
  const std::string out_name(trim_blanks(output));

  const i64 pr = post[psth::kPlotRecord];
  const std::array<i64, 3> axes{post[psth::kXAxis], post[psth::kYAxis], post[psth::kZAxis]};
  auto manual = [&](i64 axis) { return axis > 0 && (post[axis + paw::kScalingAuto] & 1) == 0; };
  const i64 type = pr > 0 ? post[pr + plw::kDiagramType] : 0;
  const i64 kind = type == 3 ? vrml::kTriangular : type == 4 ? vrml::kTetrahedron : vrml::kSquare;
  const i64 raster = pr > 0 && post[pr + plw::kRaster] == 1 ? 1 : 0;

  const double xmin = 0.0, ymin = 0.0;
  double xmax = manual(axes[0]) ? loadr(axes[0] + paw::kMax, post) : 1.0;
  double ymax = manual(axes[1]) ? loadr(axes[1] + paw::kMax, post) : 1.0;
  gparrd("X-AXIS SCALING FROM 0.0 TO XMAX", line, pos, xmax, xmax, filhlp);
  if (error_pending()) return;
  gparrd("Y-AXIS SCALING FROM 0.0 TO YMAX", line, pos, ymax, ymax, filhlp);
  if (error_pending()) return;
  double zmin = 0.0;
  if (kind == vrml::kTetrahedron) {
    message("TETRAHEDRON DIAGRAM, ZMIN SET 0.0");
  } else {
    zmin = manual(axes[2]) ? loadr(axes[2] + paw::kMin, post) : 0.0;
    gparrd("Z-AXIS SCALING, GIVE ZMIN", line, pos, zmin, zmin, filhlp);
    if (error_pending()) return;
  }
  double zmax = manual(axes[2]) ? loadr(axes[2] + paw::kMax, post) : 2000.0;
  gparrd("Z-AXIS SCALING, GIVE ZMAX", line, pos, zmax, zmax, filhlp);
  if (error_pending()) return;
  if (kind != vrml::kSquare && xmax != ymax) {
    xmax = ymax = std::max(xmax, ymax);
    message(kind == vrml::kTriangular ? "TRIANGULAR DIAGRAM, XMAX AND YMAX SET EQUAL"
                                      : "TETRAHEDRON DIAGRAM, XMAX AND YMAX SET EQUAL");
  }
  // Every coordinate is divided by these ranges.
  if (xmax == xmin || ymax == ymin || zmax == zmin) {
    st2err(3001, "Q3DWRL", "AXIS LIMITS MUST DIFFER");
    return;
  }

  // Words never written read as NUL characters: blanks in the scene.
  auto printable = [](std::string text) {
    for (char& c : text)
      if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return text;
  };
  title = pr > 0 ? fixed_width(loadc(static_cast<i64>(kTitleChars), post.at(pr + plw::kTitle)), kTitleChars)
                 : std::string(kTitleChars, ' ');
  for (std::size_t a = 0; a < 3; ++a) {
    const i64 r = axes[a];
    if (r <= 0) {
      texts[a].assign(kAxisTextChars, ' ');
      continue;
    }
    const bool own = post[r + paw::kInUse] == 1 && post[r + paw::kTextAuto] == 0;
    texts[a] = printable(fixed_width(loadc(static_cast<i64>(kAxisTextChars), post.at(r + (own ? paw::kText : paw::kVariableText))),
                           kAxisTextChars));
  }
  title = printable(title);

  const bool screen = to_upper(out_name).starts_with("SCREEN");
  const i64 kept_unit = sgteio.list();
  i64 unit = output_unit();
  if (!screen) {
    unit = next_file_unit();
    mlopen(unit, out_name, "", 0, 0, 0);
    if (error_pending()) return;
    sgteio.list() = unit + 1;
  }
  q3dwrl1(unit);
  i64 walk_code = 0;
  std::string walk_name(6, ' '), walk_message(512, ' ');
  if (workspace) {
    q3dtabw(unit, table, kind, xmin, xmax, ymin, ymax, zmin, zmax, rova3, rez, store);
    // Kept for the monitor; the TAB files and the axes are still written.
    if (sg3err(walk_code, walk_name, walk_message)) reserr();
  }
  if (tab_files) {
    message("It is possible to combine files by:");
    message("Copy Ter.tab+Bin1.tab+Bin2.tab+Bin3.tab Tmp.tab");
    for (std::size_t f = 0; f < files; ++f)
      q3drtf(unit, tab_names[f], kind, scratch, room, xmin, xmax, ymin, ymax, zmin, zmax);
  }
  q3dwrl2(unit, kind, raster, texts[0], texts[1], texts[2], title, xmin, xmax, ymin, ymax, zmin, zmax);
  unit_flush(unit);
  if (!screen) {
    unit_close(unit);
    sgteio.list() = kept_unit;
  }
  if (walk_code != 0 && !error_pending()) st2err(walk_code, trim_blanks(walk_name), trim_blanks(walk_message));
}

}  // namespace vn
