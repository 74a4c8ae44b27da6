// A REZ workspace that keeps its phases but lists no diffusion component
// cannot be had from a database: this program puts a double in front of the
// library's dffc (the library's functions are interposable) that hands
// every call on, unless a test asks it to find no component.
#pragma once

namespace vn::testing {

// While true, dffc returns NONE (no first component) without an error;
// false by default. A test that sets it clears it again.
bool& dffc_finds_nothing();

}  // namespace vn::testing
