/*
 * Turns the mobility and volume records of a diffusion database into entries of the Gibbs
 * workspace. For a mobility parameter, tdbppm rebuilds the phase lists, finds or makes the phase's
 * mobility record, has deshph enter a hidden shadow phase when the slot is still empty, and
 * rewrites the identifier and phase name. dsphpd expects such a rewritten name and stores the
 * function under it, so tdbppm must come first. Volume records take a separate path through dmkvnm
 * into a chain of their own. State is shared through smplph, the two chains of the diffusion-data
 * record and the pending error, which many steps clear so that one bad record does not stop the
 * next.
 */
#include "database/mobility_parameters.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "database/constituent_selection.hpp"
#include "database/database_tables.hpp"
#include "database/diffusion_records.hpp"
#include "database/selection.hpp"
#include "database/system_entry.hpp"
#include "database/component_queries.hpp"
#include "database/constitution_cache.hpp"
#include "database/function_ranges.hpp"
#include "database/rez_names.hpp"
#include "database/sized_records.hpp"
#include "database/volume_records.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/gibbs/models.hpp"
#include "support/command_matching.hpp"
#include "support/console_units.hpp"
#include "support/fortran_format.hpp"
#include "support/number_reading.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/questions.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

SmplphBlock smplph;

namespace {

// Both lists have the same layout from their base: entry k at base + k and the count at base +
// 101. The count of list B is thus word 202, the last of the block.
constexpr i64 kListA = 0;
constexpr i64 kListB = 101;
constexpr i64 kListSize = 100;
// Status bit that gsphsw sets on every shadow phase it handles.
constexpr i64 kShadowBit = 25;

// The count is clamped to 0..100 before use, so the -1 that fills the block during a rebuild, or
// any other odd count, cannot send the search outside the list.
bool in_list(i64 base, i64 phase) {
  const i64 count = std::clamp<i64>(smplph[base + kListSize + 1], 0, kListSize);
  for (i64 k = 1; k <= count; ++k) {
    if (smplph[base + k] == phase) return true;
  }
  return false;
}

// A phase beyond the hundredth is dropped without an error. Duplicates are kept, which does not
// matter to in_list.
void add_to_list(i64 base, i64 phase) {
  i64& count = smplph[base + kListSize + 1];
  if (count >= kListSize) return;
  ++count;
  smplph[base + count] = phase;
}

std::string phase_name(i64 phase, Ws rez) { return rez_phase_name(phase, rez); }
std::string species_name(i64 species, Ws rez) { return rez_species_name(species, rez); }

// Gives the workspace index of the phase's record, or 0 when ixind leaves it unset; callers test
// for a positive value before they touch its words.
i64 phase_record(i64 phase, Ws rez) {
  i64 rec = 0;
  ixind(phase, rezh::kPhaseTable, rec, rez);
  return rec;
}

// Sets the new record's slots of one kind: slot k is -k, or 0 when species
// number k is a constituent of the phase.
void reset_slots(i64 rec, i64 first, i64 phase, Ws rez) {
  // first is kSlots for ordinary parameters and kSlots + 2n for ordering ones. Both 0 and -k are
  // below 1, which tdbppm reads as "no shadow phase entered yet".
  const i64 n = rez[rec + mobrec::kCount];
  for (i64 k = 1; k <= n; ++k) {
    rez[rec + first + k] = dphqsp(phase, 1, k, rez) ? 0 : -k;
  }
}

}  // namespace

i64 find_mobility_record(std::string_view name, Ws rez) {
  const i64 ddr_record = lgwvok(rez);
  if (ddr_record <= 0) return 0;
  // Stored names are blank padded to 24 characters, so the key is padded alike and the match is
  // exact, with no abbreviations and no change of case.
  const std::string key = fixed_width(trim_blanks(name), 24);
  for (const i64 rec :
       chain<LinkedThrough<mobrec::kNext>>(rez, rez[ddr_record + ddr::kMobilityChain])) {
    if (loadc(24, rez.at(rec + mobrec::kName)) == key) return rec;
  }
  return 0;
}

