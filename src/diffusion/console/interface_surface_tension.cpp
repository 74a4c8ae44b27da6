// INTERFACE_SURFACE_TENSION: the surface tension of the interface between
// two phases of the current cell, a function of X, V, TIME and T kept in a
// chain of interface tension records.
#include <array>

#include "diffusion/console/homogenization_commands.hpp"
#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "rez/data/phase_queries.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

constexpr std::size_t kFunctionWidth = 256;

// The phase named in answer to the prompt; false with the error reported.
bool ask_phase(HomogenizationCommandState& s, std::string_view prompt, i64& phase,
               std::string& name) {
  std::string answer(24, ' ');
  gparc(prompt, s.line, s.pos, 1, answer, "NONE", filhlp);
  if (!error_pending()) gspha(trim_blanks(to_upper(answer)), phase, s.rez);
  if (!error_pending()) gsphb(name, phase, s.rez);
  i64 code = 0;
  return !sg1err(code);
}

}  // namespace

void interface_surface_tension(HomogenizationCommandState& s) {
  // The cell is the current cell record's: its number is both the key of
  // the search and the number stored in a new record.
  if (s.cell_record <= 0) {
    st2err(1234, "VOKMON", "NO CELLS ENTERED");
    return;
  }
  const i64 cell = CellView(s.iw, s.cell_record)[cellrec::kNumber];
  i64 left = 0;
  i64 right = 0;
  std::string left_name(24, ' ');
  std::string right_name(24, ' ');
  if (!ask_phase(s, "PHASE ON LEFT SIDE OF INTERFACE:", left, left_name)) return;
  if (!ask_phase(s, "PHASE ON RIGHT SIDE OF INTERFACE:", right, right_name)) return;

  const std::string prompt = concat(
      {trim_blanks(left_name), "/", trim_blanks(right_name), ": Function F(X,V,TIME,T)= "});
  std::string text(kFunctionWidth, ' ');
  gzrfun(prompt, s.line, s.pos, text, filhlp);
  i64 code = 0;
  if (sg1err(code)) return;
  std::array<std::string, 4> names = {"X", "V", "TIME", "T"};
  std::array<i64, 4> addresses{};
  i64 at = 1;
  i64 root = 0;
  i64 used = 0;
  putfun(text, at, static_cast<i64>(names.size()), names, addresses, root, used, s.iw);
  if (sg1err(code)) return;

  i64 last = 0;
  for (const i64 r : chain<DiffusionRecord>(s.iw, s.iw[dws::kInterfaceEnergies])) {
    const InterfaceTensionView t(s.iw, r);
    if (t[tensionrec::kCell] == cell && t[tensionrec::kLeftPhase] == left &&
        t[tensionrec::kRightPhase] == right) {
      i64 old = t[tensionrec::kFunction];
      delfun(old, s.iw);
      t[tensionrec::kFunction] = root;
      return;
    }
    last = r;
  }
  i64 made = 0;
  dtake(made, tensionrec::kWords, s.iw);
  if (made <= 0) return;
  const InterfaceTensionView t(s.iw, made);
  t[tensionrec::kNext] = 0;
  t[tensionrec::kCell] = cell;
  t[tensionrec::kLeftPhase] = left;
  t[tensionrec::kRightPhase] = right;
  t[tensionrec::kFunction] = root;
  if (last == 0) {
    s.iw[dws::kInterfaceEnergies] = made;
  } else {
    InterfaceTensionView(s.iw, last)[tensionrec::kNext] = made;
  }
}

}  // namespace vn
