// The ROVA-3 name of a composition variable of one element in one phase,
// written into a text buffer for condition lines and listing columns:
// prefix, phase with its composition set, ",", element, ")". The buffer is
// blanked from pos to its end first and pos is left right after the ")";
// an error of a name look-up returns with the rest unwritten. The element
// name is written with at most two characters. The diffusion workspace is
// not read; len is the buffer's length (never beyond the text's size).
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// "U(" u-fraction, "X%(" mole percent, "W%(" mass percent, "W(" mass
// fraction, "X(" mole fraction.
void duwrt(i64 iph, i64 ics, i64 iel, std::string& text, i64& pos, Ws iw, Ws p3, Ws rez, i64 len);
void dxpwrt(i64 iph, i64 ics, i64 iel, std::string& text, i64& pos, Ws iw, Ws p3, Ws rez, i64 len);
void dwpwrt(i64 iph, i64 ics, i64 iel, std::string& text, i64& pos, Ws iw, Ws p3, Ws rez, i64 len);
void dwwrt(i64 iph, i64 ics, i64 iel, std::string& text, i64& pos, Ws iw, Ws p3, Ws rez, i64 len);
void dxwrt(i64 iph, i64 ics, i64 iel, std::string& text, i64& pos, Ws iw, Ws p3, Ws rez, i64 len);

}  // namespace vn
