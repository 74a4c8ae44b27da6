/* The host interface of VN for a graphical host or a script (ctypes and
 * the like): functions named cf..., exported by libvn.so with C linkage.
 *
 * Calling rules
 *   Every argument is passed by address: integers and logicals as int64_t,
 *   reals as double, texts as character buffers. After the other arguments
 *   comes one hidden length (an int64_t passed by value) for each text or
 *   list argument, in the order of those arguments. Texts handed in are
 *   read up to their last character above the blank (trailing blanks, NULs
 *   and control characters are ignored; a blank text means none or the
 *   default). Texts handed back are blank padded to their length or cut at
 *   it; where a routine says NUL-terminated, a NUL follows right after the
 *   last non-blank character when there is room. Lists come back as an
 *   array of entries of the hidden length, each a name and a NUL, with the
 *   count in an integer (form a), or as one text in which each name is
 *   followed by a separator, the whole NUL-terminated (form b).
 *
 * Results
 *   Every function returns an int64_t: 0 for success, else the engine's
 *   error code, the error being left set for the host to read (code,
 *   routine and message). Some return codes of their own: 9999 start-up
 *   failed, 1234 a host buffer too short or no such record, 3717 a text
 *   longer than the interface's buffer. Messages reach the host through its
 *   callbacks fire_event (code 100) and throw_exception (1002).
 *
 * Names pasted into command lines (databases, phases, constituents,
 * components, statuses, condition variables) must each be one item: a
 * name holding ";", "!", ",", a blank or a double quote, or beginning with
 * "@", gives error 1235 and nothing is sent. A user's TDB file path after
 * "USER " may hold blanks, never a double quote, ";" or "!".
 *
 * Lists of form (a) have no capacity argument: the engine writes one entry
 * per item it lists, so the host's array must hold that many entries of
 * the hidden length (a longer name is cut, a shorter one blank padded).
 * Size each list by the call or limit named with it below; an entry that
 * is to end in a NUL needs one character more than the name.
 *
 * Call cfvni0 or cfvni3 first. No two calls may run at once.
 *
 * Start-up and VNPATH
 *   VNPATH names the installation folder (the source tree, or the prefix's
 *   share/vn of an installation). Its data/ subfolder holds the database
 *   directory file vn_initd.tdb, which names the databases that cflida
 *   lists and of which start-up opens the default one; its help/ and
 *   data/fonts/ hold the help and stroke-font files. cfvni0, and cfvni3
 *   with a blank database folder, read the directory from $VNPATH/data.
 *   Without VNPATH, the value of a variable named VN..._HOME (the last such
 *   name in sort order) stands for it; without either the folder is /data,
 *   the directory file is not found there, and start-up returns the
 *   database module's error (1001). cfvni3 with a database folder reads
 *   the directory from that folder (its data/ subfolder unless the name
 *   holds "data"). The log goes to cfvni3's log folder (files "VN-API_"
 *   and the process number), else to VNTESTPATH, else /tmp/ (files
 *   "VNTEST_" and the process number); the engine's temporary and default
 *   store files go to a private folder /tmp/vn-XXXXXX that is removed when
 *   the process ends normally, unless a file inside it was named by the
 *   user. */
#ifndef VN_CF_H
#define VN_CF_H

#include <stdint.h>

/* Snapshots of the ROVA-3 state: their records and routines. */
#include "api/vn_rova3_state.h"
/* The records of the diagram that cfgpds and cfgeds build. */
#include "api/vn_diagram.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Start-up and command passing. cfp3c runs a ROVA-3 command line with
 * " ;!" appended, cfp3ct one as given (at most 512 characters); their
 * result is the code of the first command that failed, or 1699 (routine
 * "CFP3C", "No such command: " and the command) when a command of the line
 * is unknown: ROVA-3 goes on past it, but it did nothing. */
int64_t cfvni0(void);
int64_t cfvnin(void);
int64_t cfvni3(const char* log_folder, const char* database_folder, int64_t* logging,
               int64_t log_folder_len, int64_t database_folder_len);
