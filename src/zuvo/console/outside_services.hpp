// Services of subsystems above the equilibrium console that it calls: what
// its experiment modes use of the assessment module, the readers of table
// blocks in experiment files, the post-processor's entry and its kind of
// calculation.
// They are declared here, once, so that no console file includes a header
// of a folder above it; the owners' headers include this one. The
// diffusion module's debug block comes from numerics/solver_status.hpp.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// The assessment module (modules/ruride/): the alternate-mode block, the
// exchange of values with the optimising variables, the alternate
// calculation and the evaluation of experiments.
// Word 1 the alternate-mode switch (1: every equilibrium in the alternate
// mode); word 2 the count of equilibria calculated in that mode by the
// last COMPUTE_ALL_EQUILIBRIA or evaluation of the optimiser.
using QbaltBlock = WordBlock<2>;
extern QbaltBlock qbalt;

// Copies the values of the optimising variables of the assessment
// workspace into the symbols that import them, and makes the variables
// that symbols export fixed at the symbols' values.
void qexter(Ws rova3, Ws assessment);
// Calculates equilibrium record `eq` in the alternate mode: each fixed
// phase on its own at the experimental conditions. n is 1 on entry (a
// failing phase is then an error; another value sets the weight to zero
// instead) and the number of residuals on return, 0 when the equilibrium
// is to be calculated normally. `residuals` holds 10 reals. Errors 1550 to
// 1555 (routine EQALT).
void eqalt(i64 eq, i64& n, double* residuals, Ws rova3, Ws rez);
// The experiments of the current equilibrium. Mode 1 stores the calculated
// values and the squared uncertainties as variances; mode 2 adds the effect
// of a condition moved by `step` with the uncertainty `condition_uncertainty`
// to the variances; mode 3 appends the weighted residuals to f. counters:
// residuals, fulfilled inequalities, equality experiments; sums: the sum of
// squares and its part from equality experiments.
void qexpcl(i64 mode, double condition_uncertainty, double step, i64* counters, double* sums,
            double* f, Ws rova3, Ws rez);

// Table blocks of experiment files (modules/ruride/experiment_tables.cpp).
// Reads the head of a table block from the unit in word 1 of the unit
// record; `line` is the TABLE_HEAD command (its first number, when
// positive, restarts the sequence). The table switch goes on at
// TABLE_VALUES; the lines read are added to the line counter. Errors:
// 7778 "SECOND EQUIL BEFORE TABLE VALUES" (routine QSTABH) for
// CREATE_NEW_EQUILIBRIUM, TABLE_HEAD, END or SAVE_BLOCK before it, 7779
// "TOO MANY LINES AFTER A NEW_EQUIL" (QSTABH) for a head of more than 80
// lines, "END OF FILE" (RAWINL) at the end of the file.
void qstabh(Ws units, std::string& line, i64& line_counter, bool& table_switch);
// Delivers the next line of the table block into `line`; the switch goes
// off at the end of the block. Errors (the switch goes off, no line is
// delivered): "NOT THE SAME NUMBER OF COLUMNS" (routine PARSBS, the row's
// line number as code) and "TOO MANY COLUMNS" (PARSBS, likewise) for more
// than 15 items; 7777 "TABLE REFERENCE NOT FOLLOWED BY NUMBER " and 7777
// "NO SUCH TABLE COLUMN" (PARSBS) in a head line; "END OF FILE" (RAWINL).
void qstabx(Ws units, std::string& line, i64& line_counter, bool& table_switch);

// The post-processor's console entry (post/post_monitor.cpp): the module
// number (0 on return for BACK, -1 for EXIT), the post-processor workspace
// and a further argument that it does not read, the ROVA-3, result-store
// and REZ workspaces, the marker word of the equilibrium console and the
// stored-results flag (1: the store file holds results to read).
void lpostp(i64& module, Ws post, Ws further, Ws rova3, Ws store, Ws rez, i64& cp3pin,
            i64 stored_results);

// Phase-set services of the Scheil module (modules/scheil/scheil_phase_sets.cpp)
// and its step calculation.
// The number of phase records (phases and composition sets) of the
// current equilibrium.
i64 number_of_phases(Ws w);
// Sorts the n pairs (phase index, composition-set number) by phase, then
// set.
void sort_phase_list(i64* phases, i64* sets, i64 n);
// The phase records of the current equilibrium whose amount divided by
// total exceeds threshold, sorted, into the new lists (at most `room`
// pairs); changed when the count or some pair differs from the old lists.
void q_get_new_phase_set(bool& changed, i64 nold, const i64* old_phases, const i64* old_sets,
                         i64& nnew, i64* new_phases, i64* new_sets, i64 room, double total,
                         double threshold, Ws w, Ws g);
// Records every fixed phase of the current equilibrium with its
// constitution in the programming-interface workspace `api`.
void q_set_kz_order(Ws w, Ws g, Ws api);
// The current equilibrium computed robustly from the present constitutions
// (modules/scheil/scheil_step_equilibrium.cpp). With global true the result
// is tested by global minimisation (always when check is true, else only
// after the phase set changed) and recomputed with it; every failure then
// returns without error. With global false a failure lowers the smallest
// site fraction and recalculates; error 7856 once it is at 1E-20.
void scheil_compute_eq(bool global, Ws w, Ws further, Ws g, bool check = true);

// Scheil results carried in a ROVA-3 workspace (modules/scheil/), rebuilt
// after a workspace file was read: the averaged data of the last run, its
// phase entries, then its special temperatures. A workspace without their
// data blocks keeps the final phases and leaves no averaged data and no
// temperatures; a damaged block is an error.
namespace scheil_average_plot_data {
void read_scheil_data_from_zuvo_workspace(Ws w);
}  // namespace scheil_average_plot_data
namespace scheil_final_phases {
void read_final_phases_from_zuvo_workspace(Ws w);
}  // namespace scheil_final_phases
namespace scheil_temperatures {
void read_scheil_temperatures_from_zuvo_workspace(Ws w);
}  // namespace scheil_temperatures

// The programming interface (api/composition_set_order.cpp): makes `api`
// an empty reorder workspace of
// `size` words (g and w: the REZ and ROVA-3 workspaces).
void kzroinit(i64 size, Ws api, Ws g, Ws w);

// The post-processor (post/calculation_kind.cpp).
// The kind of the current calculation for DIRI, from the axes that carry
// a condition (their number goes into qispax word 1): with one axis the
// axis list's kind word when it is 2, -100 or -101, else -1; with two
// axes 1 for an isopleth (fewer composition conditions on the axes than
// among the active conditions), else 0; 0 without a current equilibrium,
// axis list or conditioned axis, and for three or more.
i64 ip3iso(Ws w);

}  // namespace vn
