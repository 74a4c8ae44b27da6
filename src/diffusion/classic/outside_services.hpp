// Services of the diffusion folders above the classic model that its time
// loop calls. Declared here, once, so that no file of the classic model
// includes a header of a folder above it.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Diffusion console (diffusion/console): brings the region lists of the
// cells of time step lts up to date: which entries are active regions and
// which inactive phases, their phases, order and ordinals.
void vok_tag_inactive(i64 lts, Ws iw, Ws p3, Ws rez);

// Diffusion post-processor (diffusion/post): the VODIZAZ line of accepted
// time step lts while that output is on, its values written into `text`
// first; diri is the post-processor's workspace. Its errors are written
// and cleared, the run goes on.
void cmpcal(i64 lts, std::string& text, Ws diri, Ws iw, Ws rez, Ws p3, Ws scr);

}  // namespace vn
