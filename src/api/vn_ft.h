/* The host interface of VN's precipitation module for a graphical host or
 * a script: functions named ft..., exported by libvn.so with C linkage.
 *
 * Calling rules
 *   Every argument is passed by address: integers as int64_t, reals as
 *   double, texts as character buffers. After the other arguments comes
 *   one hidden length (an int64_t passed by value) for each text or list
 *   argument, in the order of those arguments. Lists of names (ftsele,
 *   ftspre, ftscom, ftspd) are one text, the names separated by single
 *   blanks; such a text ends at its first NUL within its length. Phase
 *   names may end in "#" and a composition-set digit ("FCC_A1#2"); without
 *   it set 1 is meant.
 *
 * Order of calls
 *   The library's start-up (cfvni0 or cfvni3, vn_cf.h), which finds the
 *   databases that ftspd names; ftinit; ftspd (thermodynamic data);
 *   ftsuda (allocates a set-up); ftsdef (defaults); then the setters in
 *   any order. A setter before ftinit gives 1, before ftsuda 2.
 *
 * Results and errors
 *   The functions return 0 or the code of the module's error record. The
 *   record is sticky: once an error is recorded every setter returns its
 *   code until ftrerr clears it. ftcerr reads the message (80 characters:
 *   the text, a NUL, blanks; cut at the buffer's length). ftspd defines
 *   the system it names, whatever an earlier call defined; it clears an
 *   error that an earlier call left in the engine, and returns 0 or the
 *   error of its own database commands (a database not found: 1234, with
 *   the message), or 1235 when a name is refused: a database or element
 *   name holding ";", "!", ",", a blank, or beginning with "@" (nothing is
 *   sent then). ftsele refuses a name that is no element of the system
 *   (1111 "NO ELEMENT NAMED " and the name; a list longer than its count
 *   ends in such a name). Limits: 20 elements (error 8), 10 precipitates
 *   (error 5).
 *
 * No two calls may run at once, except that ftgtim, ftrmes and ftsabor
 * may be called while a simulation runs. */
#ifndef VN_FT_H
#define VN_FT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Workspace, data structures, errors. ftsuda: nprec precipitates,
 * classes[i] classes for the i-th, nel elements. */
int64_t ftinit(void);
int64_t ftsuda(int64_t* nprec, int64_t* classes, int64_t* nel);
int64_t ftsdef(void);
int64_t ftrerr(void);
int64_t ftcerr(char* message, int64_t* code, int64_t message_len);
/* ftrmes: 50 texts of messages_len characters each; count the number of
 * messages stored (the texts are written only when count > 0). */
int64_t ftrmes(char* messages, int64_t* count, int64_t messages_len);
/* ftgtim: the simulated time (s) of a running simulation. ftsabor(1),
 * from the event callback or another thread, stops a running simulation
 * at its next record: the records stored so far are kept and read back,
 * and the run returns 0. The next ftssim starts afresh. */
int64_t ftgtim(double* time);
int64_t ftsabor(int64_t* flag);
/* The event callback: a host that defines this function (C linkage) gets
 * every message line of a running simulation (code and a NUL-terminated
 * text) on the thread that runs it, and may call ftgtim, ftrmes and ftsabor
 * from it. The library's own definition does nothing; the host's takes its
 * place through the dynamic linker. */
void fire_event(int64_t code, const char* text);

/* System, elements, phases and database. ftspd's element list names
 * every element the phases need, VA (vacancies) included where a phase has
 * an interstitial or vacancy sublattice (FCC_A1, BCC_A2, HCP_A3 of most
 * databases): without it those phases are not entered and a run with such
 * a matrix fails. */
int64_t ftspd(const char* database, const char* elements, int64_t* n, int64_t database_len,
              int64_t elements_len);
/* ftspd_old: the elements' property data from the built-in database
 * "PROPERTY_DB"; always 0. */
int64_t ftspd_old(void);
int64_t ftsele(const char* elements, int64_t* n, int64_t elements_len);
/* ftspre, ftsmat and ftsma2 refuse a name that is no phase of the system
 * with the look-up's error (1115 "NO PHASE NAMED " and the name) and store
 * nothing; a precipitate or class setter given such a name gives 3. A
 * matrix named by the disordered part of an ordered phase (FCC_A1 where
 * FCC_L12 has it as its disordered part) is that ordered phase; a
 * precipitate of the matrix's own phase gets a composition set of its
 * own. */
int64_t ftspre(int64_t* n, const char* phases, int64_t phases_len);
int64_t ftsmat(const char* phase, int64_t phase_len);
int64_t ftsma2(const char* phase, int64_t phase_len);
/* ftscom, ftscow: the mole or mass fractions of all n elements, each finite
 * and within 0 to 1, summing to 1 (to 1e-6); else 13 and nothing stored. */
