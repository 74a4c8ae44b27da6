// Public declarations of the precipitation module's host interface: settings, runs and messages.
//
// The host routines (names beginning ft) return 0 or the code of the
// module's error record; that record is sticky: until ftrerr clears it
// every checking routine returns its code again (and clears the engine's
// error state). Counts and list positions are from 1; class numbers are
// the nucleation-site types of the classes (0 bulk ... 4 grain corners).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "precipitation/core/distributions.hpp"
#include "precipitation/core/run_services.hpp"

namespace vn {

// --- Workspace, data structures and errors ---

// Formats the workspace afresh (every earlier set-up is gone), sets the
// run-control flag to 0 and, unless an error is recorded, both readiness
// flags.
i64 ftinit();
// Allocates a set-up of nprec precipitates, classes[i] classes for the
// i-th, and nel elements. Errors: 4 no precipitate, 7 no element, 5 more
// than 10 precipitates, 8 more than 20 elements, 1 workspace not initiated
// (checked in that order). A second call builds a second set-up; the first
// stays allocated.
i64 ftsuda(i64 nprec, const i64* classes, i64 nel);
// Writes the default settings of the set-up (and the component statuses,
// which need the thermodynamic data loaded).
i64 ftsdef();
// Clears the module's error record; 0.
i64 ftrerr();
// The code into `code` and the message without trailing blanks (one blank
// when empty), a NUL and blanks up to 80 characters into `message`, cut at
// its size; the record is kept. Result: the code.
i64 ftcerr(std::string& message, i64& code);
// The message buffer: `count` the number stored (0 .. 50) and, when there
// is one, all 50 texts into `messages`; the buffer is kept. 0.
i64 ftrmes(std::array<std::string, kMessageSlots>& messages, i64& count);
// The working directory, in front of result file names without one.
i64 ftspath(std::string_view path);
// Sets up the result-file control for a caller that names the file
// itself: a fresh unit, the file-type code, the name with the extension
// (8 characters packed in one word). Arguments 1, 3, 5, 6, 8 and 9 are not
// read.
void tksetf(i64, i64 type_code, i64, std::string_view name, i64, i64, i64 extension, i64, i64);
// The current simulated time (s); 0.
i64 ftgtim(double& time);
// The run-control flag (1 asks a running simulation to stop); 0.
i64 ftsabor(i64 flag);

// get_phas_comp_ind and is_correct_phase, the phase look-ups that the
// results' readers share: precipitation/core/run_services.hpp.

// --- System, elements, phases and database ---

// Defines the system of the elements from the database afresh, rejecting
// what an earlier call defined (nothing for a name beginning "NONE"). A
// database or element name that is not one item is refused with error
// 1235 before anything is sent; a database command that fails gives its
// error (1234 when it has none of its own); otherwise 0.
i64 ftspd(std::string_view database, std::string_view elements, i64 n);
// The older loading entry: the property data of the set-up's elements from
// the built-in property database "PROPERTY_DB". Always 0; a module error
// it leaves is cleared from the engine's error state.
i64 ftspd_old();
// The n element names (blank separated), sorted, into the element records;
// a name that is no element of the system is refused (1111), nothing
// stored.
i64 ftsele(std::string_view elements, i64 n);
// The n precipitate phases (blank separated, each with an optional "#"
// and set digit), in order, into the precipitate records.
i64 ftspre(i64 n, std::string_view phases);
// The matrix phase (optional "#" and set digit); the second matrix phase
// cleared.
i64 ftsmat(std::string_view phase);
// The second matrix phase (set 1).
i64 ftsma2(std::string_view phase);
// The overall composition from mole fractions of the n named elements.
i64 ftscom(std::string_view elements, const double* x, i64 n);
// The overall composition from mass fractions.
i64 ftscow(std::string_view elements, const double* mass, i64 n);
// Enters, without a database, the phase and each of the n phases of the
// list as one-sublattice phases of the constituents first and second; a
// phase already entered is passed over.
i64 ftsbphs(std::string_view first, std::string_view second, std::string_view phase,
            std::string_view phases, i64 n);
// A binary matrix set up directly: composition (xa, xb), the dependent
// element (2 when xb > xa), two reals of the set-up, the molar volume and a
// word copied into every precipitate.
i64 ftsbmat(i64 unused, double xa, double xb, double r4, double r5, double volume, i64 v7);
// A binary precipitate set up directly for the first class whose phase has
// that name: the solubility law (d0, q), the solute content, the molar
// volume and a given interfacial energy sigma.
i64 ftsbprp(std::string_view phase, double xa, double xb, double d0, double q, double volume,
            double sigma);
// The dependent element.
i64 ftsdpc(std::string_view element);
// The matrix molar volume (m3/mol), marked as given by the host.
i64 ftsmvol(double volume);

// --- Precipitate properties and models ---
// The class setters take the phase name (optional "#" and set digit) and
// the class number last; error 3 when the precipitate has no such class.

// Wetting angle (degrees) and the nucleus factors that follow from it.
i64 ftnswg(double theta, std::string_view phase, i64 class_number);
// Aspect ratio: computed (automatic true) or fixed at `ratio`.
i64 ftnsas(i64 automatic, double ratio, std::string_view phase, i64 class_number);
// Misfit strain: kind 1 none, 2 energy on with zero strains, else the six
// strains (e11, e22, e33, e12, e13, e23).
i64 ftstst(i64 kind, const double* strain, std::string_view phase, i64 class_number);
// Initial particle size distribution: n radii (m, at most 999) and n - 1
// interval values.
i64 ftsipsd(i64 n, const double* radii, const double* values, std::string_view phase,
            i64 class_number);
// Interfacial energy as an expression "SIGMA" of R and T (at most 500
// characters; a longer one is refused with error 5).
i64 ftssurf(std::string_view expression, std::string_view phase, i64 class_number);
// Interfacial energy: a fixed value (J/m2) when sigma > 0, else the
// estimate.
i64 ftsfse(double sigma, std::string_view phase, i64 class_number);
// Nucleation model 0 (none), 1 (standard) or 2; anything else error 6.
i64 ftsnuc(i64 model, std::string_view phase, i64 class_number);
// Initial fraction of the class's particles.
i64 ftsifra(double value, std::string_view phase, i64 class_number);
// Molar volume (m3/mol), particle shape code, growth-rate and interface
// models of the class.
i64 ftspvol(double volume, std::string_view phase, i64 class_number);
i64 ftspshp(i64 shape, std::string_view phase, i64 class_number);
i64 ftsgrmd(i64 growth, i64 interface, std::string_view phase, i64 class_number);
// Initial composition of the class's particles (see setipc): n names of
// `width` characters each in `names`.
i64 ftsipc(std::string_view phase, i64 class_number, i64 kind, std::string_view dependent, i64 n,
           std::string_view names, i64 width, const double* x);
// Parameter of the smooth ortho/para transition of the growth-rate model;
// nothing (and nothing reported) before the set-up is allocated.
i64 ftspbm(double value, std::string_view phase, i64 class_number);
// With flag true every class of the precipitate takes the estimated
// interface condition.
i64 ftsadf(std::string_view phase, i64 flag);
// A real setting of the precipitate.
i64 ftspea(double value, std::string_view phase);
// Gives the next unnumbered class of the precipitate the site type (0 bulk
// ... 4 grain corners) and stores the site density (per m3) as the
// matching condition; 0 even when the precipitate is not found.
i64 ftnsit(std::string_view phase, i64 site, double density);
// Elastic constants of the matrix (GPa): C11, C12, C44, or a shear modulus
// and a Poisson ratio when c < 0; three zeros switch the misfit strain
// energy of every class off.
i64 ftsmelc(double a, double b, double c);
// Initial grain size distribution: n sizes (m, at most 999) and n - 1
// interval values; grain growth on.
i64 ftsigsd(i64 n, const double* sizes, const double* values);
// Zener pinning on (true) or off.
i64 ftszpn(i64 flag);
// Grain-boundary energy (J/m2), grain-boundary mobility and the mobility
// enhancement (prefactor, activation energy J/mol).
i64 ftsgbe(double energy);
i64 ftsgef(double prefactor, double activation);
i64 ftsmef(double prefactor, double activation);
// Numerical parameter by key 1 .. 18; any other key error 397.
i64 ftsnup(i64 key, double value);
// The size-class method (the advection scheme's limiter); 0.
i64 ftssetimeth(i64 method);
// The grain-growth model choice, which the core keeps as it sets it; 0.
i64 ftssetgrmod(i64 model);
// Nucleation sites per m3 of site type `kind` for a matrix of molar volume
// `volume`; no workspace is read. 0.
i64 ftcns(i64 kind, i64 flag, double grain_size, double ratio, double dislocations,
          double volume, double bulk, double& sites);

// --- Conditions, heat treatments and runs ---

// Temperature (K) and end time (s) of the simulation.
i64 ftstem(double t);
i64 ftseti(double tend);
// The temperature-time table of n points (at most 999, else error 8): the
// table is cleared and filled (made anew when an expression replaced it);
// with n > 0 the first temperature becomes the temperature.
i64 ftadtt(const double* temperatures, const double* times, i64 n);
// The temperature as an expression of TIME (up to its first NUL, at most
// 256 characters), replacing an earlier expression or else the table; its
// errors (205, 206) stay in the module's error record.
void ftaddt(std::string_view expression);
// The expression at t0 + (i-1)(t1-t0)/n, i = 1 .. n; nothing for n < 1.
void ftevat(double t0, double t1, i64 n, double* values);
// The stress-strain table of n pairs (at most 999, else error 8), and the
// three deformation settings kept with it.
i64 ftadss(const double* first, const double* second, i64 n);
i64 ftsdfc(double d1, double d2, double d3);
// The simulation type (2 TTT, 3 CCT, else isothermal or a heat treatment).
i64 ftstoc(i64 type);
// CCT settings: n cooling rates (K/s, at most 50, else error 8) sorted
// ascending in place and stored; the simulation type becomes 3 in any case.
i64 fstcct(double* rates, i64 n);
// TTT settings through settttgu (which may change the caller's values); the
// first two arguments are not read.
i64 ftsttt(const void* unused1, const void* unused2, double& t1, double& t2, double& step, double& target,
           i64 kind);
// The readiness checks alone.
i64 ftsidf();
// Runs the simulation: a pending error is returned at once, an end time of
// 0 gives error 9, and nothing runs then.
i64 ftssim();
// Continues a simulation to the end time tend: mode 1 from the newest
// state of the result file with the host's settings carried over (tend 0
// then gives error 9), mode 2 from the TTT file, any other mode from the
// workspace as it is; the run goes on with the result-file series.
i64 ftscosi(double tend, i64 mode);
// The number of stored time records (of the first class; of the class
// where it has a value; since the result file was started). Always 0.
i64 ftgnts(i64& n);
i64 ftgnts2(std::string_view phase, i64 class_number, i64& n);
i64 ftgnorts(i64& n);
// Names the result file (the name "NONE" sets only the extension).
i64 ftsave(std::string_view name);
// Reads a result file back (initialising the module first when needed); a
// missing or unreadable file is reported on the output unit only.
i64 ftread(std::string_view name);

// --- Settings accessors ---
// They check nothing and leave the module's error record alone. Root-based
// ones take the root record's address; record-based ones take the record's
// address second (the first argument is not read).

// Condition record: start and end time (s), temperature (K), pressure (Pa),
// amount of the system, dependent element, simulation type, set of the
// second matrix phase, mean grain size (m), the initial time step word,
// the time tolerance (s).
double gitime(i64 root, Ws w);
double gftime(i64 root, Ws w);
double gtempk(i64 root, Ws w);
double gpre(i64 root, Ws w);
double gsize(i64 root, Ws w);
i64 gidepc(i64 root, Ws w);
void stypec(i64 root, i64 type, Ws w);
void smcin2(i64 root, i64 set, Ws w);
void savmgs(i64 root, double size, Ws w);
void sinv(i64 root, double value, Ws w);
void sidt(i64 root, double step, Ws w);
double gidt(i64 root, Ws w);
void sctol(i64 root, double tolerance, Ws w);
void sitime(i64 root, double t, Ws w);
void sftime(i64 root, double t, Ws w);
void stempk(i64 root, double t, Ws w);
void spre(i64 root, double p, Ws w);
// Substitutional fraction and the alloy's u-fractions (NEL of them; with
// NEL 0 a message on the output unit and nothing stored).
void ssize(i64 root, double s, Ws w);
void savc(i64 root, const double* u, Ws w);
// Key 1: the upper step bound (step-control word 4) := value; key 2: the
// lower one (word 3); every key clears condition word 79.
void setac(i64 root, i64 key, double value, Ws w);
// The time of the current time record.
double gctime(i64 root, Ws w);
// The start time of the precipitate's first class as stored in the result
// file: the file's first workspace image is read into w (0 when no file
// has been written or it holds no image).
double gstime(i64 root, i64 precipitate, Ws w);
// The settings block's tolerance.
void sitol(i64 root, double value, Ws w);
double gitol(i64 root, Ws w);
// REZ indices of the element records in chain order; with NEL 0 a message
// on the output unit and nothing transferred.
void selind(i64 root, const i64* elements, Ws w);
void gelind(i64 root, i64* elements, Ws w);
// The REZ indices of the zero-volume elements and their number.
void gizve(i64 root, i64& n, i64* elements, Ws w);
// Matrix phases and sets: phases[0]/sets[0] the matrix, phases[1]/sets[1]
// the second matrix phase; the single form clears the second.
void smpind(i64 root, const i64* phases, const i64* sets, Ws w);
void smpind_singl_mat(i64 root, i64 phase, i64 set, Ws w);
void smcind(i64 root, i64 set, Ws w);
i64 gmpind(i64 root, Ws w);
// The matrix composition of a time record.
void gamc(i64 root, i64 time_record, double* x, Ws w);

// Precipitate list, one value per precipitate in chain order.
void sppind(i64 precipitate, i64 phase, Ws w);
void spcind(i64 precipitate, i64 set, Ws w);
void sppind_list(i64 root, const i64* phases, Ws w);
void gppind(i64 root, i64* phases, Ws w);
void spcind_list(i64 root, const i64* sets, Ws w);
void gpcind(i64 root, i64* sets, Ws w);
void smmrad(i64 root, const double* a, const double* b, Ws w);
void gmmrad(i64 root, double* a, double* b, Ws w);
void snuc(i64 root, const i64* models, Ws w);
void snode(i64 root, const i64* values, Ws w);
void stypg(i64 root, const i64* values, Ws w);
void sdelta(i64 root, const double* values, Ws w);
void snumsc(i64 root, const i64* counts, Ws w);
void ssurfe(i64 root, const double* values, Ws w);
// The nucleation models by name: for each phases[i] (searched forward
// along the chain from the one found before), "NONE..." sets 0 and
// "STANDARD..." 1 (any case, blanks collapsed); other names change
// nothing; a phase not found ends the search.
void snucmod(i64 root, const i64* phases, i64 n, const std::string* names, Ws w);

// Record-based.
void snuc1(i64, i64 record, i64 value, Ws w);
void snode1(i64, i64 record, i64 value, Ws w);
void stypg1(i64, i64 record, i64 value, Ws w);
i64 gtypg1(i64, i64 record, Ws w);
void smmra1(i64, i64 record, double a, double b, Ws w);
void gmmra1(i64, i64 record, double& a, double& b, Ws w);
void smpr1(i64, i64 record, double value, Ws w);
double gmpr1(i64, i64 record, Ws w);
void sstd1(i64, i64 record, double value, Ws w);
double gstd1(i64, i64 record, Ws w);
void scrr1(i64, i64 record, double value);
double gcrr1(i64, i64 record);
void svelc1(i64, i64 record, double value, Ws w);
double gvelc1(i64, i64 record, Ws w);
void stypef(i64, i64 record, i64 value, Ws w);
i64 gtypef(i64, i64 record, Ws w);
void snovf(i64, i64 record, i64 value, Ws w);
i64 gnovf(i64, i64 record, Ws w);
i64 gzve1(i64, i64 element, Ws w);
double gsurf1(i64, i64 record, Ws w);
i64 gmetp1(i64, i64 record, Ws w);
double gtimc1(i64, i64 record, Ws w);
double gdelt1(i64, i64 record, Ws w);
double gvmmat(i64, i64 time_record, Ws w);
// Store and return nothing.
void sintm(i64 model);
void stimc1();
void gvmpr1();
void gsizev();

// The first two characters of s, trailing blanks dropped, blank padded to
// two, in lower case.
std::string getlcase(std::string_view s);
// The initial composition of the class's particles: kind into the class,
// for each REZ element j = 1 .. NEL the value of the name (of `ncomp` in
// `names`, `width` characters each) that matches it by getlcase (0 when
// none), and the index of the dependent element (0 when none).
void setipc(i64 root, i64 class_record, i64 kind, std::string_view dependent, i64 ncomp,
            std::string_view names, i64 width, const double* x, Ws rez, Ws w);
// The class's particle composition := x (NEL values).
void sainpc(i64 root, i64 class_record, const double* x, Ws w);
// Carries the host's settings from `old`, a copy of the workspace taken
// before a stored state was loaded into `w`, into `w`: the interfacial
// energies (recompiling the expressions), aspect ratios, misfit strains,
// molar volumes, the matrix's elastic constants, the numerical parameters
// and the temperature table.
void stusrup(Ws old, Ws w);

// --- Result getters ---
// After a run (or ftread) the results are read back from the result file:
// the getters load its stored images into the module workspace, which then
// holds the last image read. Each checks the readiness flags (1, 2), looks
// the phase name (with an optional "#" and set digit), class number and
// element up (3, or 7 and 11 for elements), and refuses a set-up with no
// stored time record (12); the engine's error state is clear afterwards.
// Class series have values only at the records where the class has
// particles of visible size (time axis ftrtim2); the other series have one
// value per stored record (time axis ftrtim). At most 10,000 values.

// Mean radius, critical radius (7 for an unknown precipitate), mean
// length, mean aspect ratio, nucleation rate, volume fraction, number
// density, particle mole and mass fraction of an element, driving force.
i64 ftrmpr(std::string_view phase, i64 class_number, double* v, i64& n);
i64 ftrcrr(std::string_view phase, i64 class_number, double* v, i64& n);
i64 ftrmlt(std::string_view phase, i64 class_number, double* v, i64& n);
i64 ftrmasp(std::string_view phase, i64 class_number, double* v, i64& n);
i64 ftrnur(std::string_view phase, i64 class_number, double* v, i64& n);
i64 ftrvfp(std::string_view phase, i64 class_number, double* v, const void* unused);
i64 ftrndp(std::string_view phase, i64 class_number, double* v, const void* unused);
i64 ftrpcom(std::string_view phase, i64 class_number, std::string_view element, double* v, i64& n);
i64 ftrpcow(std::string_view phase, i64 class_number, std::string_view element, double* v, i64& n);
i64 ftrdri(std::string_view phase, i64 class_number, double* v, i64& n);
// Temperature; matrix mole and mass fraction of an element; mean and
// critical grain radius, mean and critical radius of the recrystallised
// grains, their mean radius from the size list, number densities of the
// grains and the recrystallised grains.
i64 ftrtmp(double* v, i64& n);
void ftrcom(std::string_view element, double* v, const void* unused);
i64 ftrcow(std::string_view element, double* v, const void* unused);
i64 ftrgmr(double* v);
i64 ftrgcr(double* v);
i64 ftrgmx(double* v);
i64 ftrxcr(double* v);
i64 ftrxmr(double* v);
i64 ftrgnd(double* v);
i64 ftrxnd(double* v);
// The stored times: n must equal the number stored (10 otherwise) and
// becomes the number returned; the times at which the class has a value.
i64 ftrtim(double* times, i64& n);
i64 ftrtim2(std::string_view phase, i64 class_number, double* times, i64& n);
// The class's TTT or CCT points, by temperature; no checks.
void ftrttt(std::string_view phase, i64 class_number, double* temperatures, double* times, i64& n,
            const void* unused);
// Distributions at time t (option 1 radius, else diameter): n = number of
// points, -1 when the class has no stored record. The particle size
// distribution per unit size (m-4), per unit size summing to the number
// density, normalised over the size divided by the mean radius: n as
// passed in is the capacity of the host's arrays. Aspect ratios over size;
// grain and recrystallised-grain distributions.
void ftrszd(std::string_view phase, i64 class_number, double t, double* density, double* size, i64& n, i64 option);
void ftrlnd(std::string_view phase, i64 class_number, double t, double* density, double* size, i64& n, i64 option);
void ftrldn(std::string_view phase, i64 class_number, double t, double* density, double* size, i64& n, i64 option);
void ftraspd(std::string_view phase, i64 class_number, double t, double* aspect, double* size, i64& n, i64 option);
void ftrgsd(double t, double* density, double* size, i64& n, i64 option);
void ftrxsd(double t, double* density, double* size, i64& n, i64 option);
void frglnd(double t, double* fractions, double* size, i64& n, i64 option);
void frxlnd(double t, double* fractions, double* size, i64& n, i64 option);
void frgldd(double t, double* numbers, double* size, i64& n, i64 option);
void frgldx(double t, double* numbers, double* size, i64& n, i64 option);

}  // namespace vn
