// The post-processor's console entry. Least form until the post-processor
// is built: it runs no commands and returns at once, as after BACK. The
// equilibrium console calls it for DIRI, so it is declared with the
// console's outside services.
#pragma once

#include "zuvo/console/outside_services.hpp"
