// The result store: compact copies of equilibria that can be loaded back
// into the current equilibrium without a new calculation. Points of lines
// live in a store workspace of their own (a chain of regions, each a chain
// of points); initial equilibria, start points and the saved copy live in
// the ROVA-3 workspace in three lists hung on the current equilibrium's
// saved-equilibria head (word LEQ+10). Layouts: result_store_layout.hpp.
#pragma once

#include "support/types.hpp"
#include "zuvo/global/outside_services.hpp"
#include "zuvo/stepmap/result_store_layout.hpp"

namespace vn {

// Makes `store` an empty store workspace of `size` words (8 header words).
// Callers pass the workspace's own word 2 so that it keeps its size.
void qsinit(i64 size, Ws store);

// qsstor (declared in zuvo/global/outside_services.hpp) builds a stored
// equilibrium; kind 3 also keeps the flags and values of the defined axes,
// and what was built before a full workspace stops it stays linked.
// Makes the current equilibrium from the stored equilibrium at `record` of
// workspace `store`. A composition set that the system lacks is created
// (" The composition set <name> created from the store file"). Errors
// (routine "QSLOAD"): 7560 "BAD POINTER VALUE" for an index below 3 or a
// record that does not lie inside the workspace; 7561 "STORED EQUILIBRIUM
// DOES NOT FIT THE SYSTEM" when its potentials or constitutions differ in
// number from the current equilibrium's (nothing is changed then); 7562
// "COMPOSITION SET NOT CREATED" when a missing set cannot be made.
void qsload(i64 record, Ws store, Ws w, Ws g);
// For a point (kind 1) only: the diagram kind of the store into word 1 of
// the current equilibrium's axis list, as qsload does.
void qbldt(i64 record, Ws store, Ws w, Ws g);
// Creates the current equilibrium's saved-equilibria head when missing.
void qschsp(Ws w, Ws g);
// Add the current equilibrium as the last record of list 1, 2 or 3 with the
// direction code (other lists: nothing); qbsseql also keeps the node code.
void qsseql(i64 list, i64 direction, Ws w, Ws g);
void qbseql(i64 list, i64 direction, Ws w, Ws g);
void qbsseql(i64 list, i64 direction, i64 node, Ws w, Ws g);
// Loads record `number` of the list (0 the last) into the current
// equilibrium; `position` returns the word that points to it, 0 when there
// is none. Lists 2 and 3 return the record's direction code in `number`.
void qstloa(i64 list, i64& number, i64& position, Ws w, Ws g);
// From the list's head word at `position`: the word that points to the
// record with sequence number `number` (0 the last), or 0.
void qseqfn(i64& position, i64 number, Ws w);
// Deletes record `number` (0 the last) of list 2 or 3, or all of it with
// its counter for a negative number; list -1 empties lists 2 and 3.
void qstdel(i64 list, i64 number, Ws w);
// True when every region of the store workspace, and every point of each
// region, lies inside it and the chains end: a block read from the store
// file is checked so before its records are followed.
bool store_chains_fit(Ws store);
// Deletes every record linked from the head word at `position`.
void qsldel(i64 position, Ws ws);
// Releases the stored equilibrium that the word at `position` points to,
// with its arrays and phase entries, and links that word to its successor.
void qsdele(i64 position, Ws ws);
// Takes the saved copy of the current equilibrium anew / loads it back
// (1634 "NO EQUILIBRIUM STORED", routine "QSLOEQ", when there is none).
void qssteq(Ws w, Ws g);
void qsloeq(Ws w, Ws g);
// The number of points in a store workspace.
i64 get_no_of_equilibria_in_iwsw(Ws store);
// Copies amount, driving force and constitution of one phase record back
// from the stored equilibrium whose index is in store word position + 1;
// "NO SUCH PHASE, QSL1P" when it holds no entry for that phase.
void qsl1p(i64 position, i64 phase_record, Ws store, Ws w, Ws g);
// Short listing of the current equilibrium: its conditions, H S T P V and
// for each entered component N, X (W when the tens digit of option is not
// 0) and ACR.
void qbxl(i64 unit, i64 option, Ws w, Ws g);

}  // namespace vn
