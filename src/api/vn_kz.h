/* The C form of the VN programming interface: functions named kz_...,
 * exported by libvn.so. Build a program with
 *   cc prog.c $(pkg-config --cflags --libs vn)
 * and include "api/vn_kz.h".
 *
 * Calling rules
 *   Texts the engine reads are NUL-terminated C strings. Integers and reals
 *   that a routine only reads are passed by value; everything else by
 *   address: arrays, workspaces (arrays of 8-byte integers), results. A
 *   text buffer that receives a result comes with its length in
 *   characters. Returned names have every blank turned into NUL in the
 *   buffers of kz_gpn, kz_gpcn and kz_gsp and in the name lists of kz_gdbn
 *   (slots of 9 characters), kz_lide and kz_gccf (3), kz_lisph and kz_lissf
 *   (25), whose last slot character is NUL as well, and kz_gcom (25, no
 *   final NUL). The other returned texts stay blank padded (kz_gsu,
 *   kz_sg3err, kz_qphasw); the five texts of kz_gver end with a NUL.
 *
 * Errors
 *   A failing call sets the engine's error state and returns; nothing is
 *   returned as a code. Test it with kz_sg2err (or read code, routine and
 *   message with kz_sg3err) after each call, write it with kz_sg1err, clear
 *   it with kz_reserr before going on: most routines return at once while
 *   an error is left set. Logical results are -1 for true and 0 for false.
 *
 * The two workspaces
 *   Every routine on the system takes the REZ workspace (the thermodynamic
 *   data: elements, species, phases, parameters) and then the ROVA-3
 *   workspace (equilibria, conditions, results) as its last two arguments:
 *   two int64_t arrays that the program allocates, passes to kz_ini3 (or
 *   kz_ini) with their sizes in words, and keeps alive and unmoved for as
 *   long as it uses the interface. Start-up formats them; zero both before
 *   the first start-up all the same (static or calloc'ed arrays are),
 *   since kz_ini3 carries word 7 of the ROVA-3 array, the calculation
 *   switches, across a new start-up. Sizes: start-up itself takes about
 *   600 REZ words; Cu-Ni read from a database and computed globally uses
 *   about 1,500 REZ and 400 ROVA-3 words, and a system grows with its
 *   elements, phases and parameters; 1,000,000 words each leave room for
 *   large systems (the console host gives 8,000,000 and 5,000,000). An array too small for start-up gives 1002
 *   "TOO SMALL WORKSPACE" (routine WINIT); a size larger than the array is
 *   not detected. Until a start-up has succeeded, and with any arrays but
 *   the ones it formatted, the routines on the system do nothing but set
 *   7004 "Workspace not started: call kzini3, kzini or kzini0 first". A
 *   NULL workspace pointer is not caught: it is the program's fault, as
 *   for any C array argument.
 *
 * Installation and log folders (kz_ini3)
 *   The installation folder names where the databases are: its "data"
 *   folder (the folder itself when its name holds "data") must hold the
 *   database directory file "vn_initd.tdb" that lists them. A blank folder
 *   takes VNPATH/data (a VN..._HOME variable stands in for VNPATH when that
 *   is not set), so a program that gives none sets VNPATH to the
 *   installation's share/vn (or to a folder of its own with a "data"
 *   folder). kz_ini starts with both folders blank. A "USER <file>"
 *   database needs no directory file.
 *   The log folder receives the log file "VN-API_" and the process number
 *   (blank: the folder of VNTESTPATH, else the system's temporary folder,
 *   and the file "VNTEST_" and the process number).
 *
 * Where output goes
 *   Start-up points the output unit (listings of kz_le, kz_lc, kz_ls and the
 *   messages of the database and equilibrium modules) and the error unit at
 *   the log file. kz_sio("OUTPUT", 6) sends listings to standard output,
 *   kz_sio("ERROR", 6) error lines; a unit of 0 or less writes no error
 *   lines.
 *
 * Databases
 *   kz_opdb opens a database by the short name its directory file lists
 *   ("CUNI"), or a TDB file of the program's own as "USER <file>" (for
 *   example "USER ../data/cuni.tdb"); then kz_defel selects elements and
 *   kz_gdat reads the system. A database or file name is one item of a
 *   command line: it may hold no blank, tab, ",", ";" or "!" and may not
 *   begin with "@"; such a name gives 1002 "NO SUCH DATABASE" (routine
 *   KZOPDB), as does a name the directory does not list.
 *
 * Indices
 *   An index of 0 or below means "none" (write -1). Components are numbered
 *   1..kz_gnc in the order kz_gcom lists them (kz_gsci finds one by name);
 *   phases 1..kz_gnp as kz_gpn names them (kz_gpi by name), each
 *   composition set a phase of its own ("FCC_A1#2"), new sets appended so
 *   that indices stay valid; constituents of a phase 1..kz_gnpc, running
 *   over the sublattices in order (kz_gpci by name, kz_gpcn the name). An
 *   index outside these ranges is refused with 7000 ("No phase with this
 *   index", "NO SUCH COMPONENT INDEX", "NO SUCH CONSTITUENT INDEX").
 *
 * State variables (kz_setc, kz_ssv, kz_get1, kz_getv), with index1 and
 * index2:
 *   T, P, N (total moles), B (total mass; M is read as B)  -1, -1
 *   X, W (mole, mass fraction), N, B of a component         -1, component
 *   X, W, N, B of a component in a phase                    phase, component
 *   NP, BP (moles, mass of a phase), GM of a phase, DGM     phase, -1
 *   MU, AC, LNAC of a component                             -1, component
 *   MU, AC of a component with a phase as reference         phase, component
 *   Y (site fraction)                                       phase, constituent
 *   GM, HM, SM, VM, G, H, S, V of the system                -1, -1
 *   "X%" and "W%" take and give percent. A name with "." is a derivative
 *   ("HM.T", the heat capacity; CP is read as HM.T). "IN" and "IM" set an
 *   input amount (moles, mass) of a constituent: phase, constituent.
 *   Values are in the units set with kz_ssu (K, PA, J, KG, M3 by default).
 *   A condition value must be a finite number: NaN or an infinity gives
 *   7021 "Condition value is not a finite number" (KZSETC) and nothing is
 *   stored.
 *
 * Calculations
 *   kz_ce computes locally: it iterates from the current state (the last
 *   result, the start values) and keeps the phases it starts with, so a
 *   loop of kz_ce over temperature follows one branch and can miss a phase
 *   or a miscibility gap that appears on the way (Cu-Ni at x(NI) = 0.5
 *   below 631 K splits into two FCC_A1 sets that such a loop never finds).
 *   On failure it sets automatic start values and tries once more.
 *   kz_ceg computes globally: a grid search over all phase constitutions
 *   first finds the stable set (new composition sets included), then the
 *   iteration refines it. Use kz_ceg where the stable phases are not known,
 *   kz_ce to follow a known state cheaply.
 */
