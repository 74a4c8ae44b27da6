// Append routines for the names of the equilibrium module: each writes at a
// position (from 1) of a blank-padded text whose size is the buffer's
// length and moves the position behind what it wrote, cut at the end of the
// buffer (the number writers of rez/data/number_writers.hpp work alike).
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"
#include "rez/data/number_writers.hpp"

namespace vn {

// The delimiter of position abs(k) of qdel1; for negative k also "@".
void qdelmw(i64 k, std::string& text, i64& pos);
// The name of a symbol record, at most 8 characters.
void qconsw(i64 symbol, std::string& text, i64& pos, Ws w);
// Component, species and phase names ("*" for -100); errors of the look-up
// stay set and nothing is written.
void qelemw(i64 component, std::string& text, i64& pos, Ws w, Ws g);
void qspecw(i64 species, std::string& text, i64& pos, Ws w, Ws g);
void qphasw(i64 phase, i64 set, std::string& text, i64& pos, Ws w, Ws g);
// The output name of a phase and set (26 characters).
void qphnm(std::string& name, i64 phase, i64 set, Ws g);

}  // namespace vn
