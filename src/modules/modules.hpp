// Public declarations of the application modules (Scheil, TAB, ZUR,
// REACTOR, RURIDE), with the blocks and services below them that the
// modules set and read: the least-squares minimiser's output unit, the
// Scheil mode switch, the Scheil result vocabulary and plot-variable help.
#pragma once

#include "zuvo/console/experiment_tables.hpp"
#include "modules/ruride/ruride.hpp"
#include "numerics/least_squares.hpp"
#include "post/post_records.hpp"
#include "post/scheil_plot_variables.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/scheil_mode.hpp"
#include "zuvo/stepmap/scheil_vocabulary.hpp"