#ifndef VN_KZ_H
#define VN_KZ_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Start-up, I/O units and version texts. kz_ini3 (installation folder,
 * log folder, the sizes of the REZ and ROVA-3 arrays in words, the two
 * arrays) starts the whole engine; call it first, and again to discard the
 * system. kz_sio/kz_gio set and read a unit: "INPUT", "OUTPUT", "ERROR",
 * "LIST", "LANGUAGE", "DEBUG" (abbreviations taken). */
void kz_ini3(const char* installation_folder, const char* log_folder, int64_t nwg, int64_t nwp,
             int64_t* rez, int64_t* rova3);
void kz_ini(int64_t nwg, int64_t nwp, int64_t* rez, int64_t* rova3);
void kz_sio(const char* option, int64_t unit);
void kz_gio(const char* option, int64_t* unit);
void kz_gver(char* version, int64_t version_n, char* build_date, int64_t build_date_n,
             char* system, int64_t system_n, char* build_number, int64_t build_number_n,
             char* compiler, int64_t compiler_n);

/* Databases: kz_opdb ("CUNI" or "USER <file>"), kz_defel per element,
 * kz_gdat to read the system; kz_gdbn lists the directory's databases. */
void kz_gdbn(char* names, int64_t* count, int64_t* rez, int64_t* rova3);
void kz_opdb(const char* name, int64_t* rez, int64_t* rova3);
void kz_lide(char* names, int64_t* count, int64_t* rez, int64_t* rova3);
void kz_apdb(const char* name, int64_t* rez, int64_t* rova3);
void kz_defel(const char* name, int64_t* rez, int64_t* rova3);
void kz_rejel(const char* name, int64_t* rez, int64_t* rova3);
void kz_lisph(char* names, int64_t* count, int64_t* rez, int64_t* rova3);
void kz_lissf(char* names, int64_t* count, int64_t* rez, int64_t* rova3);
void kz_resph(const char* name, int64_t* rez, int64_t* rova3);
void kz_rejph(const char* name, int64_t* rez, int64_t* rova3);
void kz_gdat(int64_t* rez, int64_t* rova3);
void kz_rejsy(int64_t* rez, int64_t* rova3);