int64_t ftscom(const char* elements, double* x, int64_t* n, int64_t elements_len);
int64_t ftscow(const char* elements, double* mass, int64_t* n, int64_t elements_len);
/* Direct set-up without a database: phases of the constituents first and
 * second, a binary matrix and a binary precipitate. */
int64_t ftsbphs(const char* first, const char* second, const char* phase, const char* phases,
                int64_t* n, int64_t first_len, int64_t second_len, int64_t phase_len,
                int64_t phases_len);
int64_t ftsbmat(int64_t* unused, double* xa, double* xb, double* r4, double* r5, double* volume,
                int64_t* v7);
int64_t ftsbprp(const char* phase, double* xa, double* xb, double* d0, double* q, double* volume,
                double* sigma, int64_t phase_len);
int64_t ftsdpc(const char* element, int64_t element_len);
/* ftsmvol: the matrix's molar volume, m3/mol; negative or not finite: 13. */
int64_t ftsmvol(double* volume);
/* ftspath: the working directory for result files named without one. */
int64_t ftspath(const char* path, int64_t path_len);

/* Precipitate properties and models. The class setters end with the
 * phase name and the class number (the class's nucleation-site type: 0
 * bulk, 1 dislocations, 2 grain faces, 3 edges, 4 corners, as ftnsit
 * numbered the classes); a precipitate without that class gives 3.
 * ftsipsd/ftsigsd: n points (at most 999), n - 1 interval values. */
int64_t ftnswg(double* theta, const char* phase, int64_t* class_number, int64_t phase_len);
int64_t ftnsas(int64_t* automatic, double* ratio, const char* phase, int64_t* class_number,
               int64_t phase_len);
int64_t ftstst(int64_t* kind, double* strain, const char* phase, int64_t* class_number,
               int64_t phase_len);
int64_t ftsipsd(int64_t* n, double* radii, double* values, const char* phase,
                int64_t* class_number, int64_t phase_len);
/* ftssurf: an expression of R and T, at most 500 characters (else 5). */
int64_t ftssurf(const char* expression, const char* phase, int64_t* class_number,
                int64_t expression_len, int64_t phase_len);
/* ftsfse: a fixed interfacial energy (J/m2) above 0, the estimate at 0 or
 * below; not finite: 13. ftsifra: the initial volume fraction, finite and
 * not negative (else 13). */
int64_t ftsfse(double* sigma, const char* phase, int64_t* class_number, int64_t phase_len);
int64_t ftsnuc(int64_t* model, const char* phase, int64_t* class_number, int64_t phase_len);
int64_t ftsifra(double* value, const char* phase, int64_t* class_number, int64_t phase_len);
/* ftspvol: the class's molar volume, m3/mol; negative or not finite: 13. */
int64_t ftspvol(double* volume, const char* phase, int64_t* class_number, int64_t phase_len);
int64_t ftspshp(int64_t* shape, const char* phase, int64_t* class_number, int64_t phase_len);
int64_t ftsgrmd(int64_t* growth, int64_t* interface, const char* phase, int64_t* class_number,
                int64_t phase_len);
/* ftsipc: the initial composition of the class's particles, n element
 * names of names_len characters each (any case) and their n values. */
int64_t ftsipc(const char* phase, int64_t* class_number, int64_t* kind, const char* dependent,
               int64_t* n, char* names, double* x, int64_t phase_len, int64_t dependent_len,
               int64_t names_len);
int64_t ftspbm(double* value, const char* phase, int64_t* class_number, int64_t phase_len);
int64_t ftsadf(const char* phase, int64_t* flag, int64_t phase_len);
int64_t ftspea(double* value, const char* phase, int64_t phase_len);
/* ftnsit numbers the next class of the precipitate (a site density that is
 * not finite or negative: 13) and converts the site
 * density (per m3) to sites per mole with a fixed 7e-6 m3/mol, whatever
 * molar volume ftsmvol set; it returns 0 even when the phase is not found
 * (the error 3 is then read with ftcerr). */
int64_t ftnsit(const char* phase, int64_t* site, double* density, int64_t phase_len);
int64_t ftsmelc(double* a, double* b, double* c);
int64_t ftsigsd(int64_t* n, double* sizes, double* values);
int64_t ftszpn(int64_t* flag);
int64_t ftsgbe(double* energy);
int64_t ftsgef(double* prefactor, double* activation);
int64_t ftsmef(double* prefactor, double* activation);
/* ftsnup: numerical parameter by key 1 .. 18 (else 397); a value that is
 * not finite: 13. */
int64_t ftsnup(int64_t* key, double* value);
int64_t ftssetimeth(int64_t* method);
int64_t ftssetgrmod(int64_t* model);
int64_t ftcns(int64_t* kind, int64_t* flag, double* grain_size, double* ratio,
              double* dislocations, double* volume, double* bulk, double* sites);