int64_t cfvnin3(const char* log_folder, const char* database_folder, int64_t* logging,
                int64_t log_folder_len, int64_t database_folder_len);
int64_t cfver(char* text, int64_t text_len);
int64_t cfbld(char* text, int64_t text_len);
int64_t cfdata(char* text, int64_t text_len);
int64_t cfp3c(const char* command, int64_t command_len);
int64_t cfp3ct(const char* command, int64_t command_len);
int64_t cfp3c_no_error_throwing(const char* command, int64_t command_len);
int64_t cf_set_interrupt_file(const char* name, int64_t name_len);
int64_t cfssfn(const char* name, int64_t name_len);
int64_t cf_set_working_dir_to_vnpath(void);

/* Databases. */
/* cflida: the directory's short names (9 characters with the NUL), count
 * is one more than the names written (the user entry); cflidi: names,
 * descriptions and paths, count of them. At most 999 databases. */
int64_t cflida(char* names, int64_t* count, int64_t names_len);
int64_t cflidi(char* names, char* descriptions, char* paths, int64_t* count, int64_t names_len,
               int64_t descriptions_len, int64_t paths_len);
int64_t cfopda(const char* database, int64_t database_len);
int64_t cfapda(const char* database, int64_t database_len);
int64_t cfgdbn(char* name, int64_t name_len);
int64_t cfdinflen(void);
int64_t cfdinf(char* text, int64_t text_len);
int64_t cfgdel(char* text, int64_t text_len);
int64_t cfgdssp(char* text, int64_t text_len);
int64_t cfgdsph(char* text, int64_t text_len);
int64_t cfgdsco(char* text, int64_t text_len);
int64_t cfgdrco(char* text, int64_t text_len);

/* System selection and retrieval. */
int64_t cfsele(const char* names, int64_t names_len);
int64_t cfreje(const char* names, int64_t names_len);
int64_t cfiels(const char* element, int64_t element_len);
int64_t cfsels(const char* names, int64_t names_len);
int64_t cfrejs(const char* names, int64_t names_len);
int64_t cfselp(const char* names, int64_t names_len);
int64_t cfrejp(const char* names, int64_t names_len);
int64_t cfrjc(const char* phase, int64_t* sublattice, const char* constituent, int64_t phase_len,
              int64_t constituent_len);
int64_t cfrsc(const char* phase, int64_t* sublattice, const char* constituent, int64_t phase_len,
              int64_t constituent_len);
int64_t cfrjsy(void);
int64_t cfgdat(void);

/* Database and system listings. cflise (at most 110 elements), cflsps
 * (at most 10,000 species), cflisp and cfliap (at most 4,000 phases) list
 * what the open database holds; cflssp one entry per phase and
 * composition set of the retrieved system ("NAME#2" for a second set). */
int64_t cflise(char* names, int64_t* count, int64_t names_len);
int64_t cflsps(char* names, char* formulas, int64_t* count, int64_t names_len,
               int64_t formulas_len);
int64_t cflisp(char* names, int64_t* count, int64_t names_len);
int64_t cfliap(char* names, int64_t* count, int64_t names_len);
int64_t cfips(const char* phase, int64_t* found, int64_t phase_len);
int64_t cfipi(const char* phase, int64_t* found, int64_t phase_len);
int64_t cflns(const char* phase, int64_t* sublattices, double* ratios, int64_t phase_len);
int64_t cflapl(const char* phase, int64_t* length, int64_t phase_len);
int64_t cflaph2(const char* phase, int64_t* sublattices, int64_t* counts, char* constituents,
                int64_t* flags, double* ratios, int64_t phase_len, int64_t constituents_len);
int64_t cflphc(const char* phase, int64_t* sublattices, int64_t* counts, char* constituents,
               double* ratios, int64_t phase_len, int64_t constituents_len);