// The block is taken before the chain is touched, so when no space is left the chain stays as it
// was and 0 comes back. Type, name and slots are left to the caller.
i64 append_mobility_record(i64 n, Ws rez) {
  const i64 ddr_record = lgwvok(rez);
  if (ddr_record <= 0) return 0;
  i64 rec = 0;
  dtake(rec, mobrec::size(n), rez);
  if (rec == 0) return 0;
  rez[rec + mobrec::kCount] = n;
  rez[rec + mobrec::kOne] = 1;
  // link points at the word to be filled, first the chain head and then each record's next word,
  // so an empty chain needs no case of its own.
  i64* link = &rez[ddr_record + ddr::kMobilityChain];
  while (*link > 0) link = &rez[*link + mobrec::kNext];
  *link = rec;
  return rec;
}

// tdbppm compares this number with the count stored in the mobility record to notice that
// constituents were added since the record was made.
i64 idgns(i64 phase, Ws rez) {
  PhaseConstitution c;
  if (!phase_constitution(phase, c, rez)) return 0;
  return c.total();
}

bool dphqsp(i64 phase, i64 /*set*/, i64 species, Ws rez) {
  PhaseConstitution c;
  if (!phase_constitution(phase, c, rez)) {
    // A phase whose constitution cannot be read counts as not holding the species, and the error
    // is cleared so that it does not reach the caller.
    reserr();
    return false;
  }
  return std::find(c.species.begin(), c.species.end(), species) != c.species.end();
}

void gspnam(i64 phase, i64 /*set*/, std::string& name, i64 position, Ws rez) {
  PhaseConstitution c;
  if (!phase_constitution(phase, c, rez)) return;
  // position counts from 1 while c.species and sublattice_of count from 0. In (CU,TI)1(VA)1
  // position 3 is element 2, which gives "VA#2".
  if (position < 1 || position > c.total()) {
    st2err(1000, "GSPNAM", "NO SUCH CONSTITUENT");
    return;
  }
  name = species_name(c.species[static_cast<std::size_t>(position - 1)], rez) + "#" +
         std::to_string(c.sublattice_of(position - 1));
}

void dsphd(std::string_view name, i64& index, Ws rez) {
  const std::string key = to_upper(trim_blanks(name));
  gspha(key, index, rez);
  // Whatever gspha reported is replaced by the one error 1115, so callers have a single failure to
  // test for. An index of 0 without an error is treated the same way.
  if (error_pending() || index <= 0) {
    reserr();
    st2err(1115, "DSPHD", "NO OR AMBIGUOUS PHASE NAME: " + key);
  }
}

// The sign of index is a switch, not part of the number: deshph passes a negative one for a shadow
// phase that has a single sublattice of its own and must not take over the mother's record.
void gsphsw(i64 index, i64 mother, Ws rez) {
  const i64 rec = phase_record(std::abs(index), rez);
  if (rec <= 0) return;
  glphsx(rec, rez);
  setb(kShadowBit, &rez[rec + phw::kBits]);
  if (index > 0) {
    const i64 mrec = phase_record(mother, rez);
    if (mrec > 0) rez[rec + phw::kSublattices] = rez[mrec + phw::kSublattices];
  }
}

