// Settings that live in global blocks (grid size, global-test interval,
// console flags, break conditions, start-value word) copied into keyed data
// records of the ROVA-3 workspace before it is saved, and back after it is
// read. The list hangs on header word 5; other modules keep their own keys
// (6, 7, 8) on the same list.
#pragma once

#include "support/types.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"

namespace vn {

// True and the record's location when a record with this key exists;
// false and the last record's location (5, the head word, for an empty
// list) otherwise.
bool finddata(i64& loc, i64 key, Ws w);
// The words of the data record at rec: the size this module gives the
// records of its keys (1 to 5), three words and the number of values for
// the keys of other modules.
i64 data_record_words(i64 rec, Ws w);

void pushsettings(Ws w);
void getsettings(Ws w);
void delsettings(Ws w);

void pushroptim1(Ws w);
void pushiesize(Ws w);
void pushqbpp(Ws w);
void pushqbreak(Ws w);
void pushintsti(Ws w);
void getroptim1(Ws w);
void getiesize(Ws w);
void getqbpp(Ws w);
void getqbreak(Ws w);
void getintsti(Ws w);
void delroptim1(Ws w);
void deliesize(Ws w);
void delqbpp(Ws w);
void delqbreak(Ws w);
void delintsti(Ws w);

}  // namespace vn
