// Public declarations of the post-processor.
#pragma once

#include "post/calculation_kind.hpp"
#include "post/field_offsets.hpp"
#include "post/label_workspace.hpp"
#include "post/post_monitor.hpp"
#include "post/triangle_clip.hpp"
