// The installation folder's fallback and the version texts.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Derives VNPATH from the greatest-named VN..._HOME variable when no
// environment entry mentions VNPATH. Returns 0, or -1 when nothing was
// found.
i64 fix_vnpath();
// Position (from 0) of the first occurrence of pattern in text, or -1.
i64 find_string_in_string(const char* text, const char* pattern);
// True when the name begins with "VN" and its first "_HOME" ends it.
bool is_vn_home_string(const char* name);

// Version texts, copied into the caller's text (cut or blank padded):
// link date and time (19 characters "dd-mm-yyyy hh:mm:ss"), the
// operating-system name, the source revision (5 characters) and the
// compiler (29 characters).
void lnkdat(std::string& out);
void osname(std::string& out);
void svnver(std::string& out);
void cmpver(std::string& out);

}  // namespace vn

extern "C" {
// C form of fix_vnpath, sharing its body.
int fix_vnpath();
}
