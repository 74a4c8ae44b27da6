// The closing section of a CREATE_3D_PLOTFILE scene: cylinder axes with
// arrows, value labels and axis titles, tic rows (square and triangular
// diagrams) or six star-ticked edges (tetrahedra), a dated title, the plot
// title and a small logo. The scene is the unit cube: X along +x, the
// diagram's Y along -z, Z upwards.
#include "post/vrml_scene.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "support/error_state.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

constexpr std::size_t kAxisTextChars = 64;
constexpr std::size_t kTitleChars = 128;

std::string f7(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%7.*f", decimals, value);
  return buffer;
}
std::string i3(i64 value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%3lld", static_cast<long long>(value));
  return buffer;
}

// "rx ry rz angle" as I3, blank, ..., F7.4.
std::string rotation_text(i64 rx, i64 ry, i64 rz, double angle) {
  return concat({i3(rx), " ", i3(ry), " ", i3(rz), " ", f7(angle, 4)});
}
// "tx  ty  tz  " as F7.4, two blanks after each.
std::string translation_text(double tx, double ty, double tz) {
  return concat({f7(tx, 4), "  ", f7(ty, 4), "  ", f7(tz, 4), "  "});
}

// The text padded or cut to `width`, a blank one replaced by `blank`.
std::string text_or(std::string_view text, std::size_t width, std::string_view blank) {
  if (trim_blanks(text).empty()) return fixed_width(blank, width);
  return fixed_width(text, width);
}

// Body of the cylinder axis with its arrow and four tics, coloured by the
// prototype's fields.
void axis_shapes(i64 unit, std::string_view tic_colour) {
  vrml_free(unit, {"Transform { translation 0 0.45 0"});
  vrml_free(unit, {"children [ Shape { appearance Appearance { material Material { diffuseColor IS axColor } }"});
  vrml_free(unit, {"geometry Cylinder { radius 0.005 height 0.9 } } ] }"});
  vrml_free(unit, {"Transform { translation 0 0.95 0"});
  vrml_free(unit, {"children [ Shape { appearance Appearance { material Material { diffuseColor IS axColor } }"});
  vrml_free(unit, {"geometry Cone { height 0.1 bottomRadius 0.01 } } ] }"});
  vrml_free(unit, {"Transform { translation 0 0.20 0"});
  vrml_free(unit, {concat({"children [ DEF Tic Shape { appearance Appearance { material Material { diffuseColor IS ",
                           tic_colour, " } }"})});
  vrml_free(unit, {"geometry Cylinder { height 0.005 radius 0.020 } } ] }"});
  for (const char* y : {"0.40", "0.60", "0.80"})
    vrml_free(unit, {concat({"Transform { translation 0 ", y, " 0 children [ USE Tic ] }"})});
  vrml_free(unit, {"] # End of root Transforms children"});
  vrml_free(unit, {"} # End of root Transform"});
  vrml_free(unit, {"} # End of prototype"});
  vrml_free(unit, {});
}

// The five lines that open a coloured text shape.
void text_shape_head(i64 unit, std::string_view colour, bool free) {
  for (const std::string& l : {std::string("children [Shape {"), std::string("appearance Appearance {"),
                               std::string("material Material {"), concat({"diffuseColor ", colour}),
                               std::string("} }"), std::string("geometry Text {")}) {
    if (free)
      vrml_free(unit, {l});
    else
      unit_write_line(unit, l);
  }
}

// The date and time of the title text: yyyy.mm.dd:hh.mm.
std::string stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d.%02d.%02d:%02d.%02d", parts.tm_year + 1900, parts.tm_mon + 1,
                parts.tm_mday, parts.tm_hour, parts.tm_min);
  return buffer;
}

bool limits_differ(double min, double max) { return max != min && std::isfinite(max - min); }

void refuse_equal_limits() { st2err(3001, "Q3DWRL", "AXIS LIMITS MUST DIFFER"); }

}  // namespace

std::string vrml_real(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15G", value);
  std::string text = buffer;
  return text == "-0" ? "0" : text;
}

void vrml_free(i64 unit, std::initializer_list<std::string_view> items) {
  std::string line = " ";
  bool first = true;
  for (std::string_view item : items) {
    if (!first) line += ' ';
    line += item;
    first = false;
  }
  unit_write_line(unit, line);
}