void tdbsmp(Ws rez, Ws /*diffusion*/) {
  if (!rez || rez[2] <= 0) {
    st2err(1000, "TDBSMP", "TDBSMP: ERROR IN VOLKEN WORKSPACE");
    return;
  }
  // Clearing the whole block first removes the entries of the previous call; the two counts must
  // then go from -1 to 0 before add_to_list increments them.
  for (i64 k = 1; k <= SmplphBlock::size(); ++k) smplph[k] = -1;
  smplph[kListA + kListSize + 1] = 0;
  smplph[kListB + kListSize + 1] = 0;
  static const std::array<std::string, 3> kinds = {
      fixed_width("SIMPLISTIC", 24), fixed_width("ORDERED", 24), fixed_width("OLD_ORDERED", 24)};
  Ws t = tdbwrk.ws();
  // The walk is bounded by the size of the text workspace, so it ends even if the links form a
  // loop.
  for (const i64 rec : chain_at_most(t, t[tdbh::kDiffusionHead], kTdbWorkSize)) {
    const std::string text = loadc(t[rec + tdbtext::kLength], t.at(rec + tdbtext::kText));
    i64 pos = 0;
    // The keyword's place in kinds picks the list: 1 goes to list A, 2 and 3 to list B. Other
    // texts are skipped with the error cleared, and pos is left behind the keyword for getext.
    const i64 kind = ncomp3(text, kinds.data(), 3, pos);
    if (kind <= 0) {
      reserr();
      continue;
    }
    std::string item(24, ' ');
    getext(text, pos, 1, item, " ");
    reserr();
    const std::string name = to_upper(trim_blanks(item));
    const i64 found = ncompf(name, tdbnm3.data(), tdbiii.phases, kTdbNameWidth);
    if (found <= 0) {
      tdberr(1000, "TDBSMP", "NO SUCH PHASE ", name);
      continue;
    }
    // The entered phase of exactly the database phase's name.
    const i64 phase = entered_phase_index(found, rez);
    // A phase that the database knows but that has not been entered is passed over without an
    // error.
    if (phase <= 0) continue;
    add_to_list(kind == 1 ? kListA : kListB, phase);
  }
}

// Enters the shadow phase, or finds it when it already exists, then hides it and gives it
// constituents. The name is the mother's, a mark, the species and perhaps a sublattice: FCC_A1, CU
// and 2 give "FCC_A1&CU#2", or "FCC_A1@CU#2" for an ordering parameter. tdbppm builds the same
// name again for its caller, so the two must be changed together.
void deshph(bool order, i64 mother, i64 /*set*/, i64 species, i64 sublattice, i64& index, Ws rez,
            Ws /*diffusion*/) {
  const i64 ddr_record = lgwvok(rez);
  if (ddr_record <= 0) return;
  const i64 mabs = std::abs(mother);
  PhaseConstitution c;
  if (!phase_constitution(mabs, c, rez)) return;
  const std::string mname = phase_name(mabs, rez);
  std::string shadow = mname;
  if (species < 0) {
    shadow += "&VOLUME";
  } else {
    shadow += concat({order ? "@" : "&", species_name(species, rez)});
  }
  if (sublattice > 0) shadow += concat({"#", std::to_string(sublattice)});
  std::string type = " ";
  std::vector<double> sites = c.sites;
  i64 nsub = c.sublattices;
  if (mother > 0) {
    if (!order && gstsph(phase_bit::kLiquid, mabs, rez)) type = "L";
    if (gstsph(phase_bit::kGas, mabs, rez)) {
      st2err(2018, "DESHPH", "DIFFUSION DATA NOT POSSIBLE FOR GAS PHASE");
      return;
    }
  } else {
    // A SIMPLISTIC mother gets a shadow phase with one sublattice of one site, whatever its own
    // sublattices are.
    nsub = 1;
    sites.assign(1, 1.0);
  }
  gsphnw(shadow, type, nsub, sites.data(), rez);
  // gsphnw also fails when the phase is there already, so its error is only remembered. The lookup
  // by name that follows decides whether there is a phase to go on with, and an existing one is
  // not given its constituents twice.
  const bool entered = !error_pending();
  reserr();
  i64 phx = 0;
  dsphd(shadow, phx, rez);
  if (error_pending()) {
    output_line(" ERROR PHX " + shadow + " " + std::to_string(phx));
    return;
  }
  // The mother is looked up again by name after the new phase has been entered, and this index,
  // not the argument, is what the caller receives.
  i64 mx = 0;
  dsphd(mname, mx, rez);
  if (error_pending()) {
    output_line(" ERROR MOTHER " + mname + " " + std::to_string(mx));
    return;
  }
  const bool carried = gstsph(phase_bit::kIonicLiquid, mx, rez);
  // Hidden and marked before its constituents are entered: an ordinary
  // shadow phase shares the mother's sublattice record.
  gsphsw(mother > 0 ? phx : -phx, mx, rez);
  if (entered) {
    std::string text;
    // The constituent text closes every sublattice with ";". For (CU,TI)1(VA)1 it becomes "CU TI ;
    // VA ; N N ", with k running on across the sublattices because c.species is one flat list.
    if (mother > 0) {
      i64 k = 0;
      for (i64 s = 0; s < c.sublattices; ++s) {
        for (i64 j = 0; j < c.counts[static_cast<std::size_t>(s)]; ++j, ++k) {
          text += species_name(c.species[static_cast<std::size_t>(k)], rez) + " ";
        }
        text += "; ";
      }
      text += "N N ";
    } else {
      // With one sublattice, a species found on several of the mother's must be named once, and
      // the vacancy is left out: (CU,TI)1(CU,VA)1 gives "CU TI ; N N ".
      const i64 va = rez[ddr_record + ddr::kVacancySpecies];
      std::vector<i64> seen;
      for (const i64 sp : c.species) {
        if (sp == va || std::find(seen.begin(), seen.end(), sp) != seen.end()) continue;
        seen.push_back(sp);
        text += species_name(sp, rez) + " ";
      }
      text += "; N N ";
    }
    i64 pos = 0;
    gsphcl(text, pos, shadow, 0, rez);
    if (error_pending()) return;
  }
  index = mx;
  // The ionic liquid mark is copied from the mother only after gsphcl has entered the
  // constituents.
  if (carried) {
    const i64 rec = phase_record(phx, rez);
    if (rec > 0) setb(phase_bit::kIonicLiquid, &rez[rec + phw::kBits]);
  }
}

