// The REACTOR module: a chain of stage boxes, each holding one equilibrium
// of the chemical system, fed from the surroundings and joined by dividers
// and pipes, through which material and heat flow in repeated passes. Its
// monitor `usrmon` is called by the console host like every other module
// monitor and returns the number of the next module.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "support/types.hpp"

namespace vn {

// The REACTOR workspace: 50,000 words, 20 reserved header words.
inline constexpr i64 kReactorWords = 50'000;
inline constexpr i64 kReactorReservedWords = 20;

// Header words of the REACTOR workspace.
namespace rch {
inline constexpr i64 kFirstStageBox = 10;  // the surroundings record; 0 while none
inline constexpr i64 kFirstDivider = 11;
inline constexpr i64 kRecordCounter = 13;  // stage boxes and dividers created so far
}  // namespace rch

// Words of a stage-box record (13 words; the surroundings record too) and
// of a divider record (18 + 5 per share). Word 0 is the link to the next
// record of the same chain.
namespace rcw {
inline constexpr i64 kNext = 0;
inline constexpr i64 kNumber = 1;
inline constexpr i64 kName = 2;  // 24 characters in words 2-4
inline constexpr i64 kKind = 8;
inline constexpr i64 kInitialState = 9;  // negated once its amounts were used
inline constexpr i64 kInlets = 10;
inline constexpr i64 kOutlets = 11;
inline constexpr i64 kEquilibrium = 12;
inline constexpr i64 kStageBoxWords = 13;
inline constexpr i64 kDividerInlet = 13;   // the divider's own inlet record
inline constexpr i64 kDividerShares = 18;  // its first share record
inline constexpr i64 kDividerHead = 18;
}  // namespace rcw

// Kinds of stage-box records.
inline constexpr i64 kSurroundingsKind = 1;
inline constexpr i64 kHeatControlledKind = 2;
inline constexpr i64 kTemperatureControlledKind = 3;
inline constexpr i64 kDividerKind = -1;

// Words of an outlet or inlet record (5-word head, then the stream block
// of phase outlets and feeds).
namespace rlw {
inline constexpr i64 kNext = 0;
inline constexpr i64 kOwner = 1;
inline constexpr i64 kKind = 2;
inline constexpr i64 kData = 3;  // stream block address, or a share's percentage
inline constexpr i64 kPartner = 4;
inline constexpr i64 kHead = 5;
}  // namespace rlw

// Kinds of outlet and inlet records.
inline constexpr i64 kPipeInletKind = 0;
inline constexpr i64 kPhaseOutletKind = 1;  // also the kind of a divider's inlet
inline constexpr i64 kShareKind = 99;
inline constexpr i64 kSpeciesFeedKind = 100;
inline constexpr i64 kHeatFeedKind = 101;

// Words of a stream block: its size, the phase or species index (-1 for
// the rest or a heat feed), the enthalpy, then the amounts (component k in
// word 2 + k; a feed has one amount in word 3).
namespace rsw {
inline constexpr i64 kSize = 0;
inline constexpr i64 kIndex = 1;
inline constexpr i64 kEnthalpy = 2;
inline constexpr i64 kAmount = 3;
}  // namespace rsw

// At most this many components fit the input sums of a stage box.
inline constexpr i64 kMaxReactorComponents = 20;

// The box being computed.
struct Rccal1Block {
  i64 components = 0;  // NCOMP
  i64 box = 0;         // the stage-box record
  i64 pass = 0;
};
// The state of the box being computed.
struct Rccal2Block {
  double enthalpy = 0.0;
  RealBlock<kMaxReactorComponents> amounts;  // of components 1..NCOMP
  double temperature = 0.0;
};
extern Rccal1Block rccal1;
extern Rccal2Block rccal2;

// What the module keeps between calls of its monitor.
struct ReactorState {
  std::vector<i64> words = std::vector<i64>(static_cast<std::size_t>(kReactorWords), 0);
  i64 rez_stamp = 0;
  std::string workspace_file = "reactor";
  std::string output_variables = "T BP($)";
};
ReactorState& reactor_state();
Ws reactor_workspace();

// The number of components of the stage boxes: the components of the
// ROVA-3 system (its elements besides vacancy and electron).
i64 reactor_components(Ws rova3);

// One feed or initial-amount answer (upper-cased). With a tail of -1 the
// owner is the initial-state block and the amounts are added to it;
// otherwise the tail is the link word that a new feed is appended to, and
// it is moved to the feed.
void rscor(std::string& text, i64& pos, i64& tail, i64 owner, Ws r, Ws rova3, Ws rez);
// Appends a phase outlet (phase -1: the rest) to the owner's outlets.
void rscor2(i64 phase, i64& tail, i64 owner, Ws r, Ws rova3);
// The stage box, respectively divider, of that number; 0 when none.
void rcfsb(i64 number, i64& address, Ws r);
void rcfvlv(i64 number, i64& address, Ws r);

// The design commands, on the rest of the command line.
void create_stage_boxes(std::string& line, i64& pos, Ws r, Ws rova3, Ws rez);
void create_dividers(std::string& line, i64& pos, Ws r);
void create_pipes(std::string& line, i64& pos, Ws r, Ws rez);
void list_records(Ws r, Ws rez);
void save_reactor_workspace(std::string& line, i64& pos, Ws r, Ws rova3, Ws rez);
void read_reactor_workspace(std::string& line, i64& pos, Ws r, Ws rova3, Ws rez, Ws scratch);

// The simulation: mode 1 START_SIMULATION, 2 EQUILIBRATE (no input from
// the surroundings), 3 CONTINUE_SIMULATION (passes counted from 2).
void rcsim(i64 nloop, i64 unit, i64 mode, std::string_view flag, std::string_view list, Ws r,
           Ws rova3, Ws rez, Ws scratch);
void rcgin(i64 mode, Ws r, Ws rova3, Ws rez);
void rcp3c(Ws r, Ws rova3, Ws rez);
void rcpeq(std::string_view flag, Ws r, Ws rova3, Ws rez, Ws scratch);
void rclog(i64 unit, std::string_view list, Ws r, Ws rova3, Ws rez, Ws scratch);
void rcput(Ws r, Ws rova3, Ws rez);

// The monitor: next module -1 after EXIT, 0 after BACK, the chosen module
// after GOTO_MODULE.
void usrmon(i64& next_module, i64 count, const std::string* names, Ws rova3, Ws rez, Ws scratch);
// The command table of the monitor: 30 slots of 24 characters, the last
// ones blank.
inline constexpr i64 kReactorCommandSlots = 30;
const std::array<std::string, kReactorCommandSlots>& reactor_commands();
// The module's name, blank padded or cut to the text's length.
void usrnam(std::string& name);

}  // namespace vn
