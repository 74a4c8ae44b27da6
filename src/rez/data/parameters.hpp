// Model parameters of a phase: stored under their end member, interaction
// and property records, and the property identifiers they describe.
//
// Records (word k of a record at L is workspace word L+k):
//   end member (n + 3 words, made by the phase code): 0 next end member,
//     1 first interaction record of order one, 2 first property record of
//     the end member itself, 3..n+2 the constituent record chosen on each
//     sublattice (-9999 for the wildcard "*").
//   interaction (5 words): 0 next record of the same level, 1 first record
//     of the next level (one more interacting constituent), 2 first property
//     record, 3 constituent record of the interacting constituent (-9999 for
//     "*"), 4 its sublattice. A level is ordered by sublattice; records of
//     one sublattice stand in creation order.
//   property (d + 5 words, d the highest degree held): 0 next property
//     record (creation order), 1 property type (index in the identifier
//     table), 2 d, 3 status bits (bit 15: placeholder G record), 4+k the
//     TP-function of degree k (0 when none).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "rez/data/parameter_names.hpp"
#include "support/types.hpp"

namespace vn {

// Word numbers of the end-member record.
namespace emw {
inline constexpr i64 kNext = 0;
inline constexpr i64 kInteractions = 1;
inline constexpr i64 kProperties = 2;
inline constexpr i64 kFirstConstituent = 3;
}  // namespace emw
// Word numbers of the interaction record.
namespace irw {
inline constexpr i64 kNext = 0;
inline constexpr i64 kNextLevel = 1;
inline constexpr i64 kProperties = 2;
inline constexpr i64 kConstituent = 3;
inline constexpr i64 kSublattice = 4;
}  // namespace irw
inline constexpr i64 kInteractionWords = 5;
// Word numbers of the property record.
namespace prw {
inline constexpr i64 kNext = 0;
inline constexpr i64 kType = 1;
inline constexpr i64 kDegree = 2;
inline constexpr i64 kStatus = 3;
inline constexpr i64 kFunctions = 4;
}  // namespace prw

// The wildcard "*": as a species index in constituent arrays, and in the
// constituent words of end-member and interaction records.
inline constexpr i64 kWildcardSpecies = 9999;
inline constexpr i64 kWildcardRecord = -9999;
// Limits of one parameter: sublattices named, interacting constituents,
// highest degree.
inline constexpr i64 kMaxParameterSublattices = 10;
inline constexpr i64 kMaxParameterInteractions = 10;
inline constexpr i64 kMaxParameterDegree = 9;

// Property types of the identifiers that other code tests by number.
namespace ptype {
inline constexpr i64 kG = 1;
inline constexpr i64 kTC = 2;
inline constexpr i64 kBMAGN = 3;
inline constexpr i64 kPLYV = 32;
}  // namespace ptype

// Property type of an identifier (abbreviations allowed; "L" is G, MQ/DQ/OQ
// are TC, MF/DF/OF are BMAGN) and its two values: values[0] the real of the
// identifier's record, values[1] the gas constant in the user's unit for G,
// else values[0]. Clears the error state first. Unknown: error 1237.
void gzidtp(std::string_view identifier, i64& type, double* values, Ws w);
// True for the extensive properties G, V0 and VC.
bool isextensiveproperty(i64 type);
// False for the types this engine stores but leaves out of the Gibbs energy
// (SIGM, XI, LNTHETA1-5, THETAF1-5).
bool is_parameter_supported_in_duz5(i64 type);
// Order of two constituent records by species index (a wildcard or empty
// position above every species).
bool ginorder(i64 a, i64 b, Ws w);
// Whether an end member of a four-sublattice phase represents its class of
// permutations: fully sorted (f), or pairwise sorted with the first pair not
// above the second (b).
bool ginorder_f(i64 end_member, Ws w);
bool ginorder_b(i64 end_member, Ws w);

// Stores or finds a parameter. mode: 0 look up only (missing constituents
// and wildcard end members are still added), 1 find or create and mark the
// data changed, 2 find or create, 3 as 2 refusing abbreviated species names;
// other positive modes as 2. result := the workspace word that holds the
// TP-function of the degree (0 when nothing was found or on error);
// values[0..1] as gzidtp. identifier: "L" with no interacting constituent
// comes back as "G". phase: abbreviations allowed, the full name is written
// back (24 characters). n (in/out) end-member names in names[0..n-1] ("*"
// for any); an end member given for fewer sublattices than the phase has is
// completed from the last sublattices that hold a single constituent. On
// return n is the number of sublattices and the names are the full names in
// stored order. m interacting constituents: sublattices[k] and
// interacting[k], returned sorted by sublattice and in stored order. Names
// come back 24 characters wide; the vectors are enlarged where needed.
// Errors are set silently with routine "GSPHP1".
void gsphp1(i64 mode, i64& result, double* values, std::string& identifier, std::string& phase,
            i64& n, std::vector<std::string>& names, i64 m, std::vector<i64>& sublattices,
            std::vector<std::string>& interacting, i64 degree, Ws w);
// The entry for database readers: as gsphp1 but the end member is not
// completed from sublattices with a single constituent and no magnetic
// warning is written.
void gsphpd(i64 mode, i64& result, double* values, std::string& identifier, std::string& phase,
            i64& n, std::vector<std::string>& names, i64 m, std::vector<i64>& sublattices,
            std::vector<std::string>& interacting, i64 degree, Ws w);
// gsphp1 and gsphpd on the parts of a decoded name, which come back as
// those routines write them.
void gsphp1(i64 mode, i64& result, double* values, ParameterName& p, Ws w);
void gsphpd(i64 mode, i64& result, double* values, ParameterName& p, Ws w);
// As gsphp1 with the phase by index and the constituents as species indices
// (9999 for "*"); returned in stored order.
void gsphp2(i64 mode, i64& result, double* values, std::string& identifier, i64 phase, i64& n,
            std::vector<i64>& species, i64 m, std::vector<i64>& sublattices,
            std::vector<i64>& interacting, i64 degree, Ws w);

// For a phase with the F or B option and at least 4 sublattices: the
// parameter (identifier, phase, n end-member names, m interactions, degree)
// is also created for every permuted arrangement of sublattices 1-4 with
// the function word fw's function.
void optionfb(i64 fw, const std::string& identifier, const std::string& phase, i64 n,
              const std::vector<std::string>& names, i64 m, const std::vector<i64>& sublattices,
              const std::vector<std::string>& interacting, i64 degree, Ws rez);

}  // namespace vn