void tdbppm(std::string_view /*record*/, std::string& identifier, std::string& phase,
            std::string& species, Ws rez, Ws diffusion) {
  if (!rez || rez[2] < 1) return;
  // The lists are rebuilt for every parameter, so phases entered since the last call are seen.
  tdbsmp(rez, diffusion);
  if (error_pending()) return;
  if (diffusion) diffusion[ddr::kMobilityRead] = 1;
  const i64 ddr_record = lgwvok(rez);
  if (ddr_record <= 0) return;
  rez[ddr_record + ddr::kMobilityRead] = 1;
  i64 mother = 0;
  dgspha(phase, mother, rez);
  if (error_pending()) return;
  const std::string mname = phase_name(mother, rez);
  std::string sname = to_upper(trim_blanks(species));
  i64 sublattice = 0;
  // A digit from 1 to 9 after "#" names the sublattice, as in "CU#2". Anything else there leaves
  // 0, which means not known, and the species name is cut at the "#" in either case.
  const std::size_t hash = sname.find('#');
  if (hash != std::string::npos) {
    if (hash + 1 < sname.size() && sname[hash + 1] >= '1' && sname[hash + 1] <= '9') {
      sublattice = sname[hash + 1] - '0';
    }
    sname.resize(hash);
  }
  i64 sp = 0;
  gsspax(sname, sp, rez);
  if (error_pending()) return;
  sname = species_name(sp, rez);
  PhaseConstitution c;
  if (!phase_constitution(mother, c, rez)) return;
  // Without a given sublattice, a species that occurs on exactly one gets that one. If it occurs
  // on several, 0 stays and the shadow phase's name has no "#" part.
  if (sublattice == 0) {
    i64 found = 0;
    i64 where = 0;
    for (i64 k = 0; k < c.total(); ++k) {
      if (c.species[static_cast<std::size_t>(k)] != sp) continue;
      ++found;
      where = c.sublattice_of(k);
    }
    if (found == 1) sublattice = where;
  }
  // The first letter sets the kind: D for diffusivity, O for ordering, anything else for mobility.
  // A blank identifier yields a blank, since an empty text has no first character to read.
  const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(
      trim_blanks(identifier).empty() ? ' ' : trim_blanks(identifier)[0])));
  const bool order = kind == 'O';
  if (order && !in_list(kListB, mother)) {
    st1err(1000, "TDBPPM", "ILLEGAL PARAMETER, NO ORDERING DEFINED");
    return;
  }
  i64 rec = 0;
  // A record made in one pass is found and checked in the next. The longest usual path takes three
  // passes: a record of type kNone is unlinked, a new one is made, and then it is found.
  for (int attempt = 0; attempt < 4 && rec == 0; ++attempt) {
    rec = find_mobility_record(mname, rez);
    if (rec == 0) {
      const i64 n = idgns(mother, rez);
      const i64 made = append_mobility_record(n, rez);
      if (made == 0) return;
      rez[made + mobrec::kType] = kind == 'D' ? mobtype::kDiffusivity : mobtype::kMobility;
      storc(24, rez.at(made + mobrec::kName), fixed_width(mname, 24));
      reset_slots(made, mobrec::kSlots + (order ? 2 * n : 0), mother, rez);
      continue;
    }
    const i64 type = rez[rec + mobrec::kType];
    if (type == mobtype::kMobility) {
      // The two directions differ: a D parameter for a phase with mobility data is refused, while
      // a mobility parameter turns a record of another type into a mobility record with a warning.
      if (kind == 'D') {
        st1err(1000, "TDBPPM", "DIFFUSION DATATYPE CHANGED");
        return;
      }
    } else if (type == mobtype::kNone) {
      unlink_mobility_record(rec, rez);
      rec = 0;
    } else if (kind != 'D') {
      output_line(" WARNING: DIFFUSION DATATYPE CHANGED");
      rez[rec + mobrec::kType] = mobtype::kMobility;
    }
  }
  if (rec == 0) return;
  const i64 n = rez[rec + mobrec::kCount];
  if (order) rez[rec + mobrec::kOrdering] = -1;
  // The slot blocks were sized for n constituents, so a phase that has gained or lost some no
  // longer fits its record.
  if (idgns(mother, rez) != n) {
    st1err(1000, "TDBPPM", "ILLEGAL TO ADD SPECIES, MOBILITY DATA LOST");
    delldd(rez);
    return;
  }
  i64 position = 0;
  if (order) {
    position = knrd(mother, sp, 0, rez);
    // The second attempt, with 1 in place of 0, needs the first error cleared, or the test further
    // down would reject a position it did find.
    if (error_pending()) {
      reserr();
      position = knrd(mother, sp, 1, rez);
    }
  } else if (sublattice > 0) {
    position = igspid(mother, 1, sp, sublattice, rez);
  } else {
    position = knrq(mother, sp, rez);
  }
  // Any failed lookup ends in the same silent error 9845, and the range test keeps the slot index
  // inside the record.
  if (error_pending() || position < 1 || position > n) {
    reserr();
    st2err(9845, "TDBPPM", "NO SUCH SPECIES IN PHASE");
    return;
  }
  // With n = 3 and position 2 an ordinary parameter uses word 18 + 2 = 20 and an ordering one word
  // 18 + 6 + 2 = 26, so the two kinds never share a slot.
  const i64 slot = mobrec::kSlots + (order ? 2 * n : 0) + position;
  if (rez[rec + slot] < 1) {
    // The minus sign tells deshph that the mother is a SIMPLISTIC phase.
    const i64 passed = in_list(kListA, mother) ? -mother : mother;
    i64 index = 0;
    deshph(order, passed, 1, sp, sublattice, index, rez, diffusion);
    if (error_pending()) return;
    // The slot holds the mother's index, with 1000 added when the sublattice is known: mother 7
    // gives 7 or 1007. Being above 0, it also stops deshph from being called again for this slot.
    rez[rec + slot] = index + (sublattice > 0 ? 1000 : 0);
  }
  phase = mname + (order ? "@" : "&") + sname;
  if (sublattice > 0) phase += concat({"#", std::to_string(sublattice)});
  const std::string id = to_upper(trim_blanks(identifier));
  // The second letter chooses the carrier: MQ becomes TC and MF becomes BMAGN, as does an
  // identifier of one letter.
  identifier = id.size() > 1 && id[1] == 'Q' ? "TC" : "BMAGN";
}