/* Components, phases and constituents: the indices the other routines
 * take (see Indices above). kz_gsci and kz_gpi give -1 and 0 for a name
 * that is not there. */
void kz_same(int64_t* stamp, int64_t* rez, int64_t* rova3);
void kz_msts(int64_t first, int64_t second, int64_t* rez, int64_t* rova3);
void kz_scom(int64_t n, char* names, double* stoichiometry, int64_t* rez, int64_t* rova3);
void kz_gcom(int64_t* count, char* names, int64_t* rez, int64_t* rova3);
void kz_gsci(int64_t* index, const char* name, int64_t* rez, int64_t* rova3);
void kz_gnc(int64_t* count, int64_t* rez, int64_t* rova3);
void kz_gnp(int64_t* count, int64_t* rez, int64_t* rova3);
void kz_gpn(int64_t index, char* name, int64_t name_n, int64_t* rez, int64_t* rova3);
void kz_gpi(int64_t* index, const char* name, int64_t* rez, int64_t* rova3);
void kz_gpcn(int64_t index, int64_t constituent, char* name, int64_t name_n, int64_t* rez,
             int64_t* rova3);
void kz_gpci(int64_t index, int64_t* constituent, const char* name, int64_t* rez, int64_t* rova3);
void kz_gccf(int64_t component, int64_t* count, char* names, double* factors, double* mass,
             int64_t* rez, int64_t* rova3);
void kz_gpcs(int64_t index, int64_t constituent, double* stoichiometry, double* mass,
             int64_t* rez, int64_t* rova3);
void kz_gnpc(int64_t index, int64_t* count, int64_t* rez, int64_t* rova3);
void kz_gpd(int64_t index, int64_t* sublattices, int64_t* counts, double* sites,
            double* fractions, double* unused, int64_t* rez, int64_t* rova3);

/* Workspace files and units of measure. */
void kz_rfil(const char* file, int64_t* rez, int64_t* rova3);
void kz_sfil(const char* file, int64_t* rez, int64_t* rova3);
void kz_ssu(const char* quantity, const char* unit, int64_t* rez, int64_t* rova3);
void kz_gsu(const char* quantity, char* unit, int64_t unit_n, int64_t* rez, int64_t* rova3);
void kz_sp3f(const char* file, int64_t* rez, int64_t* rova3);

/* Streams. */
void kz_cstm(const char* name, double temperature, double pressure, int64_t* rez,
             int64_t* rova3);
void kz_ssc(const char* stream, int64_t phase, int64_t constituent, double amount, int64_t kind,
            int64_t* rez, int64_t* rova3);
void kz_ssic(const char* variable, double value, int64_t* rez, int64_t* rova3);
void kz_dstm(const char* name, int64_t* rez, int64_t* rova3);

/* Phase and component status, start values and phase quantities.
 * kz_gsp turns every blank of its status buffer into NUL. */
void kz_cssc(int64_t component, const char* status, int64_t* rez, int64_t* rova3);
int64_t kz_gssc(int64_t component, int64_t* rez, int64_t* rova3);
void kz_csp(int64_t phase, const char* status, double amount, int64_t* rez, int64_t* rova3);
int64_t kz_gsp(int64_t phase, char* status, int64_t status_n, double* amount, int64_t* rez,
               int64_t* rova3);
void kz_sga(int64_t phase, double addition, int64_t* rez, int64_t* rova3);
void kz_gga(int64_t phase, double* addition, int64_t* rez, int64_t* rova3);
void kz_fasv(int64_t* rez, int64_t* rova3);
void kz_sspc(int64_t phase, double* fractions, int64_t* rez, int64_t* rova3);
double kz_gse(int64_t matrix, int64_t precipitate, int64_t dependent, double temperature,
              double* fractions, double matrix_volume, double precipitate_volume, int64_t* rez,
              int64_t* rova3);

