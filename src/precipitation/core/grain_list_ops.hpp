// The two grain lists of a time record, grains and recrystallised grains,
// are lists of the same 11-word classes hung from different time-record
// words. What is done to either list is written once here, for the list
// that a GrainListWords names.
#pragma once

#include <string_view>

#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/size_class_bins.hpp"
#include "support/types.hpp"

namespace vn::precipitation_grains {

// The time-record words of one list, and the tag its messages use ("LGT"
// or "LGX").
struct GrainListWords {
  IntWord<TimeRecord> first;
  IntWord<TimeRecord> count;
  std::string_view tag;
};
inline constexpr GrainListWords kGrains{ptime::kFirstGrain, ptime::kGrainCount, "LGT"};
inline constexpr GrainListWords kRecrystallised{ptime::kFirstRecrystallised, ptime::kRecrystallisedCount,
                                                "LGX"};

// Takes n records and chains them under the time record; a record that
// cannot be taken ends the list (error pending). Returns the last record.
i64 allocate(const GrainListWords& l, i64 time_record, i64 n, Ws w);
// Releases the counted records of the list.
void clear(const GrainListWords& l, i64 time_record, Ws w);
// Appends a record to the list, counts it and moves the top of the
// time-record area to its last word.
void append(const GrainListWords& l, i64 root, i64 time_record, i64& added, Ws w);
// Moves x between a and b (a 0: to the head).
void insert(const GrainListWords& l, i64 time_record, i64 a, i64 b, i64 x, Ws w);
// Unlinks x from between a and b (either order) and releases it.
void remove(const GrainListWords& l, i64 time_record, i64 a, i64 b, i64 x, Ws w);
// N, R, U and L of source into target, linked as copies.
void copy_values(i64 source, i64 target, Ws w);
// The current list rebuilt as a copy of the saved time record's list;
// returns its last record.
i64 recover(const GrainListWords& l, i64 root, i64 saved, i64 current, Ws w);
// The old time record's list copied into new records for the new one;
// top := the last word of the last copy (unchanged for an empty list).
void copy_to_new_record(const GrainListWords& l, i64 new_record, i64 old_record, i64& top, Ws w);
// The list moved into consecutive records from `start` of `target` (the
// workspace itself or an image of it); words 0 and 1 (the copy links)
// cleared unless keep_links; next_free := one past the last copy. The new
// time record in `target` gets the first record, and with set_count the
// count too.
void move_list(const GrainListWords& l, i64 new_record, i64 old_record, i64 start, i64& next_free,
               Ws target, bool keep_links, bool set_count, Ws w);
// Sum of N 4pi/3 R^3 over the counted records.
double volume(const GrainListWords& l, i64 time_record, Ws w);
// Multiplies N of every counted record by the factor.
void scale(const GrainListWords& l, i64 time_record, double factor, Ws w);
// L of the last counted record (0 for an empty list).
double smallest(const GrainListWords& l, i64 time_record, Ws w);

// Splits the class at position i of n of the list in two (see
// splitbin), with the density law given; errors 2009 and 2011 of the
// routine named leave the class as it was.
void split_class(const GrainListWords& l, precipitation_bins::TwoPointDensity two_point,
                 std::string_view routine, i64 i, i64& n, i64 root, i64 time_record, i64 record, i64& spare,
                 Ws w);

// 4 pi / 3.
inline constexpr double kSphereFactor = 4.188790204786387;

}  // namespace vn::precipitation_grains
