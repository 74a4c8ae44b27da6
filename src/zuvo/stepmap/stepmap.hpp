// Public declarations of stepping and mapping: the result store and the shared
// words of stepping and mapping.
#pragma once

#include "zuvo/stepmap/stepping_mapping_blocks.hpp"
#include "zuvo/stepmap/result_store.hpp"