int64_t cflapc(const char* phase, int64_t* sublattices, int64_t* counts, char* constituents,
               double* ratios, int64_t phase_len, int64_t constituents_len);
int64_t cfidph(int64_t* phase, char* name, int64_t name_len);
int64_t cflssp(char* names, int64_t* count, int64_t names_len);

/* Phases, species, components, reference states and conditions. Entries
 * needed: cfliss one per species (cfgns), cflisc one per component
 * (cfncomps), cflcnd one per set condition (cfnconds). Phase names may
 * carry a composition set, "NAME#2". cfncomps, cflisc, cfnconds and
 * cflcnd decide by their own look-up whether there is a current
 * equilibrium (without one they define the default components first); an
 * error that an earlier call left pending does not change what they do,
 * and stays pending for the host. cfncomps returns its error negated;
 * cflcnd returns -1 when even the default components give no equilibrium
 * (no error pending then). */
int64_t cfgpst(const char* phase, char* status, int64_t phase_len, int64_t status_len);
int64_t cfgetphaseaddition(const char* phase, double* value, int64_t phase_len);
int64_t cfspst(const char* phase, const char* status, double* amount, int64_t phase_len,
               int64_t status_len);
int64_t cfspad(const char* phase, double* value, int64_t phase_len);
int64_t cfgns(int64_t* count);
int64_t cfgsi(int64_t* species, char* name, char* formula, int64_t name_len, int64_t formula_len);
int64_t cfliss(char* names, int64_t* count, int64_t names_len);
int64_t cfgsst(const char* species, char* status, int64_t species_len, int64_t status_len);
int64_t cfncomps(int64_t* count);
int64_t cflisc(char* names, int64_t* count, int64_t names_len);
int64_t cfgcst(const char* component, char* status, int64_t component_len, int64_t status_len);
int64_t cfscst(const char* component, const char* status, int64_t component_len,
               int64_t status_len);
int64_t cfdefc(char* names, int64_t* count, int64_t names_len);
int64_t cfgcmp(char* names, int64_t names_len);
int64_t cfsref(const char* component, const char* phase, double* temperature, double* pressure,
               int64_t component_len, int64_t phase_len);
int64_t cfnconds(int64_t* count);
int64_t cflcnd(char* texts, int64_t* count, int64_t texts_len);
int64_t cfscnd(const char* expression, double* value, int64_t expression_len);
int64_t cfdcnd(const char* variable, int64_t variable_len);

/* Equilibria, their calculation and the pending error. cferr returns the
 * pending error's code (0 when none) and leaves it pending; cfrese clears
 * it. */
int64_t cfcrne(int64_t* number);
int64_t cfsleq(int64_t* number);
int64_t cfdof(int64_t* degrees);
int64_t cfce(void);
int64_t cfceth(void);
int64_t cfaie(int64_t* direction);
int64_t cfadie(int64_t* flag);
int64_t cfsgti(int64_t* interval);
int64_t cfsmsz(int64_t* number);
int64_t cfsims(int64_t* flag);
int64_t cfsgwm(int64_t* mode);
int64_t cfpsmo(int64_t* mode, int64_t* grid_points, int64_t* interval, int64_t* flag);
/* One step of a MAP: call with *code 0 first, then with the code returned,
 * until it comes back as -999 or the result is not 0; for a positive code
 * the phases of the current equilibrium are listed. */
int64_t cfmre1(int64_t* code, int64_t* count, char* phases, int64_t phases_len);
int64_t cferr(int64_t* code, char* message, int64_t message_len);
int64_t cfrese(void);

/* Values: a state variable, symbol or derivative ("HM.T") of the current
 * equilibrium by name (read up to a ";"; -1e-36 on failure); the phases
 * that are or could become stable; a phase's sublattices (at most 5) and
 * constituents. */
int64_t cfgetv(const char* name, double* value, int64_t name_len);
/* A state variable given by code and 4 index words: its index kind, name,
 * phase, composition set, component and sublattice; its full name. */
