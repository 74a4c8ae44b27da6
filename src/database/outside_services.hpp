// Services of subsystems above the database module that it calls: the
// diffusion module's records, look-ups and checks that the store of
// mobility data uses. They are declared here, once, so that no database
// file includes a header of a folder above it; the owners' headers include
// this one. The run-mode facts and the Java side's database checks come
// through support's hooks; the consoles' entries for the command lines of
// database type definitions and the equilibrium module's state-variable
// reader through database_hooks, which their owners set.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "rez/data/outside_services.hpp"
#include "rez/data/rez_workspace.hpp"
#include "support/hook_members.hpp"
#include "support/types.hpp"

namespace vn {

// Services of the folders above that the database module reaches through
// pointers, set by the owners' registrars when the library is loaded
// (database_hooks.cpp defines the struct empty). The REZ console's entries
// that a database's lines reach are in rez_data_hooks
// (rez/data/outside_services.hpp), which the REZ console can set without
// reaching into this folder.
struct DatabaseHooks {
  // The ROVA-3 console (zuvo/console/database_command_lines.cpp): the
  // restricted entry for the ROVA-3 command lines of database type
  // definitions. Unset: the line is refused as an illegal command.
  void (*qequic_database_line)(std::string_view text, Ws rova3, Ws store, Ws rez) = nullptr;
  // The equilibrium module (zuvo/equilibrium/state_variable_expressions.cpp):
  // reads one state variable of the text, its code and index words. Unset:
  // no state variable is known.
  void (*qbidsv)(std::string& text, i64& pos, i64& code, i64* indices, Ws w, Ws g) = nullptr;
  // The diffusion data (diffusion/data/database_diffusion_records.cpp): the
  // mobility records of a retrieval, as declared in
  // database/mobility_parameters.hpp (tdbppm, dsphpd, dmkvnm),
  // database/diffusion_records.hpp (tdbmup, tdbdfc, tdbctm) and
  // database/diffusion_data.hpp (tdbdin). Unset: a mobility parameter or
  // VS record is refused with 1661 "NO DIFFUSION DATA" and there is no
  // diffusion data to complete or remove.
  void (*tdbppm)(std::string_view record, std::string& identifier, std::string& phase,
                 std::string& species, Ws rez, Ws diffusion) = nullptr;
  void (*dsphpd)(const std::string& record, std::string& identifier, std::string& phase, i64 n,
                 std::vector<std::string>& names, i64 m, std::vector<i64>& sublattices,
                 std::vector<std::string>& interacting, i64 degree, Ws rez) = nullptr;
  void (*dmkvnm)(const std::string& record, Ws rez, Ws diffusion) = nullptr;
  void (*tdbmup)(Ws rez) = nullptr;
  void (*tdbdfc)(Ws rez, Ws diffusion, Ws rova3) = nullptr;
  void (*tdbctm)(Ws rez, Ws diffusion) = nullptr;
  void (*tdbdin)(Ws rez) = nullptr;
};
extern DatabaseHooks database_hooks;

// The members by name, for the check of the hook list (tools/hooks_allowed.txt).
inline constexpr HookMember<DatabaseHooks> database_hook_members[] = {
    hook_member<&DatabaseHooks::qequic_database_line>("qequic_database_line"),
    hook_member<&DatabaseHooks::qbidsv>("qbidsv"),
    hook_member<&DatabaseHooks::tdbppm>("tdbppm"),
    hook_member<&DatabaseHooks::dsphpd>("dsphpd"),
    hook_member<&DatabaseHooks::dmkvnm>("dmkvnm"),
    hook_member<&DatabaseHooks::tdbmup>("tdbmup"),
    hook_member<&DatabaseHooks::tdbdfc>("tdbdfc"),
    hook_member<&DatabaseHooks::tdbctm>("tdbctm"),
    hook_member<&DatabaseHooks::tdbdin>("tdbdin"),
};
static_assert(names_every_member(database_hook_members));

// The diffusion module's services that the database reader uses
// (diffusion/: record taking, the constitution cache, the component and
// constituent queries, the molar volumes).
// Words of the diffusion-data record (REZ header word 35).
namespace ddr {
inline constexpr i64 kVersion = 3;
inline constexpr i64 kMobilityChain = 15;
inline constexpr i64 kZeroVolumeSpecies = 16;
inline constexpr i64 kVolumeChain = 17;
inline constexpr i64 kKineticVariables = 20;
inline constexpr i64 kVacancyElement = 21;
inline constexpr i64 kVacancySpecies = 22;
inline constexpr i64 kMobilityRead = 25;
inline constexpr i64 kZeroVolumeElements = 26;
inline constexpr i64 kElectronElement = 29;
}  // namespace ddr

// A list record of the diffusion data (the solvent species of a phase
// mobility record, its alpha values and alpha variables, the zero-volume
// flags of species and of elements):
// word 0 its size, word 1 the number n of entries, words 2..n+1 the
// entries (a counted array from word 1).
namespace sizedlist {
inline constexpr i64 kSize = 0;
inline constexpr i64 kCount = 1;
}  // namespace sizedlist

// The constitution of a phase (composition set 1) as the constitution
// cache holds it, 0-based.
struct PhaseConstitution {
  i64 sublattices = 0;
  std::vector<i64> counts;   // per sublattice
  std::vector<i64> species;  // sublattice by sublattice
  std::vector<double> sites;
  i64 total() const;
  // Sublattice (1-based) of the constituent at 0-based position k.
  i64 sublattice_of(i64 k) const;
};
// Fills c through the constitution cache; false with the error of the
// structure query pending.
bool phase_constitution(i64 phase, PhaseConstitution& c, Ws w);
// A zero record of n words at l with n in word 0; a full workspace is the
// fatal stop " FATAL ERROR IN DTAKE" (routine "DSTOP") with l = 0.
void dtake(i64& l, i64 n, Ws iw);
// Releases the n-word record at l; another size in word 0 is error 1234
// "INCORRECT SIZE OF RECORD l n" (routine "DRELS") and the fatal stop.
void drels(i64 l, i64 n, Ws iw);
// Species index from an exact name, suspended species passed over:
// "BLANK NAME", 1113 "NO SPECIES NAMED \"name\"" (routine "GSSPAX").
void gsspax(std::string_view name, i64& isp, Ws iw);
// Names of a REZ phase and species (trimmed; blank after an error).
std::string rez_phase_name(i64 phase, Ws w);
std::string rez_species_name(i64 species, Ws w);
// Number of entries of the REZ index table of header word hw.
i64 rez_table_count(i64 hw, Ws w);
// The species number of the vacancy (the diffusion-data record's, else
// the species named VA), 0 when there is none.
i64 vacancy_species(Ws w);
// Position of the species on sublattice isub counted over sublattices
// 1..isub, vacancies not counted; 0 when absent.
i64 igspid(i64 iph, i64 ics, i64 isp, i64 isub, Ws iw);
// Position among the constituents, vacancies not counted; isub 0: the
// species must occur once ("SAME SPECIE ON SEVERAL SUBLATTICES"), else its
// occurrence there; the vacancy or an absent species: "NO SUCH SPECIE"
// (routine "KNRD", silent); NONE on failure.
i64 knrd(i64 iph, i64 isp, i64 isub, Ws iw);
// Position of the first occurrence among all constituents, less 1 when a
// vacancy's last occurrence lies before the species' last; absent: "NO
// SUCH SPECIE" (routine "KNRQ", written at once) and NONE.
i64 knrq(i64 iph, i64 isp, Ws iw);
// A charged constituent in a sublattice of several constituents.
bool dccph(i64 iph, Ws iw);
// An element other than the vacancy's in more than one constituent of the
// sublattices holding several constituents (current constitution).
bool dcicxp(i64 iph, Ws iwg);
// Species isp counts as zero-volume in phase iph.
bool dczvsp(i64 isp, i64 iph, Ws iw);
// Element iel is flagged zero-volume.
bool dczvcm(i64 iel, Ws iw);
// First and next diffusion component (REZ elements in element order, the
// vacancy included, the electron left out); NONE after the last.
i64 dffc(Ws iw);
i64 dfnc(i64 iel, Ws iw);
// Reads a piecewise temperature function from the text after pos (ranges
// "low expression ; high Y|N") into a function record stored at word
// `target` of the REZ workspace.
void dprmp1(std::string_view function, std::string& text, i64 pos, i64 target, Ws w);
// Every phase without a volume record gets the default molar volume, and
// every volume record its phase index.
void dcvldt(Ws diffusion, Ws rez);

}  // namespace vn
