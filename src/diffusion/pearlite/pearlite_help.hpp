// Help texts of the pearlite set-up dialogue and the two estimates for
// binary Fe-C alloys that they quote. The texts are written on the output
// unit (word 2 of sgteio); each routine also has the form that a question
// takes as its help routine ("?" at the question).
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// The growth models: the keywords VOLUME_MODEL, BOUNDARY_MODEL and
// KIRKALDY_MODEL.
void mdlhlp();
// The effective diffusivity of the volume model with its factor k'.
void dihlp1();
// The effective boundary diffusivity of the boundary model with k''.
void dihlp2();
// The lamellar spacing estimate S = 1.75E-5 / (A1e - T).
void ps0hlp();
// The growth-rate estimate V = 8E-9 (A1e - T)^2.
void pvehlp();

// The same texts as help routines of questions.
void mdlhlp_question(std::string_view prompt, std::string& rest);
void dihlp1_question(std::string_view prompt, std::string& rest);
void dihlp2_question(std::string_view prompt, std::string& rest);
void ps0hlp_question(std::string_view prompt, std::string& rest);
void pvehlp_question(std::string_view prompt, std::string& rest);

// s := 1.75e-5 / (a1e - t), the lamellar spacing of the ps0hlp text (m).
void s0scal(double a1e, double t, double& s);
// v := 8e-9 (a1e - t)^2, the growth rate of the pvehlp text (m/s).
void vescal(double a1e, double t, double& v);

}  // namespace vn
