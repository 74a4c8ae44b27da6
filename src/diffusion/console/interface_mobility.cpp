// ENTER_INTERFACE_MOBILITY and ENABLE_SOLUTE_DRAG_MODEL: the interface
// mobility as a function of X, V, TIME and T in main record word 90, and
// the solute drag switch (main record word 92) with its mobility in the
// solute-drag record of header word 34.
#include <array>

#include "diffusion/console/late_commands.hpp"
#include "diffusion/console/settings_dialogue.hpp"
#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "support/support.hpp"

namespace vn {

namespace {
constexpr std::size_t kFunctionWidth = 256;

// The help of the function question: the syntax of expressions.
void expression_help(std::string_view, std::string&) { exphlp(); }
}  // namespace

void enter_interface_mobility(HomogenizationCommandState& s) {
  std::string text(kFunctionWidth, ' ');
  gzrfun("Function F(X,V,TIME,T)= ", s.line, s.pos, text, expression_help);
  i64 code = 0;
  if (sg1err(code)) return;
  std::array<std::string, 4> names = {"X", "V", "TIME", "T"};
  std::array<i64, 4> addresses{};
  i64 at = 1;
  i64 root = 0;
  i64 used = 0;
  putfun(text, at, static_cast<i64>(names.size()), names, addresses, root, used, s.iw);
  if (sg1err(code)) return;
  const MainView main(s.iw, s.iw[dws::kMainRecord]);
  i64 old = main[mainrec::kUserFunction];
  if (old != 0) delfun(old, s.iw);
  main[mainrec::kUserFunction] = root;
}

void enable_solute_drag_model(HomogenizationCommandState& s) {
  const MainView main(s.iw, s.iw[dws::kMainRecord]);
  const bool on = ask_yes("ENABLE SOLUTE DRAG MODEL:", s.line, s.pos,
                          main[mainrec::kSoluteDrag] != 0);
  i64 code = 0;
  if (sg1err(code)) return;
  if (!on) {
    main[mainrec::kSoluteDrag] = 0;
    return;
  }
  main[mainrec::kSoluteDrag] = 1;
  if (s.iw[dws::kSoluteDrag] == 0) {
    i64 made = 0;
    dtake(made, dragrec::kWords, s.iw);
    s.iw[dws::kSoluteDrag] = made;
  }
  if (sg1err(code) || s.iw[dws::kSoluteDrag] <= 0) return;
  const SoluteDragView drag(s.iw, s.iw[dws::kSoluteDrag]);
  double mobility = 0.0;
  gparrd("INTERFACE MOBILITY", s.line, s.pos, mobility, drag[dragrec::kMobility], filhlp);
  if (sg1err(code)) return;
  drag[dragrec::kMobility] = mobility;
}

}  // namespace vn
