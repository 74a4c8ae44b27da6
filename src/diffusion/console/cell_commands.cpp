/*
 * Reads answers from the command line and writes them straight into the integer workspace, where
 * time steps, cells, region links and settings are records joined by word indices, with 0 ending a
 * chain. The commands share a pending-error flag: a helper that fails sets it, and the caller
 * returns before storing the answer. Records are therefore taken and checked before they are
 * linked, and unlinked before they are released. Deleting a region or switching on the
 * paraequilibrium model also clears start values of the current time step, since these are stored
 * beside the cells and not inside them.
 */
#include "diffusion/console/cell_commands.hpp"

#include <array>
#include <vector>

#include "diffusion/classic/region_records.hpp"
#include "diffusion/data/data.hpp"
#include "diffusion/interface/interface_routines.hpp"
#include "rez/data/index_tables.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

constexpr std::size_t kFunctionWidth = 256;
constexpr std::size_t kRegionNameWidth = 24;
constexpr i64 kParaequilibriumWords = 5;
constexpr i64 kUFractions = 1000;

// How a u-fraction was given (setting-record word 3).
enum UFractionKind : i64 { kAuto = 1, kPercent = 2, kNegative = 3, kPlain = 4 };

std::string cell_label(i64 number) { return concat({" FOR CELL #", fmt_i(number, 0)}); }

void release_start_values(i64 lts, Ws iw) {
  // This is a reference to the time step's own word, so the zero written at the end marks the step
  // as having no start values. The four lists hang on the start record and have to go before it,
  // because their heads are read from it.
  i64& record = iw[lts + tsrec::kStartValues];
  if (record == 0) return;
  delrec(iw[record + startrec::kInterfaces], startrec::kInterfaceWords, 1, iw);
  delrec(iw[record + startrec::kPotentials], startrec::kPotentialWords, 1, iw);
  delrec(iw[record + startrec::kCellBoundaries], startrec::kCellBoundaryWords, 1, iw);
  delrec(iw[record + startrec::kOuterBoundaries], startrec::kOuterBoundaryWords, 1, iw);
  drels(record, startrec::kWords, iw);
  record = 0;
}

// Unlinks and releases the records of the chain at `head` (n words each)
// that `matches` picks; the others keep their order.
template <class Match>
void drop_matching(i64& head, i64 n, Ws iw, Match matches) {
  // The pointer stands on the word that refers to the current record, so the head and a link
  // inside the chain are handled alike. With 10 -> 20 -> 30 and 20 matching, the link word of 10
  // receives 30. The successor is read before the record is released, and the pointer then stays
  // put so that 30 is tested next.
  i64* link = &head;
  while (*link > 0) {
    const i64 r = *link;
    if (matches(r)) {
      *link = iw[r + link_offset<DiffusionRecord>()];
      drels(r, n, iw);
    } else {
      link = &iw[r + link_offset<DiffusionRecord>()];
    }
  }
}

// The commands on the current cell need one.
bool have_cell(i64 cell) {
  if (cell != 0) return true;
  st2err(1234, "DSELCL", "ENTER DATA IN FIRST CELL FIRST");
  return false;
}

}  // namespace

void create_new_cell(std::string& line, i64& pos, i64& cell, i64& number, Ws iw) {
  if (iw[dws::kFirstTimeStep] == 0) {
    st2err(1234, "DSELCL", "ENTER DATA IN FIRST CELL FIRST");
    return;
  }
  // The zero test comes first because the cell index is used right after it to read the first
  // link.
  if (cell == 0 || iw[cell + cellrec::kFirstLink] == 0) {
    st2err(1234, "DSELCL", "ENTER DATA IN CURRENT CELL FIRST");
    return;
  }
  while (iw[cell + cellrec::kNext] != 0) cell = iw[cell + cellrec::kNext];
  double factor = 1.0;
  gparrd("CELL DISTRIBUTION FACTOR ", line, pos, factor, 1.0, filhlp);
  if (error_pending()) return;
  // The loop above has moved to the end of the chain, so the number follows that of the last cell,
  // whichever cell was current: behind cell 3 comes cell 4.
  number = iw[cell + cellrec::kNumber] + 1;
  unit_write_line(output_unit(), concat({" CREATING NEW CELL, NUMBER:", fmt_i(number, 3)}));
  i64 fresh = 0;
  dtake(fresh, cellrec::kWords, iw);
  if (error_pending()) return;
  // The new record is linked only after the error check, so a failed request for space leaves the
  // chain ending where it did.
  iw[cell + cellrec::kNext] = fresh;
  cell = fresh;
  CellView c(iw, cell);
  c[cellrec::kNumber] = number;
  c[cellrec::kWeight] = factor;
  unit_write_line(output_unit(), concat({" CELL ", fmt_i(number, 3), " SELECTED "}));
  iw[iw[dws::kMainRecord] + mainrec::kCellSelected] = number;
}

