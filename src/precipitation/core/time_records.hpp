// The states of a run: copying the newest state into a new time record at
// the top of a step, dropping newer states, restoring a working state from
// the saved one when a step is redone, and rebuilding a fresh start state
// before each TTT temperature or CCT rate. A state is named by its first
// class-state record; its time record is that record's word 7.
#pragma once

#include "support/types.hpp"

namespace vn {

// Copies state p into a new time record; c := the copy's first
// class-state record. When the copy may not fit, old states are saved and
// the workspace compacted first (p receives the state's new place). A
// failed take returns with its error pending.
void tmake(i64 counter, i64 root, i64& p, i64& c, Ws rova3, Ws rez, Ws w);
// True (a logical word) when one more copy of p fits.
i64 nwfree(i64 root, i64 p, Ws w);
// The words one copy of p takes, as nwfree estimates them.
i64 state_copy_words(i64 root, i64 p, Ws w);
// Drops every time record newer than p's.
void deltime(i64 p, Ws w);
// Restores the working state c from the saved state p and redoes its
// growth set-up.
void wrecover(i64 root, i64 p, i64 c, Ws rova3, Ws rez, Ws w, Ws scratch);
// Class-state reals 26, 17, 18, 19, 22 and 29 from source to destination.
void copylpl(i64 source, i64 destination, Ws w);
// Releases the size-class records of the class-state record (words 5 and
// 15 are left for the caller).
void clearlpt(i64 state, Ws w);
// The size-class reals (particles, radii, the n element amounts, aspect
// ratios) from source to destination, and the two linked as copy and
// source.
void copylpt(i64 n, i64 source, i64 destination, Ws w);
// Restores c from p in place; c keeps its records.
void trecover(i64 root, i64 p, i64 c, Ws w);
// Rebuilds the start state of n classes directly behind the set-up
// records and frees everything after it.
void realldat(i64 root, i64 n, Ws w);
// After a failed step, makes the state that c was copied from the newest
// again; the words of c are not released.
void delastim(i64 root, i64 c, Ws w);
// Makes the workspace from word k to its end the one free area.
void wfree(i64 k, Ws w);

}  // namespace vn
