// Public declarations of the post-processor.
#pragma once

#include "post/outside_services.hpp"
#include "post/post_records.hpp"
#include "post/calculation_kind.hpp"
#include "post/field_offsets.hpp"
#include "post/label_workspace.hpp"
#include "post/plot_defaults.hpp"
#include "post/plot_settings.hpp"
#include "post/triangle_clip.hpp"
#include "post/axis_variables.hpp"
#include "post/axis_values.hpp"
#include "post/curve_blocks.hpp"
#include "post/curve_extraction.hpp"
#include "post/plot_page.hpp"
#include "post/image_export.hpp"
#include "post/post_commands.hpp"
#include "post/post_monitor.hpp"