/* Conditions, heat treatments and runs. Tables hold at most 999 points
 * and the CCT list 50 rates (error 8 beyond). ftaddt (an expression of
 * TIME) and ftevat (its values at t0 + (i-1)(t1-t0)/n) return nothing:
 * their errors are read with ftcerr. fstcct sorts the host's rates in
 * place (a rate not finite or not above 0: 13); ftsttt may change the
 * host's temperatures, step and target (the first two arguments are not
 * read; temperatures not finite or not above 0, or a step too small to
 * change them: 13). A TTT run takes at most 50 temperatures, skipped
 * ones counted. */
/* ftstem (K) and ftseti (s) refuse a value that is not finite or not above
 * 0, a temperature above 1e5 K and an end time above 1e20 s (13; an end
 * time of 0: 9); ftadtt refuses a table with such a temperature or a
 * negative time (13). */
int64_t ftstem(double* t);
int64_t ftseti(double* tend);
int64_t ftadtt(double* temperatures, double* times, int64_t* n);
void ftaddt(const char* expression, int64_t expression_len);
void ftevat(double* t0, double* t1, int64_t* n, double* values);
int64_t ftadss(double* first, double* second, int64_t* n);
int64_t ftsdfc(double* d1, double* d2, double* d3);
int64_t ftstoc(int64_t* type);
int64_t fstcct(double* rates, int64_t* n);
int64_t ftsttt(void* unused1, void* unused2, double* t1, double* t2, double* step, double* target,
               int64_t* kind);
int64_t ftsidf(void);
/* ftssim and ftscosi run nothing while an error is pending or the end time
 * is 0 (9) or unusable (13, as ftseti), or when a class has the binary
 * growth model (0, the default) in a system of more than two elements
 * (3411 "THIS IS NOT A BINARY SYSTEM!"). ftscosi mode 1 continues from the
 * result file, 2 from the TTT file, other modes from the state as it is; a
 * state that cannot be loaded, or a set-up that never ran or was allocated
 * anew, runs nothing and gives its error (2132 "NO STATE TO CONTINUE
 * FROM"). A run that ends abnormally (a failed equilibrium, an error met
 * during the run, "ABNORMAL EXIT") returns non-zero with the error that
 * ended it pending for ftcerr: its code and message, or 1234 and the
 * message the run wrote. A run stopped by ftsabor returns 0. Both write
 * their results to "TKDATA.NUV" in the working directory (ftspath),
 * whatever name ftsave gave before: they reset the result file's name. */
int64_t ftssim(void);
int64_t ftscosi(double* tend, int64_t* mode);
/* ftgnts counts the stored records where a class has value, ftgnts2 those
 * of one class (the count of ftrtim2). */
int64_t ftgnts(int64_t* n);
int64_t ftgnts2(const char* phase, int64_t* class_number, int64_t* n, int64_t phase_len);
/* ftgnorts: the number of time steps the run took since its result file
 * was started, the count that ftrtim expects as its n in; it is not the
 * number of records stored, which is smaller where old records were thinned
 * (ftrtim's n out, ftgnts). Read it again after any getter: the getters
 * load stored images into the workspace, and with them the count that
 * image holds. */
int64_t ftgnorts(int64_t* n);
/* ftsave names the result file that the getters and ftscosi mode 1 read;
 * the next ftssim or ftscosi resets the name to "TKDATA.NUV". */
int64_t ftsave(const char* name, int64_t name_len);
/* ftread of a missing, empty, damaged or cut-short file writes what is
 * wrong ("No such file", "Empty file, no result file", "Not a result
 * file: " and the reason, "Error in reading workspace from file") and
 * returns 1640 (or the load's error), the workspace left as it was. */
int64_t ftread(const char* name, int64_t name_len);

/* Result getters, after a run or ftread. A precipitate is named as ftspre
 * named it ("FCC_L12"), or by the composition set it holds: a precipitate
 * of the matrix's own phase gets a set of its own when a run starts
 * ("FCC_L12#2"), and both names then find it, as they do for the setters.
 * ftgnts2 counts 0 for a name that finds no class. Codes: 1 and 2 before start-up
 * and set-up, 3 an unknown precipitate or class (ftrcrr: 7), 7 an element
 * not in the list (ftrcow: 11), 10 ftrtim's n not the number of stored
 * records, 12 no record stored. Class series (ftrmpr ... ftrpcow) have
 * values at the records where the class has particles of visible size,
 * their times from ftrtim2; the others one value per stored record, their
 * times from ftrtim. At most 10,000 values. The distributions at time t
 * (option 1 radii, else diameters) return n points, -1 when the class has
 * no stored record; for ftrszd, ftrlnd and ftrldn n as passed in is the
 * capacity of the host's arrays. The unused arguments are not read. */
