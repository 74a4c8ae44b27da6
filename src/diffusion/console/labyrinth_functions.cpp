#include "diffusion/console/labyrinth_functions.hpp"

#include <array>

#include "diffusion/data/data.hpp"
#include "rez/data/index_tables.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

constexpr std::size_t kNameWidth = 24;

void expression_help(std::string_view, std::string&) { exphlp(); }

// True when the answer abbreviates the name of a region of the cell.
bool names_a_region(std::string_view answer, i64 cell_record, Ws iw) {
  for (const i64 link : chain<DiffusionRecord>(iw, CellView(iw, cell_record)[cellrec::kFirstLink])) {
    const i64 d = LinkView(iw, link)[linkrec::kRegion];
    if (d <= 0) continue;
    i64 exact = 0;
    if (nabbr(answer, trim_blanks(RegionView(iw, d).text(regrec::kName)), exact)) return true;
  }
  return false;
}

// The expression over T, P, VOLFR and X; 0 with the error reported.
i64 read_expression(std::string& line, i64& pos, std::string& prompt, std::string& text, Ws iw) {
  std::array<std::string, 4> names = {"T", "P", "VOLFR", "X"};
  std::fill(prompt.begin(), prompt.end(), ' ');
  i64 at = 1;
  putprp("f", static_cast<i64>(names.size()), names, prompt, at);
  i64 code = 0;
  if (sg1err(code)) return 0;
  std::fill(text.begin(), text.end(), ' ');
  gzrfun(concat({trim_blanks(prompt), " "}), line, pos, text, expression_help);
  if (sg1err(code)) return 0;
  std::array<i64, 4> addresses{};
  i64 root = 0;
  i64 used = 0;
  at = 1;
  putfun(text, at, static_cast<i64>(names.size()), names, addresses, root, used, iw);
  if (sg1err(code)) return 0;
  return root;
}

// Unlinks and releases the entry at *link, whose successor takes its place.
void remove_entry(i64& link, Ws iw) {
  const i64 entry = link;
  LabyrinthView e(iw, entry);
  link = e[labyrec::kNext];
  i64 tree = e[labyrec::kTree];
  if (tree > 0) delfun(tree, iw);
  drels(entry, labyrec::kWords, iw);
}

}  // namespace

void dreddm(std::string& line, i64& pos, std::string& prompt, std::string& expression,
            i64 cell_record, Ws iw) {
  const i64 m = iw[dws::kMainRecord];
  if (m <= 0) {
    st2err(1234, "DREDDM", "NO MAIN RECORD");
    return;
  }
  std::string answer(kNameWidth, ' ');
  gparcd("REGION NAME :", line, pos, 1, answer, "*", filhlp);
  if (error_pending()) return;
  const std::string name = to_upper(trim_blanks(answer));
  const bool every_region = name.starts_with('*');
  if (cell_record <= 0 || (!every_region && !names_a_region(name, cell_record, iw))) {
    st2err(1700, "DREDDM", "ILLEGAL REGION NAME");
    return;
  }
  // Read before anything is removed: a mistyped expression keeps the
  // function the region had.
  const i64 root = read_expression(line, pos, prompt, expression, iw);
  if (error_pending()) return;

  // "*" replaces every entry of the cell, a name the first entry of the
  // cell that it abbreviates; the new entry goes at the end.
  const i64 cell = CellView(iw, cell_record)[cellrec::kNumber];
  i64* link = &MainView(iw, m)[mainrec::kRegionFunctions];
  bool removed = false;
  while (*link != 0) {
    const LabyrinthView e(iw, *link);
    i64 exact = 0;
    const bool replaced = (every_region || !removed) && e[labyrec::kCell] == cell &&
                          (every_region ||
                           nabbr(name, trim_blanks(e.text(labyrec::kRegionName)), exact));
    if (replaced) {
      remove_entry(*link, iw);
      removed = true;
      continue;
    }
    link = &e[labyrec::kNext];
  }
  i64 entry = 0;
  dtake(entry, labyrec::kWords, iw);
  if (entry <= 0) return;
  *link = entry;
  const LabyrinthView e(iw, entry);
  e[labyrec::kTree] = root;
  e[labyrec::kCell] = cell;
  e.set_text(labyrec::kRegionName, name);
}

}  // namespace vn