void amend_cell_distribution(std::string& line, i64& pos, i64 cell, Ws iw) {
  if (!have_cell(cell)) return;
  CellView c(iw, cell);
  double factor = 0.0;
  gparrd("CELL DISTRIBUTION FACTOR ", line, pos, factor, c[cellrec::kWeight], filhlp);
  if (!error_pending()) c[cellrec::kWeight] = factor;
}

void set_surface_tension(std::string& line, i64& pos, i64 cell, i64 number, Ws iw) {
  if (!have_cell(cell)) return;
  const std::string label = cell_label(number);
  std::string text(kFunctionWidth, ' ');
  gzrfun(concat({label, ": Function F(X,V,TIME,T)= "}), line, pos, text, filhlp);
  if (error_pending()) return;
  std::array<std::string, 4> symbols = {"X", "V", "TIME", "T"};
  std::array<i64, 4> addresses{};
  i64 root = 0;
  i64 used = 0;
  // Both putfun and wrtfun take this position by reference, which is why it is put back to 1
  // before the second call.
  i64 at = 1;
  putfun(text, at, static_cast<i64>(symbols.size()), symbols, addresses, root, used, iw);
  if (error_pending()) return;
  // The text is rebuilt from the stored tree, so the log shows the function as it was understood
  // and not as it was typed.
  text.assign(kFunctionWidth, ' ');
  at = 1;
  wrtfun(text, at, root, symbols, iw);
  if (error_pending()) return;
  logtofileandfirelogevent(output_unit(),
                           concat({" ENTERED FUNCTION :", trim_blanks(text), label}));
  // The tree held before stays: a copy of the time step may still use it.
  iw[cell + cellrec::kInterfaceProperties] = root;
  // The values stand in the order of the symbols above; changing one list means changing the
  // other. The result of the evaluation is not used.
  const std::array<double, 4> values = {1.0e-6, 1.0e-6, 1.0, 1000.0};
  evalf(root, values, iw);
}

void delete_region(std::string& line, i64& pos, i64 lts, i64 cell, i64& number, Ws iw, Ws rova3,
                   Ws rez) {
  std::string name(kRegionNameWidth, ' ');
  gparcd("REGION NAME :", line, pos, 1, name, "NONE", filhlp);
  if (error_pending()) return;
  name = to_upper(trim_blanks(name));
  if (name.starts_with("FIRST") || name.starts_with("LAST")) {
    st2err(1700, "VOKMON", "ILLEGAL REGION NAME");
    return;
  }
  // The search keeps two things about the left side: the link before the match, needed for
  // unlinking, and the last region definition passed, needed for the interface test. Links without
  // a region move the first but not the second.
  i64 before = 0;
  i64 passed_region = 0;
  i64 found = 0;
  for (i64 link = cell != 0 ? iw[cell + cellrec::kFirstLink] : 0; link != 0;
       link = iw[link + linkrec::kNext]) {
    const i64 d = iw[link + linkrec::kRegion];
    if (d == 0) {
      before = link;
      continue;
    }
    const std::string stored(trim_blanks(RegionView(iw, d).text(regrec::kName)));
    i64 exact = 0;
    if (nabbr(name, stored, exact)) {
      found = link;
      break;
    }
    before = link;
    passed_region = d;
  }
  if (found == 0) {
    st2err(1700, "VOKMON", "ILLEGAL REGION NAME");
    return;
  }
  // These words are read while the link is still in the chain, because the deletion below may
  // release the record that holds them. The boundary key is needed again for the start values.
  const i64 regions = iw[cell + cellrec::kLastBoundary];
  const i64 successor = iw[found + linkrec::kNext];
  const i64 key = iw[found + linkrec::kBoundary];
  const i64 definition = iw[found + linkrec::kRegion];
  std::vector<double> u(static_cast<std::size_t>(kUFractions), 0.0);
  // The region is first tested alone, then together with its left neighbour if that finds nothing.
  // The outcome tells delint whether an interface is involved.
  bool interface = dcipea(definition, 0, 0, u.data(), iw, rova3, rez);
  if (!interface) interface = dcipea(passed_region, definition, 0, u.data(), iw, rova3, rez);
  number = iw[cell + cellrec::kNumber];
  // The neighbours are linked around the region's record before it is
  // deleted; a record the deletion leaves (its region became an
  // inactive-region entry) is released here.
  if (before != 0) {
    iw[before + linkrec::kNext] = successor;
  } else {
    iw[cell + cellrec::kFirstLink] = successor;
  }
  // delint works on a copy, so the new total below is computed from the count before the deletion:
  // 3 becomes 2.
  i64 count = regions;
  if (delint(cell, found, count, interface, iw, rez)) {
    iw[found + linkrec::kNext] = 0;
    ddidt(found, iw, rez);
  }
  iw[cell + cellrec::kLastBoundary] = regions - 1;
  if (lts == 0) return;
  const i64 start = iw[lts + tsrec::kStartValues];
  if (start == 0) return;
  // Start records carry a boundary key and a cell number, and both must agree, as another cell can
  // use the same key.
  drop_matching(iw[start + startrec::kInterfaces], startrec::kInterfaceWords, iw, [&](i64 r) {
    return iw[r + ifstart::kBoundary] == key && iw[r + ifstart::kCell] == number;
  });
  drop_matching(iw[start + startrec::kPotentials], startrec::kPotentialWords, iw, [&](i64 r) {
    return iw[r + potstart::kBoundary] == key && iw[r + potstart::kCell] == number;
  });
}