namespace {

std::string line_number(i64 n) { return fformat("(I6)", {n}).front(); }

// A mobility parameter written with fewer sublattices than its phase has
// ("MQ(FCC_A1&CU,CU;0)" of (CU,TI)1(VA)1) is completed with each missing
// sublattice's constituent where that sublattice has exactly one; otherwise
// it is refused with an error line that names it. True when the names are
// complete (or need nothing).
bool complete_sublattices(const std::string& record, const std::string& phase,
                          std::vector<std::string>& names, Ws rez) {
  i64 index = 0;
  gspha(trim_blanks(phase), index, rez);
  PhaseConstitution c;
  // An unreadable phase is not refused here; the names go on unchanged and gsphpd decides.
  if (error_pending() || !phase_constitution(index, c, rez)) {
    reserr();
    return true;
  }
  const auto given = static_cast<i64>(names.size());
  if (given >= c.sublattices) return true;
  // first is the flat index of the first constituent in the first missing sublattice. For the
  // example above, one name is given and the counts are 2 and 1, so first is 2, species 2 is VA,
  // and the names become CU and VA.
  i64 first = 0;
  for (i64 s = 0; s < given; ++s) first += c.counts[static_cast<std::size_t>(s)];
  for (i64 s = given; s < c.sublattices; ++s) {
    const i64 count = c.counts[static_cast<std::size_t>(s)];
    if (count != 1) {
      // The parameter's name: the record up to its ")", the keyword left
      // out.
      const std::size_t close = record.find(')');
      const auto leading = [](std::string_view t) {
        const std::size_t first = t.find_first_not_of(' ');
        return first == std::string_view::npos ? std::string() : std::string(t.substr(first));
      };
      std::string name = leading(record.substr(0, close == std::string::npos ? record.size() : close + 1));
      // The nine letters of PARAMETER are cut off, so "PARAMETER MQ(FCC_A1&CU,CU;0)" is reported
      // as "MQ(FCC_A1&CU,CU;0)".
      if (to_upper(name).rfind("PARAMETER", 0) == 0) name = leading(name.substr(9));
      st1err(1000, "DSPHPD", concat({"TOO FEW SUBLATTICES IN PARAMETER ", name}));
      output_line(concat({"  Error in parameter close to line ", line_number(tdblno.lines)}));
      reserr();
      return false;
    }
    names.push_back(species_name(c.species[static_cast<std::size_t>(first)], rez));
    first += count;
  }
  return true;
}

}  // namespace

