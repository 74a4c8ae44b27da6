// Device selection with a plot-file answer, on the console or by a caller.
#pragma once

#include <string_view>

#include "plot/device_model.hpp"

namespace vn {

// Status of a selection whose output file or program could not be opened.
inline constexpr i64 kChannelUnavailable = -2;

// Opens the channel named by the file answer ("SCREEN" or blank: the
// standard output) and selects the device; status as devsel, or -2 (error
// state set) when the channel cannot be opened.
void seldef(i64 device, std::string_view file, i64& unit, i64& status);
// Asks on the console for a device and a plot file until one is selected.
void seldev(i64& unit);

}  // namespace vn
