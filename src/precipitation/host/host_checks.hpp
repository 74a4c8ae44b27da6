// What the host routines of the precipitation module share: the engine
// workspaces they work on, the readiness checks that open every setter,
// the result that closes it, the splitting of the host's name lists and the
// two look-ups of a precipitate or a class by phase name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/types.hpp"

namespace vn::precipitation_host {

// The precipitation workspace and the engine's REZ, ROVA-3 and scratch
// workspaces that the host routines hand on.
Ws workspace();
Ws rez();
Ws rova3();
Ws scratch();

// At most this many elements and precipitates in one set-up.
inline constexpr i64 kMaxHostElements = 20;
inline constexpr i64 kMaxHostPrecipitates = 10;
inline constexpr std::size_t kElementWidth = 8;
inline constexpr std::size_t kListWidth = 256;

// The checks every setter opens with: the workspace and data-structure
// flags and a root record to work on (error 1 or 2 otherwise); the root
// address is refreshed from workspace head word 4. False when the setter
// is to do nothing.
bool ready();
// The root record's address as the last ready() left it.
i64 root();
// 0, or the pending module error code, in which case the engine's error
// state is cleared.
i64 result();
// As result(), but always 0 (the routines whose result is not their error).
i64 zero_result();

// A host list: the text up to its first NUL, trailing blanks dropped, cut
// to 256 characters, split into n names at single blanks (the last one the
// rest of the text), each cut to `width` characters.
std::vector<std::string> split_names(std::string_view text, i64 n, std::size_t width);
// A text up to its first NUL, trailing blanks dropped.
std::string_view until_nul(std::string_view text);

// A name that is pasted into a database command line must be one item:
// one holding ";", "!", ",", a blank, or beginning with "@", is refused
// with error 1235 "ILLEGAL CHARACTER IN NAME: " and the name; false then.
bool pasteable(std::string_view name);

// The REZ phase index and composition set of a phase name with an
// optional "#" and set digit; false when the name is no phase of the
// system (the engine's error of the look-up then pending).
bool phase_named(std::string_view name, i64& iph, i64& ics);
// As phase_named, for a name that a setter is given: a name that is no
// phase is refused with the look-up's error in the module's record (its
// code and message; 1115 "NO PHASE NAMED " and the name when the look-up
// set none).
inline constexpr i64 kUnknownPhaseCode = 1115;
bool phase_given(std::string_view name, i64& iph, i64& ics);

// The engine's pending error into the module's record (its code and
// message), or, with none pending, `message` with `code`.
void record_engine_error(std::string_view message, i64 code);

// A value that a run can use: finite and above 0 (`Positive`), at least 0
// (`NotNegative`) or only finite (`Finite`); else error 13 with the message
// naming the setting and false. An end time of 0 keeps its own error, 9.
inline constexpr i64 kUnusableValueCode = 13;
enum class Usable { Positive, NotNegative, Finite };
bool usable_value(double value, Usable kind, std::string_view setting);
// A temperature that a run can take: finite, above 0 and at most
// kHighestTemperature kelvin; else error 13 and false.
inline constexpr double kHighestTemperature = 1e5;
bool usable_temperature(double t);
// An end time that a run can reach: finite, above 0 and at most
// kLongestEndTime seconds; else error 9 (0) or 13, false.
inline constexpr double kLongestEndTime = 1e20;
bool usable_end_time(double end);
// Every class's growth model serves the system: the binary model (growth
// model 0 and below, the default) needs two elements; else error 3411
// "THIS IS NOT A BINARY SYSTEM!" and false, before anything runs.
inline constexpr i64 kNotBinaryCode = 3411;
bool growth_models_serve_system();

// Records error 3 "NO SUCH PHASE INDEX IN LIST": no precipitate or class
// of that name.
void no_such_phase();

// The precipitate record of the phase name (with an optional "#" and set
// digit), at most NPREC records walked; 0 with error 3 when none.
i64 find_precipitate(std::string_view phase);
// The class record of the phase name with that class number, along the
// class chain of the root; 0 with error 3 when none.
i64 find_class(std::string_view phase, i64 class_number);
// Every class record of the phase's first precipitate that has the class
// number: the look-up walking the precipitates, stopping at the first
// precipitate that has it; 0 with error 3 when none.
i64 find_precipitate_class(std::string_view phase, i64 class_number);

// The host's settings that a continued run carries over a loaded state: a
// copy of the workspace's words from 1 through the end of the first time
// record and of every class's start state, as large as that range.
std::vector<i64> host_settings_copy(Ws w);

}  // namespace vn::precipitation_host