void dsphpd(const std::string& record, std::string& identifier, std::string& phase, i64 n,
            std::vector<std::string>& names, i64 m, std::vector<i64>& sublattices,
            std::vector<std::string>& interacting, i64 degree, Ws rez) {
  if (!rez || rez[2] < 1) return;
  const std::size_t close = record.find(')');
  if (close == std::string::npos) return;
  const bool star = std::any_of(names.begin(), names.begin() + std::min<i64>(n, static_cast<i64>(names.size())),
                                [](const std::string& s) { return s.find('*') != std::string::npos; });
  // The combinations of constituent names to store.
  std::vector<std::vector<std::string>> combinations;
  // Without a "*" there is one combination. n then follows its completed length, because gsphpd is
  // told the number of names separately.
  if (!star) {
    combinations.emplace_back(names.begin(), names.begin() + n);
    if (!complete_sublattices(record, phase, combinations.back(), rez)) return;
    n = static_cast<i64>(combinations.back().size());
  } else {
    i64 phase_index = 0;
    gspha(trim_blanks(phase), phase_index, rez);
    PhaseConstitution c;
    if (error_pending() || !phase_constitution(phase_index, c, rez)) {
      reserr();
      return;
    }
    // Every sublattice of the phase takes part in the expansion.
    const i64 nsub = c.sublattices;
    // choices holds the names allowed on each sublattice: the given name where there is one
    // without "*", otherwise every constituent of that sublattice.
    std::vector<std::vector<std::string>> choices(static_cast<std::size_t>(std::max<i64>(nsub, 1)));
    i64 k = 0;
    for (i64 s = 0; s < c.sublattices; ++s) {
      for (i64 j = 0; j < c.counts[static_cast<std::size_t>(s)]; ++j, ++k) {
        if (s >= nsub) continue;
        const bool given = n >= c.sublattices && names[static_cast<std::size_t>(s)].find('*') == std::string::npos;
        if (given) continue;
        choices[static_cast<std::size_t>(s)].push_back(species_name(c.species[static_cast<std::size_t>(k)], rez));
      }
      if (s < nsub && n >= c.sublattices && names[static_cast<std::size_t>(s)].find('*') == std::string::npos) {
        choices[static_cast<std::size_t>(s)].push_back(std::string(trim_blanks(names[static_cast<std::size_t>(s)])));
      }
    }
    // The product starts from one empty combination, which each sublattice extends by each of its
    // choices. For (CU,TI)1(VA)1 with "*" and VA this gives CU, VA and then TI, VA. A sublattice
    // without choices would leave no combination, and nothing would be stored.
    combinations.emplace_back();
    for (i64 s = 0; s < nsub; ++s) {
      std::vector<std::vector<std::string>> longer;
      for (const auto& partial : combinations) {
        for (const std::string& name : choices[static_cast<std::size_t>(s)]) {
          longer.push_back(partial);
          longer.back().push_back(name);
        }
      }
      combinations.swap(longer);
    }
    n = nsub;
  }
  for (auto& combination : combinations) {
    // Names, identifier, phase and count are set up afresh in each pass, so every combination
    // starts from the same values.
    std::vector<std::string> these = combination;
    for (auto& name : these) name = fixed_width(name, std::max<std::size_t>(name.size(), 24));
    i64 result = 0;
    double values[2] = {1.0, 1.0};
    std::string id = fixed_width(identifier, 8);
    std::string ph = fixed_width(phase, 24);
    i64 count = n;
    gsphpd(3, result, values, id, ph, count, these, m, sublattices, interacting, degree, rez);
    // A combination that gsphpd does not accept is skipped with its error cleared, and the others
    // are still stored.
    if (error_pending() || result == 0) {
      reserr();
      continue;
    }
    // The size of result is the workspace word that takes the function. A negative result has that
    // word zeroed before the function is read, and the saved value goes back if the expression
    // fails.
    const i64 fw = std::abs(result);
    const i64 saved = rez[fw];
    if (result < 0) rez[fw] = 0;
    std::string text = record;
    // close counts from 0, so this is the character after the ")": in "MQ(FCC_A1&CU,CU;0)" the ")"
    // is character 17 and reading starts at 18.
    i64 at = static_cast<i64>(close) + 1;
    gzftpd(text, at, TpDivisors{values[0], values[1]}, fw, 0, rez);
    if (error_pending()) {
      // An expression that does not compile loses the parameter: say so.
      i64 code = 0;
      sg1err(code);
      output_line(concat({"  Error in parameter close to line ", line_number(tdblno.lines)}));
      reserr();
      rez[fw] = saved;
      continue;
    }
    // The reference number is optional: if none can be read, the parameter stays stored without
    // one.
    i64 reference = 0;
    i64 from = at + 1;
    getint(text, from, reference);
    if (error_pending()) {
      reserr();
    } else if (reference > 0) {
      gzdref(reference, fw, rez);
      reserr();
    }
  }
}