void para_equilibrium_model(std::string& line, i64& pos, i64 lts, Ws iw, Ws rez) {
  // The old state is read before the settings are released, as it supplies the default answer.
  // Since the release comes before the question, answering NO is enough to leave the model off.
  const bool on = iw[dws::kParaequilibrium] != 0;
  delrec(iw[dws::kParaequilibrium], kParaequilibriumWords, 1, iw);
  iw[dws::kParaequilibrium] = 0;
  std::string answer(3, ' ');
  gparcd("ENABLE PARAEQ :", line, pos, 1, answer, on ? "YES" : "NO", filhlp);
  if (error_pending() || !yeschk(answer)) return;
  if (lts != 0 && iw[lts + tsrec::kStartValues] != 0) {
    logtofileandfirelogevent(output_unit(), " REALESING OLD STARTING VALUES");
    release_start_values(lts, iw);
  }
  const auto give_up = [&] {
    delrec(iw[dws::kParaequilibrium], kParaequilibriumWords, 1, iw);
    iw[dws::kParaequilibrium] = 0;
  };
  // This is the index of the word that receives the next record: first the list head, then the
  // link word of the record just made. Settings thus keep the component order, and give_up can
  // release a half-built list from its head.
  i64 link = dws::kParaequilibrium;
  for (i64 c = dffc(rez); c != kMissingInt; c = dfnc(c, rez)) {
    if (dczvcm(c, rez)) continue;
    std::string component(kRegionNameWidth, ' ');
    dcmb2(component, c, rez);
    std::string text(kFunctionWidth, ' ');
    gparcd(concat({"U-FRACTION OF COMPONENT ", trim_blanks(component)}), line, pos, 1, text,
           "AUTO", filhlp);
    if (error_pending()) return give_up();
    text = to_upper(trim_blanks(text));
    i64 kind = kAuto;
    double value = kMissingReal;
    if (!text.starts_with("AUTO")) {
      const bool percent = !text.empty() && text.back() == '%';
      if (percent) text.pop_back();
      i64 at = 1;
      getrel(text, at, value);
      if (error_pending()) return give_up();
      // The percent sign is removed before the number is read and decides the kind first. So 5%
      // gives kind 2 with 5, -0.02 gives kind 3 with 0.02, and 0.02 gives kind 4. AUTO keeps kind
      // 1 with the missing-value marker.
      kind = percent ? kPercent : value < 0.0 ? kNegative : kPlain;
      if (kind == kNegative) value = -value;
    }
    i64 r = 0;
    dtake(r, kParaequilibriumWords, iw);
    if (error_pending()) return give_up();
    iw[link] = r;
    iw[r + perec::kElement] = c;
    iw[r + perec::kKind] = kind;
    storr(r + perec::kParameter, iw, value);
    link = r + perec::kNext;
  }
}

}  // namespace vn
