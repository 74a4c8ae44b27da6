// Public declarations of the plotting library.
#pragma once

#include "plot/device_model.hpp"
#include "plot/output_buffer.hpp"
#include "plot/output_channel.hpp"
#include "plot/device_switch.hpp"
#include "plot/device_selection.hpp"
#include "plot/character_state.hpp"
#include "plot/stroke_font_store.hpp"
#include "plot/colour_tables.hpp"
#include "plot/start_up_tables.hpp"
#include "plot/postscript_format.hpp"
#include "plot/postscript_driver.hpp"
#include "plot/world_mapping.hpp"
#include "plot/pen.hpp"
#include "plot/outside_services.hpp"
