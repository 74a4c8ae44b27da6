#include "diffusion/pearlite/pearlite_help.hpp"

#include <initializer_list>

#include "support/console_units.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

void write_lines(std::initializer_list<std::string_view> lines) {
  for (const std::string_view line : lines) output_line(line);
}

// The closing lines of the spacing and growth-rate texts.
void fe_c_closing() {
  write_lines({"", " The fraction of the \"ALPHA\" phase is approx. 0.88", "",
               " The equation may be used as a start value approx.",
               " for alloyed steels. Use the A1e of the steel.", ""});
}

// The legend of the two diffusivity texts: a superscript line over each
// symbol line (blank where the symbol has none), an empty line between the
// items and one at the end.
void diffusivity_legend() {
  write_lines({"        eff ", "       D     = effective diffusion coeff.", "",
               "        v", "       D     = volume diffusion coeff.", "",
               "", "       K     = partitioning factor", "",
               "        b", "       D     = boundary diffusion coeff.", "",
               "        b", "       d     = boundary width", "",
               "", "       S     = lamellar spacing", ""});
}

}  // namespace

void mdlhlp() {
  // Each keyword indented five blanks in a field of 16 characters.
  write_lines({"", " Select between", "     VOLUME_MODEL    ", "     BOUNDARY_MODEL  ",
               "     KIRKALDY_MODEL  ", ""});
}

void dihlp1() {
  write_lines({"  eff      v          b  b", " D    =   D   +  k' K  D  d / S",
               " where k' = factor of proportionallity"});
  diffusivity_legend();
}

void dihlp2() {
  write_lines({"    b  eff         b  b              v", " d K  D     =   d K  D    +   k'' D  S",
               " where k'' = factor of proportionallity"});
  diffusivity_legend();
}

void ps0hlp() {
  write_lines({"", " For binary Fe-C alloys the pearlite lamellar ", " spacing is approximately given by",
               "", "               1.75E-5 ", "          S = --------- ", "               A1e - T "});
  fe_c_closing();
}

void pvehlp() {
  write_lines({"", " For binary Fe-C alloys the pearlite growth rate is", " approximately given by", "",
               "                                2", "          V = 8E-9 * ( A1e - T ) "});
  fe_c_closing();
}

void mdlhlp_question(std::string_view, std::string&) { mdlhlp(); }
void dihlp1_question(std::string_view, std::string&) { dihlp1(); }
void dihlp2_question(std::string_view, std::string&) { dihlp2(); }
void ps0hlp_question(std::string_view, std::string&) { ps0hlp(); }
void pvehlp_question(std::string_view, std::string&) { pvehlp(); }

void s0scal(double a1e, double t, double& s) { s = 1.75e-5 / (a1e - t); }

void vescal(double a1e, double t, double& v) { v = 8e-9 * (a1e - t) * (a1e - t); }

}  // namespace vn
