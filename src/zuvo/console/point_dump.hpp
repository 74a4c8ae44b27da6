// The point dump of calculated equilibria that stepping and mapping call
// for every stored point. No dump can be opened yet: no dump is ever
// active.
#pragma once

#include "zuvo/stepmap/outside_services.hpp"