int64_t cfwsvi(int64_t* mode, int64_t* code, int64_t* indices, int64_t* kind, char* name,
               char* phase, int64_t* set, char* component, int64_t* sublattice,
               int64_t name_len, int64_t phase_len, int64_t component_len);
int64_t cfwstv(int64_t* code, int64_t* indices, char* name, int64_t name_len);
int64_t cfstbp(char* names, int64_t* count, int64_t names_len);
int64_t cfphnc(const char* phase, int64_t* count, int64_t phase_len);
int64_t cfphsr(const char* phase, int64_t* sublattices, int64_t* constituents, double* sites,
               char* names, int64_t phase_len, int64_t names_len);

/* Symbols and axes. Symbol names are 1 to 6 characters (else 1617
 * "ILLEGAL SYMBOL NAME", and nothing is entered); cfensy's kind is a text
 * beginning CON, VAR, FUN or TAB, its value type 2 the real, 3 the
 * expression, else the integer. cflsym lists one entry per symbol, cflax
 * one per axis that is set (with its axis number). cfsavr sets axis
 * `axis` (1, 2, ...; a variable NONE removes it) to run from minimum to
 * maximum in steps of increment; type 1 makes the step logarithmic (a
 * factor), any other type linear. For a phase diagram of a binary system
 * the composition axis is X(*,SN) on the post-processor's side (cfpsda):
 * the mole fraction of SN in every phase, so that the phase boundaries are
 * drawn; X(SN) is the overall fraction, which along a tie-line is its
 * midpoint. The mapping axis (cfsavr) is the condition X(SN). */
int64_t cflsym(char* texts, int64_t* kinds, int64_t* count, int64_t texts_len);
int64_t cfensy(const char* name, const char* kind, int64_t* value_type, int64_t* integer,
               double* real, const char* expression, int64_t name_len, int64_t kind_len,
               int64_t expression_len);
int64_t cfdels(const char* name, int64_t name_len);
int64_t cflax(char* texts, double* minima, double* maxima, double* increments, int64_t* axes,
              int64_t* count, int64_t texts_len);
int64_t cfsavr(int64_t* axis, const char* variable, double* minimum, double* maximum,
               double* increment, int64_t* type, int64_t variable_len);

/* Model parameters and functions. cfg5c runs a REZ command line; cfg5gp
 * and get_duz5_function give an expression as a NUL-terminated text
 * ("$low<T<high: expression" per range); cfg5ep enters a parameter from
 * 298.15 K to 6000 K; cfg5ap, cfg5as and enter_duz5_function take n
 * expressions (an array of texts of one length), the low limit and n high
 * limits (a negative low limit below -10000 marks pressure ranges in Pa).
 * duz5_function_exists and get_duz5_function upper-case the name in place.
 * The two lists take at most `entries` entries (each blank padded with a
 * NUL as its last character) and give 1234 when there are more; size them
 * with get_duz5_listsize and get_duz5_number_of_parameters. */
int64_t cfg5c(const char* command, int64_t command_len);
int64_t cfg5gp(const char* name, char* expression, int64_t name_len, int64_t expression_len);
int64_t cfg5ep(const char* name, const char* expression, int64_t name_len,
               int64_t expression_len);
int64_t cfg5ap(const char* name, char* expressions, double* low, double* highs, int64_t* count,
               int64_t name_len, int64_t expressions_len);
int64_t cfg5as(const char* name, char* expressions, double* low, double* highs, int64_t* count,
               int64_t name_len, int64_t expressions_len);
int64_t enter_duz5_function(const char* name, char* expressions, double* low, double* highs,
                            int64_t* count, int64_t name_len, int64_t expressions_len);
int64_t duz5_function_exists(char* name, int64_t name_len);
int64_t get_duz5_function(char* name, char* expression, int64_t name_len,
                          int64_t expression_len);
