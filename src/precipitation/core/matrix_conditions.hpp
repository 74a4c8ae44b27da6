// Conditions and statuses of the engine's ROVA-3 system set from a set-up,
// one command line each through the ROVA-3 one-line entry: a condition on
// one element of the matrix composition, the temperature, pressure and
// system size, the statuses of the precipitate and matrix phases and of the
// components. Each routine takes the ROVA-3, REZ, precipitation and scratch
// workspaces last; the first argument of the per-element and per-precipitate
// routines is not read. A name holding ";" or "!", or beginning with "@",
// is refused with error 1235 before any line is sent.
#pragma once

#include "support/types.hpp"

namespace vn {

void scchem(i64 root, i64 element, double value, Ws rova3, Ws rez, Ws w, Ws scratch);
void dcchem(i64 root, i64 element, Ws rova3, Ws rez, Ws w, Ws scratch);
void scx(i64 root, i64 element, double value, Ws rova3, Ws rez, Ws w, Ws scratch);
void dcx(i64 root, i64 element, Ws rova3, Ws rez, Ws w, Ws scratch);
void scw(i64 root, i64 element, double value, Ws rova3, Ws rez, Ws w, Ws scratch);
void dcw(i64 root, i64 element, Ws rova3, Ws rez, Ws w, Ws scratch);
// X of the element := u / s.
void scu(i64 root, i64 element, double u, double s, Ws rova3, Ws rez, Ws w, Ws scratch);
// T (1000 when condition word 12 is 0), P, and N (1 when condition word 15
// is 0) from the condition record.
void sct(i64 root, Ws rova3, Ws rez, Ws w, Ws scratch);
void scp(i64 root, Ws rova3, Ws rez, Ws w, Ws scratch);
void scn(i64 root, Ws rova3, Ws rez, Ws w, Ws scratch);
// Suspends or enters (with the amount) every precipitate phase, one
// precipitate's phase, or the matrix phase.
void suspre(i64 root, Ws rova3, Ws rez, Ws w, Ws scratch);
void suspr1(i64 root, i64 precipitate, Ws rova3, Ws rez, Ws w, Ws scratch);
void susmat(i64 root, Ws rova3, Ws rez, Ws w, Ws scratch);
void entpre(i64 root, double amount, Ws rova3, Ws rez, Ws w, Ws scratch);
void entpr1(i64 root, i64 precipitate, double amount, Ws rova3, Ws rez, Ws w, Ws scratch);
void entmat(i64 root, double amount, Ws rova3, Ws rez, Ws w, Ws scratch);
// Every component of the set-up SPECIAL when zero-volume, else ENTER.
void inisim(i64 root, Ws rova3, Ws rez, Ws w, Ws scratch);
// Every component of the set-up ENTER.
void vinisim(i64 root, Ws rova3, Ws rez, Ws w, Ws scratch);

}  // namespace vn
