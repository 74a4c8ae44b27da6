// The commands that build a cell's geometry in the current time step:
// ENTER_REGION, ENTER_GRID_COORDINATES, ENTER_PHASE_IN_REGION and
// SET_FIRST_INTERFACE.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// ENTER_REGION: "REGION NAME :", then for a cell that has regions
// "ATTACH TO REGION NAMED " and "ATTACHED TO THE RIGHT OF ". Makes the
// first time step and its first cell (number `cell`) when missing; the
// current time step and cell record follow them. `region` becomes the
// new region's name.
void dmner(std::string& line, i64& pos, i64& lts, i64& cell_record, i64 cell, std::string& region,
           Ws iw, Ws rova3, Ws rez, Ws scratch);

// ENTER_GRID_COORDINATES: "REGION NAME :", "WIDTH OF REGION " and the
// grid type with its questions (dinvct). `work` holds room for the
// coordinates and a reference array of the same length. Phases of fixed
// composition in the region get their composition record (dentcs on a
// line of its own, which replaces the command line).
void dmnegc(std::string& line, i64& pos, i64 lts, i64 cell_record, std::string& region, Ws rez,
            Ws rova3, Ws iw, Ws scratch, Ws work);

// ENTER_PHASE_IN_REGION: "ACTIVE OR INACTIVE PHASE ". An active phase:
// "REGION NAME :", "PHASE TYPE " (MATRIX, LAMINAR, SPHEROID, 2ND_MATRIX)
// and the phase (dgtphn); a lamellar region runs the pearlite dialogue.
// An inactive phase: "ATTACH TO REGION NAMED ", "ATTACHED TO THE RIGHT
// OF ", the phase, its dependent component, " REQUIRED DRIVING FORCE FOR
// PRECIPITATION: " and its boundary condition (debnd2). A phase of fixed
// composition in a region with a grid gets its composition at once.
void dmnepr(std::string& line, i64& pos, i64 lts, i64 cell_record, std::string& region,
            std::string& default_phase, Ws rez, Ws rova3, Ws iw, Ws scratch, Ws work);

// SET_FIRST_INTERFACE: "COORDINATE FOR FIRST INTERFACE" (default the
// current one) moves the cell's first interface and the regions behind
// it. Without a time step or a region: error 1711 "NO INTERFACE DEFINED "
// (routine "dmsfi").
void dmnsfi(std::string& line, i64& pos, i64 lts, i64 cell_record, Ws iw);

// Error 1710 "<phase> ALREADY ENTERED " (routine "DCIPAE") when the phase
// list headed by word 1 of `record` holds the phase and composition set.
void dcipae(i64 record, i64 phase, i64 set, Ws iw, Ws rez);

}  // namespace vn