int64_t get_duz5_listsize(int64_t* count);
int64_t get_duz5_functionlist(int64_t* entries, char* names, int64_t names_len);
int64_t get_duz5_number_of_parameters(int64_t* count);
int64_t get_duz5_parameterlist(int64_t* entries, char* names, int64_t names_len);
/* Writes the function record held by *word at *pos of the text (advanced),
 * naming T and P by the two names (an array of texts of one length). */
void write_duz5_parameter_expression(const int64_t* word, const char* names, const double* real,
                                     char* text, int64_t* pos, const int64_t* mode, int64_t* rez,
                                     int64_t names_len, int64_t text_len);

/* Phase data and paraequilibrium. cfg5gn counts the element table's
 * entries (electron and vacancy included), cfg5ge lists their names;
 * cfg5py sets the site fractions of composition set 1 of a phase; cfg5gd
 * gives G of a phase ("NAME#2" for composition set 2) at the current T, P
 * and constitution in first[0], its derivatives with respect to the c
 * constituent fractions in first[1..c] and the second derivatives row by
 * row ((1,1), (1,2) .. (1,c), (2,2) ..., c(c+1)/2 values), J/mol; 1333 for
 * a phase it may not calculate. cfsigma estimates an interfacial energy;
 * cfcpe calculates a paraequilibrium: element names separated by one
 * blank each (one per element of the system, vacancy left out), the
 * fractions and the per-element results in the order of those names. */
int64_t cfg5gn(int64_t* count);
int64_t cfg5ge(char* names, int64_t names_len);
int64_t cfg5py(const char* phase, double* fractions, int64_t phase_len);
int64_t cfg5gd(const char* phase, double* first, double* second, int64_t phase_len);
int64_t cfsigma(double* sigma, const char* matrix, const char* precipitate, int64_t* dependent,
                double* temperature, double* fractions, double* first, double* second,
                int64_t matrix_len, int64_t precipitate_len);
int64_t cfcpe(int64_t* mode, const char* first_phase, const char* second_phase,
              const char* elements, const char* interstitials, double* fractions,
              double* temperature, double* results, double* scalar, double* first_results,
              double* second_results, double* third_results, int64_t first_phase_len,
              int64_t second_phase_len, int64_t elements_len, int64_t interstitials_len);

/* The phase-region file reader: the phase-region text file of a
 * two-component isobaric diagram becomes an EXP file of filled
 * single-phase fields with a legend entry each and the invariants on top;
 * 0, or the code of the error that abandoned it. */
int64_t cfpprw(const char* input_file, const char* output_file, int64_t input_file_len,
               int64_t output_file_len);

/* Diffusion set-up: regions, grids, phases and their site-fraction
 * profiles, global and boundary conditions, geometry, simulation time and
 * conditions, the run, and the workspace saved and read. Names pasted into
 * the module's command lines must each be one item; expressions, answers
 * and file names may hold no ";" or "!" nor begin with "@". Logical
 * arguments are true when their lowest bit is set. cfdegc and cfdebc take
 * arrays of texts of their hidden length; cfd_f_2_y takes the component
 * names in one text, separated by commas or blanks. cfder returns the code
 * of the error its line left; cfdeg and the others return 0 once
 * their line ran, its error pending. */
int64_t cfder(const char* region, const char* attach_to, int64_t* position, int64_t region_len,
              int64_t attach_to_len);
int64_t cfdeg(const char* region, double* width, int64_t* type, int64_t* points,
              double* first_factor, double* second_factor, int64_t region_len);
int64_t cfdep(const char* region, int64_t* status, int64_t* type, const char* phase,
              int64_t region_len, int64_t phase_len);
int64_t cfdec(const char* region, const char* phase, const char* substitutional,
              const char* interstitial, int64_t* points, int64_t* fractions, double* values,
              int64_t region_len, int64_t phase_len, int64_t substitutional_len,
              int64_t interstitial_len);
int64_t cfd_enter_grid(int64_t* cell, const char* region, int64_t* points, double* coordinates,
                       int64_t region_len);