/* ftrmpr: the radius of the mean particle volume (for spheres
 * (sum N r^3 / sum N)^(1/3)), not the number-weighted mean radius. */
int64_t ftrmpr(const char* phase, int64_t* class_number, double* v, int64_t* n, int64_t phase_len);
int64_t ftrcrr(const char* phase, int64_t* class_number, double* v, int64_t* n, int64_t phase_len);
int64_t ftrmlt(const char* phase, int64_t* class_number, double* v, int64_t* n, int64_t phase_len);
int64_t ftrmasp(const char* phase, int64_t* class_number, double* v, int64_t* n, int64_t phase_len);
int64_t ftrnur(const char* phase, int64_t* class_number, double* v, int64_t* n, int64_t phase_len);
int64_t ftrvfp(const char* phase, int64_t* class_number, double* v, void* unused, int64_t phase_len);
int64_t ftrndp(const char* phase, int64_t* class_number, double* v, void* unused, int64_t phase_len);
int64_t ftrpcom(const char* phase, int64_t* class_number, const char* element, double* v, int64_t* n,
                int64_t phase_len, int64_t element_len);
int64_t ftrpcow(const char* phase, int64_t* class_number, const char* element, double* v, int64_t* n,
                int64_t phase_len, int64_t element_len);
int64_t ftrdri(const char* phase, int64_t* class_number, double* v, int64_t* n, int64_t phase_len);
int64_t ftrtmp(double* v, int64_t* n);
void ftrcom(const char* element, double* v, void* unused, int64_t element_len);
int64_t ftrcow(const char* element, double* v, void* unused, int64_t element_len);
int64_t ftrgmr(double* v);
int64_t ftrgcr(double* v);
int64_t ftrgmx(double* v);
int64_t ftrxcr(double* v);
int64_t ftrxmr(double* v);
int64_t ftrgnd(double* v);
int64_t ftrxnd(double* v);
/* ftrtim: n in is the count of ftgnorts, read just before (not ftgnts;
 * else 10); n out the number of times written. */
int64_t ftrtim(double* times, int64_t* n);
int64_t ftrtim2(const char* phase, int64_t* class_number, double* times, int64_t* n, int64_t phase_len);
void ftrttt(const char* phase, int64_t* class_number, double* temperatures, double* times, int64_t* n,
            void* unused, int64_t phase_len);
void ftrszd(const char* phase, int64_t* class_number, double* t, double* density, double* size, int64_t* n,
            int64_t* option, int64_t phase_len);
void ftrlnd(const char* phase, int64_t* class_number, double* t, double* density, double* size, int64_t* n,
            int64_t* option, int64_t phase_len);
void ftrldn(const char* phase, int64_t* class_number, double* t, double* density, double* size, int64_t* n,
            int64_t* option, int64_t phase_len);
void ftraspd(const char* phase, int64_t* class_number, double* t, double* aspect, double* size, int64_t* n,
             int64_t* option, int64_t phase_len);
void ftrgsd(double* t, double* density, double* size, int64_t* n, int64_t* option);
void ftrxsd(double* t, double* density, double* size, int64_t* n, int64_t* option);
void frglnd(double* t, double* fractions, double* size, int64_t* n, int64_t* option);
void frxlnd(double* t, double* fractions, double* size, int64_t* n, int64_t* option);
void frgldd(double* t, double* numbers, double* size, int64_t* n, int64_t* option);
void frgldx(double* t, double* numbers, double* size, int64_t* n, int64_t* option);

/* expmat1: an EXP plot file (DIRI's QUICK_EXPERIMENTAL_PLOT draws it),
 * written afresh, of a table of columns of 10,000 rows (column c from
 * data[(c - 1) * 10000]; the host's array holds every column named, and
 * column 17 with xcol 9). xcol 1 takes column 1 as time, rows 2 .. nrows
 * (row 1 is not drawn); xcol 9 column 9 as size, rows 1 .. nrows. The ny
 * column numbers of ycols choose the curves and, by the first, the axes:
 * with time, 5 a volume fraction and 4 a molar phase fraction on a linear
 * axis, others on logarithmic axes (2 and 3 from at least 1e-10, 6 and 7
 * from at least 1e10). Mode 0 gives each curve a colour (at most 5
 * curves), mode 1 writes the points without the header. unit: a unit
 * number that no file open in the engine holds (71, say). */
void expmat1(int64_t* mode, int64_t* unit, const char* name, const char* title, int64_t* nrows,
             int64_t* xcol, int64_t* ycols, int64_t* ny, double* data, int64_t name_len,
             int64_t title_len);

#ifdef __cplusplus
}
#endif

#endif
