// The kind of the current calculation as the post-processor's diagrams
// see it (declared with the equilibrium console's outside services).
#pragma once

#include "zuvo/console/outside_services.hpp"