std::string vrml_quoted(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

void vrml_transform(i64 kind, double xmax, double ymax, double zrange, double& x, double& y,
                    double& z) {
  if (kind == vrml::kTriangular) {
    x = x + y * vrml::kSin30;
    y = y * vrml::kCos30;
  } else if (kind == vrml::kTetrahedron) {
    const double x1 = x + y * vrml::kCos60 + z * xmax * vrml::kEdgeCosCos30 / zrange;
    const double y1 = y * vrml::kSin60 + z * ymax * vrml::kEdgeCosSin30 / zrange;
    x = x1;
    y = y1;
    z = z * vrml::kEdgeSin;
  }
}

void axis3d(i64 unit, i64 variant, double tx, double ty, double tz, i64 rx, i64 ry, i64 rz,
            double angle) {
  if (variant == 1) {
    vrml_free(unit, {"PROTO AXIS ["});
    vrml_free(unit, {"field SFColor axColor 1 1 0"});
    vrml_free(unit, {"field SFColor ticColor 0 1 0 ]"});
    vrml_free(unit, {"{"});
    vrml_free(unit, {"Transform {"});
    vrml_free(unit, {"children ["});
    axis_shapes(unit, "ticColor");
  }
  vrml_free(unit, {"Transform {"});
  vrml_free(unit, {"rotation", rotation_text(rx, ry, rz, angle)});
  vrml_free(unit, {"translation", translation_text(tx, ty, tz)});
  if (variant == 1010 || variant == 1020) {
    vrml_free(unit, {"children [ Transform { rotation 0 0 1", vrml_real(variant == 1010 ? -vrml::k5Pi6 : vrml::k5Pi6)});
    vrml_free(unit, {"children [ AXIS {} ] } ] }"});
  } else {
    vrml_free(unit, {"children [ AXIS {} ] }"});
  }
}

void tal2txt3d(i64 unit, double x, double y, double z, double value, double text_angle) {
  vrml_free(unit, {"Transform {"});
  vrml_free(unit, {"rotation 0 1 0", f7(text_angle, 4)});
  vrml_free(unit, {"translation", translation_text(x, y, z)});
  text_shape_head(unit, "0 0 1", true);
  const double size = std::abs(value);
  int decimals = -1;
  if (size < 10)
    decimals = 4;
  else if (size < 100)
    decimals = 3;
  else if (size < 1000)
    decimals = 2;
  else if (size < 10000)
    decimals = 1;
  if (decimals > 0) vrml_free(unit, {concat({"string \"", f7(value, decimals), "\""})});
  vrml_free(unit, {"fontStyle FontStyle {"});
  vrml_free(unit, {"size 0.1"});
  vrml_free(unit, {"justify \"LEFT\" } } } ] }"});
}

void label3d(i64 unit, double tx, double ty, double tz, i64 rx, i64 ry, i64 rz, double angle,
             std::string_view text, double min, double max, double text_angle, i64 inner) {
  if (!limits_differ(min, max)) {
    refuse_equal_limits();
    return;
  }
  vrml_free(unit, {"Transform {"});
  vrml_free(unit, {"rotation", rotation_text(rx, ry, rz, angle)});
  vrml_free(unit, {"translation", translation_text(tx, ty, tz)});
  if (inner == 1) vrml_free(unit, {"children [ Transform { rotation 0 0 1", vrml_real(-vrml::kPi6)});
  vrml_free(unit, {"children ["});
  const double range = max - min;
  const i64 n = static_cast<i64>((range + 0.0001) / (range * 0.2));
  double position = 0.0;
  for (i64 k = 0; k <= n && k <= 1000; ++k) {
    tal2txt3d(unit, 0.0, position, 0.0, min + static_cast<double>(k) * range * 0.2, text_angle);
    position += 0.2;
  }
  vrml_free(unit, {"Transform {"});
  vrml_free(unit, {"rotation 0 1 0", f7(text_angle, 4)});
  vrml_free(unit, {"translation", translation_text(0.0, position, 0.0)});
  text_shape_head(unit, "0 0 1", true);
  vrml_free(unit, {concat({"string \"", vrml_quoted(fixed_width(text, kAxisTextChars)), "\""})});
  vrml_free(unit, {"fontStyle FontStyle {"});
  vrml_free(unit, {"size 0.1"});
  vrml_free(unit, {"justify \"LEFT\" } } } ] }"});
  vrml_free(unit, {"] }"});
  if (inner == 1) vrml_free(unit, {"] }"});
}

void q3dwtic(i64 unit, std::string_view major, i64 mode, std::string_view rotation1,
             std::string_view rotation2) {
  for (i64 k = 0; k <= 9; ++k) {
    const double p = static_cast<double>(k) / 10.0;
    vrml_free(unit, {major, "{xyz 0 0", vrml_real(p), " rota ", rotation1, "}"});
    for (int j = 1; j <= 4; ++j)
      vrml_free(unit, {"ticl2 {xyz 0 0", vrml_real(p + 0.02 * j), " rota ", rotation1, "}"});
    for (int j = 0; j <= 4; ++j) {
      const std::string_view name = j == 0 ? major : std::string_view("ticl2");
      const std::string at = vrml_real(p + 0.02 * j);
      if (mode == 3)
        vrml_free(unit, {name, "{xyz 0 0", at, " rota ", rotation2, "}"});
      else
        vrml_free(unit, {name, "{xyz 0", at, " 0 rota ", rotation2, "}"});
    }
  }
  vrml_free(unit, {"]}"});
}

void qd3tmrk(i64 unit, i64 raster, i64 kind) {
  const bool triangle = kind == vrml::kTriangular;
  const bool short_tics = triangle && raster != 1;
  struct Proto {
    const char* name;
    const char* points;
    const char* indices;
  };
  const std::array<Proto, 3> protos{{
      {"ticlf", "point [ 0 0 0, 0 1 0 ] }", "coordIndex [ 0 1 -1] }}}}"},
      {"ticl1", short_tics ? "point [ 0 0 0, 0 .035 0 ] }" : "point [ 0 0 0, 0 .05 0, 0 0.95 0, 0 1 0 ] }",
       short_tics ? "coordIndex [ 0 1 -1 ] }}}}" : "coordIndex [ 0 1 -1 2 3 -1] }}}}"},
      {"ticl2", short_tics ? "point [ 0 0 0, 0 .015 0 ] }" : "point [ 0 0 0, 0 .02 0, 0 0.98 0, 0 1 0 ] }",
       short_tics ? "coordIndex [ 0 1 -1 ] }}}}" : "coordIndex [ 0 1 -1 2 3 -1] }}}}"},
  }};
  for (const Proto& p : protos) {
    vrml_free(unit, {concat({"PROTO ", p.name, " ["})});
    for (const char* l : {"field SFVec3f    xyz  0 0 0", "field SFRotation rota 0 0 0 -1.5708 ]", "{",
                          "Transform     {", "rotation IS rota", "translation IS xyz", "children ",
                          "Shape {appearance DEF BLUELINE Appearance {", "material Material {",
                          "emissiveColor 0 0 1 diffuseColor 0 0 1 }", "}",
                          "geometry IndexedLineSet { coord Coordinate {"})
      vrml_free(unit, {l});
    vrml_free(unit, {p.points});
    vrml_free(unit, {p.indices});
  }
  if (triangle && raster == 1) {
    for (const char* l : {"Transform {", "children [ Shape {", "appearance Appearance {", "material Material {",
                          "emissiveColor 0 0 1 diffuseColor 0 0 1 }}",
                          "geometry IndexedLineSet {coord Coordinate {", "point ["})
      vrml_free(unit, {l});
    auto segment = [&](double x1, double z1, double x2, double z2) {
      vrml_free(unit, {vrml_real(x1), "0", concat({vrml_real(z1), ","}), vrml_real(x2), "0",
                       concat({vrml_real(z2), ","})});
    };
    for (int i = 1; i <= 9; ++i) {
      const double t = i / 10.0;
      segment(t, 0.0, vrml::kSin30 * t, -vrml::kCos30 * t);
    }
    for (int i = 1; i <= 9; ++i) {
      const double t = i / 10.0;
      segment(t, 0.0, t - vrml::kSin30 * (t - 1.0), vrml::kCos30 * (t - 1.0));
    }
    for (int i = 1; i <= 9; ++i) {
      const double t = i / 10.0;
      segment(vrml::kSin30 * t, -vrml::kCos30 * t, vrml::kSin30 * t + 1.0 - t, -vrml::kCos30 * t);
    }
    vrml_free(unit, {"]}"});
    vrml_free(unit, {"coordIndex ["});
    std::string row;
    for (int s = 0; s < 27; ++s) {
      row += concat({row.empty() ? "" : " ", std::to_string(2 * s), " ", std::to_string(2 * s + 1), " -1"});
      if (s % 5 == 4 || s == 26) {
        vrml_free(unit, {row});
        row.clear();
      }
    }
    vrml_free(unit, {"] } }]}"});
  }
  const std::string_view major = raster == 1 ? "ticlf" : "ticl1";
  const std::string_view flat1 = "0 0 0 0", flat2 = "1 0 0 -1.5708";
  auto row = [&](std::initializer_list<std::string> head, i64 mode, std::string_view r1, std::string_view r2) {
    for (const std::string& l : head) vrml_free(unit, {l});
    vrml_free(unit, {"children ["});
    q3dwtic(unit, major, mode, r1, r2);
  };
  const std::string corner = concat({"Transform {translation ", vrml_real(vrml::kSin30), " 0 ", vrml_real(-vrml::kCos30)});
  const std::string top = concat({"Transform {translation ", vrml_real(vrml::kSin30), " 1 ", vrml_real(-vrml::kCos30)});
  const std::string turn_down = concat({"rotation 0 1 0 ", vrml_real(-vrml::k5Pi6)});
  const std::string turn_up = concat({"rotation 0 1 0 ", vrml_real(vrml::k5Pi6)});
  if (triangle) {
    if (raster != 1) {
      row({corner, turn_down}, 3, "0.2402 -0.2402 -0.9406 1.632", "-0.2402  0.2402 -0.9406 1.632");
      row({corner, turn_up}, 3, "0.2402  0.2402 0.9406 1.632", "-0.2402 -0.2402 0.9406 1.632");
      row({"Transform { rotation 0 1 0  -1.5708"}, 3, "0.2402  0.2402 0.9406 1.632", "-0.2402 -0.2402 0.9406 1.632");
    }
    row({corner, turn_up}, 1, flat1, flat2);
    row({top, "rotation 0.9659 0 0.2588 3.1416"}, 1, flat1, flat2);
    row({corner, turn_down}, 1, flat1, flat2);
    row({top, "rotation -0.9659 0 0.2588 3.1416"}, 1, flat1, flat2);
    if (raster != 1) {
      row({"Transform { rotation 0 1 0  -1.5708"}, 1, flat1, flat2);
      row({"Transform { translation 1 1 0", "rotation 0.7071 0 0.7071 3.1416"}, 1, flat1, flat2);
    }
    return;
  }
  row({"Transform { rotation 0 0 1 -1.5708"}, 1, flat1, flat2);
  row({"Transform { translation 1 0 0"}, 1, flat1, flat2);
  row({"Transform{rotation 0 1 0 -1.5708 translation 0 0 -1"}, 1, flat1, flat2);
  if (raster != 1) {
    row({"Transform { rotation 0 1 0  -1.5708"}, 1, flat1, flat2);
    row({"Transform { translation 1 1 0", "rotation 0.7071 0 0.7071 3.1416"}, 1, flat1, flat2);
    row({"Transform { translation 0 1 -1", "rotation 1 0 0 3.1416"}, 1, flat1, flat2);
  }
}

void ticproto(i64 unit, std::string_view name, double length) {
  const std::string line = concat({name, "LINE"});
  vrml_free(unit, {concat({"PROTO ", name, " [ field SFColor bTicColor 0 0 1 ]"})});
  vrml_free(unit, {"{"});
  vrml_free(unit, {"Transform { children ["});
  vrml_free(unit, {"Transform { rotation 0 0 1 -0.5235988 children ["});
  vrml_free(unit, {concat({"DEF ", line, " Shape { appearance Appearance { material Material {"})});
  vrml_free(unit, {"emissiveColor IS bTicColor diffuseColor IS bTicColor } }"});
  vrml_free(unit, {"geometry IndexedLineSet { coord Coordinate { point [ 0 0 0,", vrml_real(length), "0 0 ] }"});
  vrml_free(unit, {"coordIndex [ 0 1 -1 ] } } ] }"});
  vrml_free(unit, {concat({"Transform { rotation 0 0 1 0.5235988 children [ USE ", line, " ] }"})});
  vrml_free(unit, {"Transform { rotation 0 1 0 1.230959 children ["});
  vrml_free(unit, {concat({"Transform { rotation 0 0 1 -0.5235988 children [ USE ", line, " ] }"})});
  vrml_free(unit, {concat({"Transform { rotation 0 0 1 0.5235988 children [ USE ", line, " ] }"})});
  vrml_free(unit, {"] }"});
  vrml_free(unit, {"] }"});
  vrml_free(unit, {"}"});
}

void shapeaxis(i64 unit) {
  vrml_free(unit, {"####################################"});
  vrml_free(unit, {"##shaping axis (arrow with ticmarks)"});
  vrml_free(unit, {"####################################"});
  vrml_free(unit, {});
  ticproto(unit, "SMALLTIC", 0.015);
  ticproto(unit, "BIGTIC", 0.03);
  for (const char* l : {"PROTO AXIS [", "field SFColor  axColor 1 1 0", "field SFColor gTicColor 0 1 0 ]", "{",
                        "    Transform {", "            children ["})
    vrml_free(unit, {l});
  auto tic = [&](double y, std::string_view name) {
    vrml_free(unit, {"Transform {"});
    vrml_free(unit, {"    translation 0 ", vrml_real(y), " 0"});
    vrml_free(unit, {concat({"    children [ ", name, " {} ]"})});
    vrml_free(unit, {"}"});
  };
  for (int k = 1; k <= 49; ++k) tic(0.02 * k, "SMALLTIC");
  for (int k = 1; k <= 9; ++k) tic(0.1 * k, "BIGTIC");
  axis_shapes(unit, "gTicColor");
}

void placeaxis(i64 unit) {
  vrml_free(unit, {"##############"});
  vrml_free(unit, {"##placing axis"});
  vrml_free(unit, {"##############"});
  // Each edge: its comment and the lines of its transforms, outermost first.
  struct Edge {
    const char* comment;
    std::initializer_list<std::initializer_list<const char*>> transforms;
  };
  const std::array<Edge, 6> edges{{
      {"#origo - top",
       {{"rotation    0 0 1 -.61548"}, {"rotation -.57735 .81650 0 .5236     "}, {"            rotation 0 1 0 -0.6154797065"}}},
      {"# 1,0,0 - top",
       {{"translation 1 0 0", "rotation    0 0 1 .61548"}, {"rotation    .57735 .81650 0 -.5236"},
        {"            rotation 0 1 0 2.526112947"}}},
      {"#far away - top", {{"translation .5 0 -.86603", "rotation    1 0 0 .61548"}, {"rotation 0 1 0 -2.186276033"}}},
      {"#origo - 1,0,0", {{"rotation   0   0   1 -1.5708", "translation  0.0000   0.0000   0.0000"}, {"rotation 0 1 0 1.5707963"}}},
      {"#origo - far away",
       {{"rotation   1   0   0  1.5708", "translation  0.0000   0.0000   0.0000"}, {"rotation 0 0 1   -2.61799    "},
        {"            rotation 0 1 0 1.910633241"}}},
      {"#1,0,0 - far away",
       {{"rotation   1   0   0  1.5708", "translation  1.0000   0.0000   0.0000"}, {"rotation 0 0 1    2.61799    "},
        {"            rotation 0 0 0 0.0"}}},
  }};
  for (const Edge& e : edges) {
    vrml_free(unit, {});
    vrml_free(unit, {e.comment});
    std::size_t depth = 0;
    for (const auto& transform : e.transforms) {
      if (depth > 0) vrml_free(unit, {"children ["});
      vrml_free(unit, {"Transform {"});
      for (const char* l : transform) vrml_free(unit, {l});
      ++depth;
    }
    vrml_free(unit, {"children [AXIS {}]"});
    for (std::size_t k = 0; k < depth; ++k) {
      vrml_free(unit, {"}"});
      if (k + 1 < depth) vrml_free(unit, {"]"});
    }
  }
}

void axistext(i64 unit, i64 k, std::string_view text) {
  const std::string in28(28, ' '), in20(20, ' ');
  vrml_free(unit, {"    Transform {"});
  vrml_free(unit, {"            translation 0.0", vrml_real(static_cast<double>(k) / 5.0), "0.0"});
  vrml_free(unit, {"            children ["});
  vrml_free(unit, {"                    Shape {"});
  for (const char* l : {"appearance Appearance {", "material Material {", "diffuseColor 0 0 1", "} }", "geometry Text {"})
    vrml_free(unit, {concat({in28, l})});
  unit_write_line(unit, concat({in20, "string \"", vrml_quoted(trim_blanks(text)), "\""}));
  vrml_free(unit, {concat({in20, "fontStyle FontStyle {"})});
  vrml_free(unit, {concat({in28, "size 0.1"})});
  vrml_free(unit, {concat({in28, "justify \"LEFT\""})});
  for (int j = 0; j < 3; ++j) vrml_free(unit, {concat({in20, "}"})});
  vrml_free(unit, {"            ]"});
  vrml_free(unit, {"    }"});
}

void gradeaxis(i64 unit, double max, std::string_view text, const i64* r1, double a1,
               const double* t1, const i64* r2, double a2, const i64* r3, double a3,
               const double* t3) {
  auto rot = [](const i64* r, double a) {
    return concat({std::to_string(r[0]), " ", std::to_string(r[1]), " ", std::to_string(r[2]), " ", vrml_real(a)});
  };
  auto at = [](const double* t) { return concat({vrml_real(t[0]), " ", vrml_real(t[1]), " ", vrml_real(t[2])}); };
  vrml_free(unit, {"Transform {"});
  vrml_free(unit, {"rotation ", rot(r1, a1)});
  vrml_free(unit, {"translation ", at(t1)});
  vrml_free(unit, {"children ["});
  vrml_free(unit, {"Transform {"});
  vrml_free(unit, {"rotation ", rot(r2, a2)});
  vrml_free(unit, {"children ["});
  vrml_free(unit, {"    Transform {"});
  vrml_free(unit, {"            rotation ", rot(r3, a3)});
  vrml_free(unit, {"            translation ", at(t3)});
  vrml_free(unit, {"            children ["});
  for (i64 k = 0; k <= 6; ++k) {
    if (k < 6)
      axistext(unit, k, fixed_width(f7(static_cast<double>(k) * max * 0.2, 4), 10));
    else
      axistext(unit, k, text);
  }
  for (const char* l : {"            ]", "    }", "]", "}", "]", "}"}) vrml_free(unit, {l});
}

void logo(i64 unit) {
  for (const char* l : {"Transform {", "translation -0.23 0.03 0.0", "scale .15 .15 .15", "children [", "Shape {",
                        "appearance Appearance {", "    material Material {", "emissiveColor 1 0 0", "    }", "}",
                        "geometry IndexedLineSet {", "    coord Coordinate {", "            point ["})
    vrml_free(unit, {l});
  // A closed five-pointed star: ten tips and notches, each edge split in two.
  for (int k = 0; k < 21; ++k) {
    const double angle = 2.0 * 3.141592 * k / 21.0;
    const double radius = k % 2 == 0 ? 1.0 : 0.45;
    vrml_free(unit, {vrml_real(radius * std::cos(angle)), vrml_real(radius * std::sin(angle)), "0,"});
  }
  vrml_free(unit, {"    ]"});
  vrml_free(unit, {"    }"});
  vrml_free(unit, {"    coordIndex ["});
  std::string indices;
  for (int k = 0; k <= 20; ++k) indices += std::to_string(k) + " ";
  indices += "0 -1";
  vrml_free(unit, {indices});
  for (const char* l : {"    ]", "}", "}", "]", "}"}) vrml_free(unit, {l});
}

void q3dwrl2(i64 unit, i64 kind, i64 raster, std::string_view xtext, std::string_view ytext,
             std::string_view ztext, std::string_view title, double xmin, double xmax,
             double ymin, double ymax, double zmin, double zmax) {
  if (!limits_differ(xmin, xmax) || !limits_differ(ymin, ymax) || !limits_differ(zmin, zmax)) {
    refuse_equal_limits();
    return;
  }
  const std::string xt = text_or(xtext, kAxisTextChars, "X-AXIS");
  const std::string yt = text_or(ytext, kAxisTextChars, "Y-AXIS");
  const std::string zt = text_or(ztext, kAxisTextChars, "Z-AXIS");
  const bool triangle = kind == vrml::kTriangular;
  unit_write_line(unit, "#START AXIS");
  if (kind == vrml::kTetrahedron) {
    shapeaxis(unit);
    placeaxis(unit);
    const i64 x_r1[] = {0, 0, 1}, x_r2[] = {0, 1, 0}, none[] = {0, 0, 0};
    const i64 y_r1[] = {1, 0, 0}, y_r2[] = {0, 0, 1};
    const i64 z_r1[] = {0, 1, 0}, z_r2[] = {1, 0, 0}, z_r3[] = {0, 1, 0};
    const double origin[] = {0, 0, 0}, y_t1[] = {-0.2598, 0, -0.15}, z_t3[] = {0, 0, 0.3};
    gradeaxis(unit, xmax, xt, x_r1, -1.5708, origin, x_r2, -1.5708, none, 0.0, origin);
    gradeaxis(unit, ymax, yt, y_r1, -1.5708, y_t1, y_r2, -0.523599, none, 0.0, origin);
    gradeaxis(unit, zmax, zt, z_r1, -1.0472, origin, z_r2, -0.61548, z_r3, 1.5708, z_t3);
  } else {
    constexpr double q = -1.570796;
    axis3d(unit, 1, 0, 0, 0, 0, 0, 1, q);
    if (!triangle) axis3d(unit, 0, 0, 0, -1, 0, 0, 1, q);
    label3d(unit, 0, 0, 0, 0, 0, 1, q, xt, xmin, xmax, q, 0);
    if (triangle) {
      axis3d(unit, 1010, 0, 0, 0, 1, 0, 0, 1.570796);
      axis3d(unit, 1020, 1, 0, 0, 1, 0, 0, 1.570796);
      label3d(unit, -0.25980763747507485, 0, -0.14999997169873087, 1, 0, 0, q, yt, ymin, ymax, 0.0, 1);
      axis3d(unit, 0, 0, 0, 0, 0, 0, 0, 0.0);
      axis3d(unit, 0, 1, 0, 0, 0, 0, 0, 0.0);
      axis3d(unit, 0, vrml::kSin30, 0, -vrml::kCos30, 0, 0, 0, 0.0);
      label3d(unit, vrml::kSin30, 0, -vrml::kCos30, 1, 0, 0, 0.0, zt, zmin, zmax, 0.0, 0);
    } else {
      axis3d(unit, 0, 0, 0, 0, 1, 0, 0, q);
      axis3d(unit, 0, 1, 0, 0, 1, 0, 0, q);
      label3d(unit, -0.3, 0, 0, 1, 0, 0, q, yt, ymin, ymax, 0.0, 0);
      axis3d(unit, 0, 0, 0, 0, 0, 0, 0, 0.0);
      axis3d(unit, 0, 1, 0, 0, 0, 0, 0, 0.0);
      axis3d(unit, 0, 1, 0, -1, 0, 0, 0, 0.0);
      axis3d(unit, 0, 0, 0, -1, 0, 0, 0, 0.0);
      label3d(unit, 1, 0, -1, 1, 0, 0, 0.0, zt, zmin, zmax, 0.0, 0);
    }
    qd3tmrk(unit, raster, kind);
  }
  unit_write_line(unit, triangle ? "Transform {translation 0.25 1.35 -2.0"
                                 : "Transform {translation 0 1.35 -2.0");
  text_shape_head(unit, "1 0 0", false);
  unit_write_line(unit, concat({"string \"3D by Vantrel (", stamp(), ")\""}));
  unit_write_line(unit, "fontStyle FontStyle {");
  unit_write_line(unit, "size 0.15");
  unit_write_line(unit, "justify \"LEFT\" } } }");
  unit_write_line(unit, "Transform {translation 0 -0.25 0");
  text_shape_head(unit, "1 0 0", false);
  const std::string_view head = title.substr(0, std::min(title.size(), kTitleChars));
  unit_write_line(unit, concat({"string \"", vrml_quoted(trim_blanks(head)), "\""}));
  unit_write_line(unit, "fontStyle FontStyle {");
  unit_write_line(unit, "size 0.15");
  unit_write_line(unit, "justify \"LEFT\" } } } ] }");
  logo(unit);
  unit_write_line(unit, "] }");
  unit_write_line(unit, "#END AXIS");
}

}  // namespace vn