void dmkvnm(const std::string& record, Ws rez, Ws /*diffusion*/) {
  const std::string upper = to_upper(record);
  const std::size_t vs = upper.find("VS(");
  if (vs == std::string::npos) return;
  // An error left from earlier is cleared here, so the test after dgspha sees only that call's
  // result.
  reserr();
  const std::size_t open = record.find('(');
  const std::size_t close = record.find(')');
  if (close == std::string::npos || close < open) return;
  const std::string name = to_upper(trim_blanks(record.substr(open + 1, close - open - 1)));
  i64 phase = 0;
  dgspha(name, phase, rez);
  if (error_pending()) {
    reserr();
    return;
  }
  const i64 ddr_record = lgwvok(rez);
  if (ddr_record <= 0) return;
  i64 v = 0;
  dtake(v, 7, rez);
  if (v == 0) return;
  // The name takes words v + 3 to v + 5, which leaves v + 6, the last of the seven, for the
  // function; word v + 1 is the link.
  storc(24, rez.at(v + 3), fixed_width(name, 24));
  i64* link = &rez[ddr_record + ddr::kVolumeChain];
  while (*link > 0) link = &rez[*link + 1];
  *link = v;
  std::string text = record;
  // The text before "VS(" is blanked, not cut off, so that the position of ")" found in record
  // also holds in text.
  std::fill(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(vs), ' ');
  dprmp1("VS", text, static_cast<i64>(close) + 1, v + 6, rez);
}

}  // namespace vn
