// The precipitation workspace and the allocation of a set-up: the root,
// condition and element records, the precipitate and class records, the
// tables and the first time record with its class-state and size-class
// records; and the look-ups along the precipitate and class chains.
#pragma once

#include "precipitation/core/precipitation_records.hpp"
#include "support/types.hpp"

namespace vn {

// The manager's initialisation of the 600,000 words with 100 reserved head
// words; head word 3 := 1, the layout version.
void iniwst(Ws w);
// Allocates a set-up of np precipitates, precipitate i with classes[i]
// classes and size_classes[i] initial size classes (and as many size-grid
// records). root := the root record, also kept in workspace word 4. A
// precipitate record that cannot be taken is reported on the output unit
// and left out; any other failed take stops with the error pending.
void alldat2(i64& root, i64 np, const i64* classes, const i64* size_classes, i64 nel, Ws w);
// The class records of one precipitate (its word 271 of them), chained
// after the last class of the set-up.
void allolpn(i64 root, i64 precipitate, Ws w);
// One class-state record for each class of the precipitate in the time
// record, chained after the time record's last one, each with n size
// classes.
void allolplt(i64 root, i64 time_record, i64 precipitate, i64 n, Ws w);
// n size-class records for the class-state record; first := the first.
void allolpt1(i64 state, i64 n, Ws w, i64& first);
// The last class record of the precipitate (0 for precipitate 0).
i64 lastlpn(i64 precipitate, Ws w);
// The number of classes of the set-up's precipitates.
i64 getnsize(i64 root, Ws w);
// The first class of the precipitate whose site kind is `kind`, else 0.
void getclpn(i64 precipitate, i64 kind, i64& class_record, Ws w);
// The position (from 1, in class-chain order) of the first class of the
// k-th precipitate; 0 when the set-up has no k-th precipitate.
i64 indexfle(i64 k, Ws w);
// The stress-strain state record of a time record.
void alloles(i64 time_record, Ws w);
// The shape factors of a spherical nucleus in the class record.
void inicoswag(i64 class_record, Ws w);
// The first class record of the precipitate.
void plotlpn(i64 precipitate, i64& first, Ws w);

}  // namespace vn
