// The tables of the open database: names, counts, record pointers and
// selection marks of its elements, species and phases, and the work area in
// which every definition has a record and the texts of the other keyword
// records are kept in chains. They are rebuilt from nothing at each opening
// of a database.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "support/blank_text_table.hpp"
#include "support/types.hpp"

namespace vn {

inline constexpr i64 kTdbMaxElements = 110;
inline constexpr i64 kTdbMaxSpecies = 10000;
inline constexpr i64 kTdbMaxPhases = 4000;
inline constexpr i64 kTdbWorkSize = 120000;
inline constexpr i64 kTdbReservedWords = 30;
inline constexpr i64 kTdbMaxTypeCodes = 80;
inline constexpr i64 kTdbRecordLength = 10001;
inline constexpr i64 kTdbElementWidth = 2;
inline constexpr i64 kTdbNameWidth = 24;

// Word offsets of the species and phase parts of tdbpk1 (species j at
// word kTdbSpeciesBase + j, phase k at word kTdbPhaseBase + k) and of the
// species marks in tdbpk2.
inline constexpr i64 kTdbSpeciesBase = kTdbMaxElements;
inline constexpr i64 kTdbPhaseBase = kTdbMaxElements + kTdbMaxSpecies;

// Header words of tdbwrk.
namespace tdbh {
inline constexpr i64 kFileTypeHead = 5;
inline constexpr i64 kFileTypeCount = 6;
inline constexpr i64 kActionHead = 7;
inline constexpr i64 kActionCount = 8;
inline constexpr i64 kDefaultCommandHead = 9;
inline constexpr i64 kDefaultCommandCount = 10;
inline constexpr i64 kInformationHead = 11;
inline constexpr i64 kInformationCount = 12;
inline constexpr i64 kTemperatureLimits = 13;
inline constexpr i64 kRandomFileHead = 14;
inline constexpr i64 kRandomFileCount = 15;
inline constexpr i64 kSystemDefaultKind = 16;
inline constexpr i64 kReferenceFile = 17;
inline constexpr i64 kSystemDefaultNumber = 18;
inline constexpr i64 kZeroVolumeHead = 19;
inline constexpr i64 kDiffusionHead = 20;
inline constexpr i64 kAssessedHead = 21;
inline constexpr i64 kAssessedCount = 22;
inline constexpr i64 kOptionsHead = 24;
inline constexpr i64 kOptionsCount = 25;
inline constexpr i64 kReferenceCount = 26;
inline constexpr i64 kEndElements = 27;
inline constexpr i64 kEndSpecies = 28;
inline constexpr i64 kEndPhases = 29;
}  // namespace tdbh

// Words of a file-type record (chain from kFileTypeHead, linked through
// the word at its address): the one-character type code, the length of the
// dependent file's path and the path's packed text.
namespace tdbfile {
inline constexpr i64 kCode = 1;
inline constexpr i64 kPathLength = 2;
inline constexpr i64 kPath = 3;
}  // namespace tdbfile

// Words of a text record (the default-command, random-file, assessed-system,
// option and DIFFUSION texts, each list linked through the word at a
// record's address; the reference-file record, whose word 0 holds the unit
// of the opened file): the number of characters and the packed text.
namespace tdbtext {
inline constexpr i64 kLength = 1;
inline constexpr i64 kText = 2;
}  // namespace tdbtext

// Words of an information record (chain from kInformationHead): its kind
// (1 a DATABASE_INFORMATION text, 2 a VERSION_DATE), the number of
// characters and the packed text.
namespace tdbinfo {
inline constexpr i64 kKind = 1;
inline constexpr i64 kLength = 2;
inline constexpr i64 kText = 3;
inline constexpr i64 kDatabaseInformation = 1;
inline constexpr i64 kVersionDate = 2;
}  // namespace tdbinfo

// Words of an action record (chain from kActionHead): the one-character
// type code, the number of characters and the packed text of the action.
namespace tdbaction {
inline constexpr i64 kCode = 1;
inline constexpr i64 kLength = 2;
inline constexpr i64 kText = 3;
}  // namespace tdbaction

// Words of an element record (tdbpk1 element entry): word 0 the number of
// characters of the reference phase, the mass, H298-H0 and S298 (reals)
// and the packed name of the reference phase.
namespace tdbelement {
inline constexpr i64 kReferenceLength = 0;
inline constexpr i64 kMass = 1;
inline constexpr i64 kEnthalpy = 2;
inline constexpr i64 kEntropy = 3;
inline constexpr i64 kReference = 4;
}  // namespace tdbelement

// Words of a species record (tdbpk1 species entry): the number of
// characters of the formula and the packed formula.
namespace tdbspecies {
inline constexpr i64 kFormulaLength = 1;
inline constexpr i64 kFormula = 2;
}  // namespace tdbspecies

// Words of a zero-volume record (chain from kZeroVolumeHead): the number of
// the species in the tables.
namespace tdbzerovolume {
inline constexpr i64 kSpecies = 1;
}  // namespace tdbzerovolume

// The work area, managed by the workspace manager (120000 words). Zero
// static storage: its pages take memory only once written.
struct TdbwrkBlock {
  i64 words[kTdbWorkSize] = {};
  Ws ws() { return Ws(words); }
  i64& operator[](i64 k) { return words[k - 1]; }
};
extern TdbwrkBlock tdbwrk;

// Counts of the names read so far.
struct TdbiiiBlock {
  i64 elements = 0;
  i64 species = 0;
  i64 phases = 0;
};
extern TdbiiiBlock tdbiii;

// A name table of fixed-width entries, numbered from 1, whose number of
// names read so far is the member `count` of tdbiii.
struct TdbNameTable {
  TdbNameTable(i64 entries, i64 width, i64 TdbiiiBlock::*count)
      : names(entries, width), count(count) {}
  BlankTextTable names;
  i64 TdbiiiBlock::*count;
  std::string& operator[](i64 k) { return names[k]; }
  // The names read so far in a row, for the searches over them.
  const std::string* data() { return names.first(tdbiii.*count); }
};
extern TdbNameTable tdbnm1;  // elements, 2 characters
extern TdbNameTable tdbnm2;  // species, 24 characters
extern TdbNameTable tdbnm3;  // phases, 24 characters (with ":L" when written)

// Record pointers of the elements, species and phases read, in this order
// (14110 words), each numbered from 1 as in its name table.
struct Tdbpk1Block {
  std::array<i64, kTdbMaxElements> element_records{};
  std::array<i64, kTdbMaxSpecies> species_records{};
  std::array<i64, kTdbMaxPhases> phase_records{};
  i64& element(i64 k) { return element_records[static_cast<std::size_t>(k - 1)]; }
  i64& species(i64 k) { return species_records[static_cast<std::size_t>(k - 1)]; }
  i64& phase(i64 k) { return phase_records[static_cast<std::size_t>(k - 1)]; }
};
static_assert(std::is_standard_layout_v<Tdbpk1Block> &&
              sizeof(Tdbpk1Block) ==
                  (kTdbMaxElements + kTdbMaxSpecies + kTdbMaxPhases) * sizeof(i64) &&
              offsetof(Tdbpk1Block, species_records) == kTdbSpeciesBase * sizeof(i64) &&
              offsetof(Tdbpk1Block, phase_records) == kTdbPhaseBase * sizeof(i64));
extern Tdbpk1Block& tdbpk1;
// Selection marks of the elements and species (10110 words), numbered as
// their name tables. The phase selection marks its phases in the species'
// words.
struct Tdbpk2Block {
  std::array<i64, kTdbMaxElements> element_marks{};
  std::array<i64, kTdbMaxSpecies> species_marks{};
  i64& element(i64 k) { return element_marks[static_cast<std::size_t>(k - 1)]; }
  i64& species(i64 k) { return species_marks[static_cast<std::size_t>(k - 1)]; }
};
static_assert(std::is_standard_layout_v<Tdbpk2Block> &&
              sizeof(Tdbpk2Block) == (kTdbMaxElements + kTdbMaxSpecies) * sizeof(i64) &&
              offsetof(Tdbpk2Block, species_marks) == kTdbSpeciesBase * sizeof(i64));
extern Tdbpk2Block& tdbpk2;

// Selected constituents of one sublattice, handed as a list of words to the
// collecting routine.
struct SublarBlock {
  WordBlock<1000> species;
};
static_assert(sizeof(SublarBlock) == 1000 * sizeof(i64));
extern SublarBlock sublar;

// Phases entered into the data model by the last retrieval: name[1..count],
// at most 500 (count -1 once more were entered).
struct TdbbphBlock {
  static constexpr i64 kMaxPhases = 500;
  i64 count = 0;
  BlankTextTable name{kMaxPhases, kTdbNameWidth};
};
extern TdbbphBlock tdbbph;

// Type codes defined by TYPE_DEFINITION and CASE records, in the order read.
struct ClarsBlock {
  i64 count = 0;
  std::string code = std::string(static_cast<std::size_t>(kTdbMaxTypeCodes), ' ');
};
extern ClarsBlock clars;

// What the condition evaluator tests.
struct LogevlBlock {
  // The kind of name: 1 a constituent of a phase, 2 an element, 3 a species,
  // 4 a phase.
  i64 kind = 0;
  i64 phase_record = 0;  // the phase, for kind 1
};
extern LogevlBlock logevl;

// Lines read from the current database file.
struct TdblnoBlock {
  i64 lines = 0;
};
extern TdblnoBlock tdblno;

// Blanks put between two joined lines of one record.
struct TdbnlBlock {
  i64 blanks = 1;
};
extern TdbnlBlock tdbnl;

// The plain species number of a constituent entry: w becomes its absolute
// value, returned with its three most significant bits cleared.
i64 kspabs(i64& w);
// The mark of a constituent entry: bit 2 (major) for x >= 0, bit 3 for x < 0.
i64 tdbmaj(i64 x);

// Empties the tables and initialises the work area as a fresh database
// needs them (counts 0, chain heads empty, DEFINE_SYSTEM_DEFAULT number 1).
void tdb_reset_tables();

// Sets the words to zero, writing only the stretches that are not zero
// already: the tables are sized for the largest databases, and their pages
// that were never written then stay without memory of their own. Whole
// pages of tdbpk1 and tdbpk2 are given back rather than read.
void clear_table_words(i64* words, std::size_t count);
void clear_table_block(Tdbpk1Block& block);
void clear_table_block(Tdbpk2Block& block);

}  // namespace vn
