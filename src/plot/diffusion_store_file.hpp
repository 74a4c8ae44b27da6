// The store file of the diffusion workspaces, whose name the front-end
// driver offers as the default plot file; the diffusion module fills it.
#pragma once

#include <string>

#include "support/text.hpp"
#include "support/types.hpp"

namespace vn {

// The store file of the diffusion workspaces: a status word, the unit the
// file is written on, its name ("NONE" until one is chosen), a read
// position and the count of save-and-reclaim calls. The status word is the
// run status of the last simulation: 0 it reached the end time (or was
// cancelled), kRunFailed it failed; the classic time loop also passes its
// region events through it.
struct VokfilBlock {
  static constexpr i64 kRunFailed = 9;
  i64 status = 0;
  i64 unit = 25;
  std::string store_file = fixed_width("NONE", 256);
  i64 read_position = 0;
  i64 saves = 0;
};
extern VokfilBlock vokfil;

}  // namespace vn