int64_t cfd_enter_compositions(int64_t* cell, const char* region, const char* phase,
                               const char* element, int64_t* fractions, int64_t* points,
                               double* values, int64_t region_len, int64_t phase_len,
                               int64_t element_len);
int64_t cfd_f_2_y(int64_t* type, const char* phase, int64_t* components, double* values,
                  const char* names, int64_t* points, double* fractions, int64_t phase_len,
                  int64_t names_len);
int64_t cfdegc(const char* variable, int64_t* ranges, double* limits, char* expressions,
               int64_t variable_len, int64_t expressions_len);
int64_t cfdebc(int64_t* boundary, int64_t* type, int64_t* count, char* texts, int64_t texts_len);
int64_t cfdege(int64_t* geometry);
int64_t cfdsst(double* end_time, int64_t* control, double* largest, double* smallest,
               double* initial);
int64_t cfdssc(int64_t* print_control, double* flux_correction, int64_t* delta_steps,
               int64_t* check_interface, int64_t* unknowns, int64_t* no_switching,
               const char* save_option, double* implicity, double* max_change,
               int64_t* forced_start, int64_t* stiffness, int64_t* dependent_residual,
               int64_t save_option_len);
int64_t cfdsr(void);
int64_t cfdmon(int64_t* initialise, const char* line, int64_t line_len);
int64_t cfdsw(const char* file, int64_t file_len);
int64_t cfdrw(const char* file, int64_t file_len);

/* Diffusion results: the time steps of the store file (their number,
 * their times, one made current with the others dropped), a region's grid,
 * last coordinate and lower boundary, a phase's site-fraction profiles,
 * constituent after constituent, the region's independent components;
 * a phase's site fractions as mole (1), mass (2) or element fractions (3
 * and more, the vacancy left out); whether a species is a constituent of a
 * phase; whether an element is a zero-volume element of a phase (1, -1). */
int64_t cfdnumts(void);
int64_t cfdlts(int64_t* count, double* times);
int64_t cfdsts(int64_t* time_step);
int64_t cfdlp(const char* region, const char* phase, int64_t* points, int64_t* profiles,
              double* coordinates, double* values, int64_t region_len, int64_t phase_len);
int64_t cfdri(const char* region, int64_t* points, double* last, double* lower,
              int64_t region_len);
int64_t cfdgic(const char* region, int64_t* count, char* names, int64_t region_len,
               int64_t names_len);
int64_t cfdcyf(const char* phase, double* site_fractions, double* fractions, int64_t* kind,
               int64_t phase_len);
int64_t cfisip(const char* phase, const char* species, int64_t* answer, int64_t phase_len,
               int64_t species_len);
int64_t cfdzep(const char* phase, const char* element, int64_t phase_len, int64_t element_len);

/* ROVA-3 workspace files (default extension ROVA3), saved and read from
 * inside the file's folder; the working folder is restored on every path.
 * 123 for a blank name (error 1234 "NO FILE"), else the error's code. */
int64_t cfsp3f(const char* name, int64_t name_len);
int64_t cfrp3f(const char* name, int64_t name_len);
/* Reload of the host's copies of the DIRI work area and the ROVA-3,
 * diffusion and REZ workspaces (40,000, 5,000,000, 1,600,000 and 8,000,000
 * words; 6661 to 6664 for a wrong size, 6665 for records outside them);
 * mode 1 ROVA-3 results, 2 diffusion results. java_state: the Java side's
 * state workspace (its word 2 its size) or NULL. Values read afterwards,
 * before any calculation, are those of the reloaded current equilibrium
 * (its temperature and pressure are handed to the Gibbs energy system). */
int64_t cfupws(int64_t* mode, int64_t* diri, int64_t* diri_size, int64_t* rova3,
               int64_t* rova3_size, int64_t* diffusion, int64_t* diffusion_size, int64_t* rez,
               int64_t* rez_size, int64_t* java_state);

