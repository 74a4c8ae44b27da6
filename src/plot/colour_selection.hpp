// Selecting, defining and querying colours on the selected device. A colour
// argument of 0 or above is a device colour number (0 the background); a
// negative one is minus a packed colour, honoured by devices that define
// colours by red, green and blue (capability bit 64).
#pragma once

#include "plot/device_model.hpp"

namespace vn {

// Selects the colour; status 0, or -1 when the device cannot show it
// (nothing is then sent).
void gscolr(i64 colour, i64& status);
// The colour number the driver reports as selected; status 0.
void gqcolr(i64& colour, i64& status);
// Defines a colour by its components (clamped to 0-255 in the caller's
// variables); colour gets the number under which the device shows it.
// Without bit 64 status -1 and nothing changes.
void gsdrgb(i64& colour, i64& red, i64& green, i64& blue, i64& status);
// Defines the colour and selects it; the selection's status goes to
// selection_status (left as it was without bit 64).
void gssrgb(i64& red, i64& green, i64& blue, i64& selection_status, i64& status);

}  // namespace vn