/* Conditions, calculation and results. kz_setc sets or replaces a
 * condition by state-variable name and indices (see State variables) and
 * returns its number for kz_remc; kz_ce computes locally from the current
 * state, kz_ceg globally (see Calculations); kz_get1 reads one value,
 * kz_getv one value per phase (index1 0). kz_le, kz_lc, kz_ls list the
 * equilibrium, the conditions, the statuses on the output unit. */
void kz_setc(const char* name, int64_t index1, int64_t index2, double value, int64_t* number,
             int64_t* rez, int64_t* rova3);
void kz_remc(int64_t number, int64_t* rez, int64_t* rova3);
void kz_remac(int64_t* rez, int64_t* rova3);
void kz_setr(int64_t component, int64_t phase, double temperature, double pressure,
             int64_t* rez, int64_t* rova3);
void kz_scurc(int64_t* rez, int64_t* rova3);
void kz_restc(int64_t* rez, int64_t* rova3);
void kz_snl(int64_t iterations, double accuracy, double smallest, const char* approximate,
            int64_t* rez, int64_t* rova3);
void kz_ceg(int64_t* rez, int64_t* rova3);
void kz_gdf(int64_t matrix, int64_t precipitate, int64_t phases, int64_t components,
            double* matrix_x, double* precipitate_x, double* temperature, double* force,
            int64_t* rez, int64_t* rova3);
void kz_ls(int64_t* rez, int64_t* rova3);
void kz_lc(int64_t* rez, int64_t* rova3);
void kz_le(int64_t* rez, int64_t* rova3);
void kz_sdmc(int64_t phase, int64_t* rez, int64_t* rova3);
void kz_ssv(const char* name, int64_t index1, int64_t index2, double value, int64_t* rez,
            int64_t* rova3);
void kz_pini(int64_t* rez, int64_t* rova3);
void kz_smng(int64_t points, int64_t* rez, int64_t* rova3);
void kz_seco(int64_t hessian, int64_t step, int64_t* rez, int64_t* rova3);
void kz_pacs(int64_t phase, int64_t* rez, int64_t* rova3);
void kz_keep_cs_numbers(int64_t* rova3, int64_t keep);
void kz_ce(const char* target, int64_t index1, int64_t index2, double value, int64_t* rez,
           int64_t* rova3);
void kz_get1(const char* name, int64_t index1, int64_t index2, double* value, int64_t* rez,
             int64_t* rova3);
void kz_getv(const char* name, int64_t index1, int64_t index2, int64_t count, double* values,
             int64_t* rez, int64_t* rova3);
double kz_gmu(int64_t component, int64_t* rez, int64_t* rova3);
double kz_ggm(int64_t phase, int64_t* rez, int64_t* rova3);

/* Paraequilibrium (interstitial_count above 0, the interstitials by
 * component index) or ortho-equilibrium driving force of a precipitate in
 * a matrix of the given composition; the phases by interface index. */
void kz_gdf2(int64_t mode, int64_t matrix, int64_t precipitate, int64_t interstitial_count,
             int64_t* interstitials, double* composition, double temperature, double* force,
             double* precipitate_x, double* matrix_xe, double* precipitate_xe, double* mu,
             int64_t* rez, int64_t* rova3);

/* Equilibrium segments. */
void kz_nseg(const char* name, int64_t* rez, int64_t* rova3);
void kz_sseg(const char* name, int64_t* rez, int64_t* rova3);

/* Interpolation scheme: err (and status) come back 0 on success; the
 * look-ups set it to 0 before the scheme is called. */
void kz_ips_init_top(int64_t* status, int64_t* rez, int64_t* rova3);
void kz_ips_init_branch(int64_t t_condition, int64_t t_constant, int64_t p_condition,
                        int64_t p_constant, int64_t* element_is_axis, int64_t discretization,
                        int64_t resolution, int64_t* phase_status, double t_value, double t_min,
                        double t_max, double p_value, double p_min, double p_max,
                        double memory_allowance, double* phase_amount, double* x_min,
                        double* x_max, int64_t* number, int64_t* err, int64_t* rez,
                        int64_t* rova3);
void kz_ips_init_function(const char* text, int64_t branch, int64_t* err, int64_t* rez,
                          int64_t* rova3);