/* Post-processors (1 DIRI, 2 the diffusion post-processor), the plot
 * settings DIRI keeps and the diagram as data or as an EXP file.
 * cfpostc runs one post-processor command; an error that a DIRI command
 * left (which DIRI reports and clears) is pending again and its code is
 * the result, as for cfpsda, which sets diagram axis 1 (X), 2 (Y) or 3 (Z)
 * of post-processor `post` to a variable (1999 for a blank variable or
 * another axis number); see the symbols and axes above for X(*,SN).
 * cfgpds kinds: 1 the ROVA-3 results of the result store (curves, labels,
 * calculation information and plot settings; 1999 "BOTH DIAGRAM AXES MUST
 * BE SET" without X and Y axes), 2 the diffusion results, any other kind
 * the plot settings alone. cfgeds draws the appended experimental data
 * into recorded primitives (1999 "NO DIAGRAM DRAWN" when nothing was
 * drawn). cfnmef writes the curves of the last cfgpds build as an EXP
 * file (extension "exp" by default; 1999 "NO DIAGRAM DATA" without a
 * build that made curves). Each returns 0 or the code of its error. The
 * addresses cfgpds and cfgeds give point to the records of vn_diagram.h
 * and stay valid until the next build. */
int64_t cfpostc(int64_t* post, const char* command, int64_t command_len);
int64_t cfpsda(int64_t* post, int64_t* axis, const char* variable, int64_t variable_len);
int64_t cfpsts(int64_t* setting);
int64_t cfpqep(const char* file, int64_t* number, int64_t* count, int64_t* numbers,
               int64_t file_len);
int64_t cfpgat(int64_t* axis, int64_t* type);
int64_t cfpgtx(int64_t* axis, int64_t* status, char* text, int64_t text_len);
int64_t cfpgss(int64_t* axis, int64_t* status, double* minimum, double* maximum);
int64_t cfpgts(int64_t* setting);
int64_t cfglco(int64_t* value);
int64_t cfpgdt(int64_t* type);
int64_t cfgtit(char* title, int64_t title_len);
int64_t cfpgrs(int64_t* value);
/* The plot devices' names: 22 entries, blank padded, without a NUL. */
int64_t cfpgpd(int64_t* count, char* names, int64_t names_len);
int64_t cfgpds(int64_t* kind, int64_t* plot_data, int64_t* labels, int64_t* calc_information,
               int64_t* plot_settings);
int64_t cfgeds(int64_t* exp_data, int64_t* plot_settings);
int64_t cfnmef(const char* file, int64_t file_len);
/* Kept for hosts that call them: they do nothing (iswin9x gives 0). */
int64_t rtopli(void);
int64_t atopli(void);
int64_t outitm(void);
int64_t foplps(void);
int64_t fopsda(void);
int64_t fopfil(void);
int64_t fqline(void);
int64_t atowin(void);
int64_t vngsdf(void);
int64_t dgsdf(void);
int64_t vngspf(void);
int64_t dgspf(void);
int64_t vnggsp(void);
int64_t iswin9x(void);
/* The working folder into the text (0, or -1); a change of it (0 or -1). */
int64_t getdrivedirqq(char* text, int64_t text_len);
int64_t changedirqq(const char* folder, int64_t folder_len);

/* Phase-region labels on a diagram mapped with two axes: whether labels
 * can be placed (possible 1 or 0, the reason NUL-terminated in the text);
 * cfp3cl true (-1) when they cannot; the phases stable at (x, y) in
 * diagram coordinates joined by "+", as a NUL-terminated text or added as
 * a label of the diagram. 1234 not two axes or a diagram axis missing,
 * 7777 an axis a label cannot take, 1235 (cfp3gp) the point outside the
 * valid region or not calculated. The current equilibrium is left at the
 * point, both axis conditions inactive. */
int64_t cfialp(int64_t* possible, char* message, int64_t message_len);
int64_t cfp3cl(void);
int64_t cfp3gp(double* x, double* y, char* label, int64_t label_len);
int64_t cfp3al(double* x, double* y);

#ifdef __cplusplus
}
#endif

#endif