void kz_ips_init_function2(int64_t with_derivatives, const char* text, int64_t branch,
                           int64_t* err, int64_t* rez, int64_t* rova3);
void kz_ips_get_value(int64_t branch, int64_t lookup_mode, double* point, double* values,
                      int64_t* err, int64_t* hint, int64_t* rez, int64_t* rova3);
void kz_ips_get_n_values(int64_t branch, int64_t lookup_mode, int64_t n, int64_t point_stride,
                         int64_t value_stride, double* points, double* values, int64_t* err,
                         int64_t* hint, int64_t* rez, int64_t* rova3);
void kz_ips_set_optimization(int64_t level, int64_t* err, int64_t* rez, int64_t* rova3);
void kz_ips_get_memory_usage(int64_t branch, double* fill, int64_t* slots, int64_t* used,
                             int64_t* lookups, int64_t* computations, int64_t* err,
                             int64_t* rez, int64_t* rova3);
void kz_ips_read_ips_data_from_file(const char* file, double* memory_allowance, int64_t* err,
                                    int64_t* rez, int64_t* rova3);
void kz_ips_write_ips_data_to_file(const char* file, int64_t* err, int64_t* rez,
                                   int64_t* rova3);

/* Composition-set reordering: a reorder workspace of the caller's own. */
void kz_roinit(int64_t nwords, int64_t* ws, int64_t* unused1, int64_t* unused2);
void kz_setrx(const char* name, double* x, int64_t* ws, int64_t* rez, int64_t* rova3);
void kz_order(int64_t* ws, int64_t* rez, int64_t* rova3);
void kz_lrox(int64_t* ws, int64_t* rez, int64_t* rova3);

/* One-phase Gibbs energy: tp holds T and P; dg G and its derivatives. */
void kz_gma(int64_t index, double* tp, double* y, double* g, int64_t* rez, int64_t* rova3);
void kz_gmb(int64_t index, double* tp, double* g, int64_t* rez, int64_t* rova3);
void kz_gmc(int64_t index, double* g, int64_t* rez, int64_t* rova3);
void kz_gmdy(int64_t index, double* dg, int64_t* rez, int64_t* rova3);
void kz_dgyy(int64_t index, double* dg, double* d2g, int64_t* rez, int64_t* rova3);
void kz_stp(double* tp, int64_t* rez, int64_t* rova3);
void kz_syf(int64_t index, double* y, int64_t* rez, int64_t* rova3);

/* Mole fractions and derivatives with respect to them. */
void kz_gphp(int64_t index, int64_t* nc, int64_t* ny, int64_t* ncon, int64_t* map,
             double* composition, int64_t* rez, int64_t* rova3);
void kz_x2y(int64_t index, int64_t nc, int64_t ny, int64_t ncon, int64_t* map,
            double* composition, double* x, double* y, int64_t* rez, int64_t* rova3);
void kz_gmdx(int64_t index, int64_t nc, int64_t ny, int64_t ncon, int64_t* map,
             double* composition, double* y, double* dg, double* gm, double* dgmdx, double* x,
             int64_t* rez, int64_t* rova3);

/* Mobilities. */
void kz_gmob(int64_t index, int64_t species, double* mobility, int64_t* rez, int64_t* rova3);
void kz_gsspi(const char* name, int64_t* species, int64_t* rez, int64_t* rova3);
int64_t kz_cmoba(int64_t index, int64_t species, int64_t* rez);
int64_t kz_cmobb(int64_t index, int64_t* rez, int64_t* rova3);

/* Error state, free memory, process time, workspaces, phase names. */
void kz_st1err(int64_t code, const char* name, const char* message);
void kz_st2err(int64_t code, const char* name, const char* message);
int64_t kz_sg1err(int64_t* code);
int64_t kz_sg2err(int64_t* code);
int64_t kz_sg3err(int64_t* code, char* name, int64_t name_n, char* message, int64_t message_n);
void kz_reserr(void);
void kz_gfmm(int64_t* megabytes);
void kz_syscpu(int64_t mode, int64_t* seconds);
void kz_winit(int64_t size, int64_t reserved, int64_t* w);
void kz_gspha(const char* name, int64_t* phase, int64_t* rez);
void kz_qphasw(int64_t phase, int64_t set, char* text, int64_t text_n, int64_t* pos,
               int64_t* rova3, int64_t* rez);

#ifdef __cplusplus
}
#endif

#endif
