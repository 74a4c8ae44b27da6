/* A C program on the engine's C interface: starts it on its own arrays,
 * reads the Cu-Ni system from a user database, prints the components and
 * phases, sets conditions by name, computes the equilibrium, prints its
 * molar Gibbs energy and the phase amounts, and checks the error state
 * after each step. Then it keeps two more equilibria side by side as
 * named segments, asks for the driving force of the liquid in the fcc
 * matrix, turns mole fractions into fcc site fractions, and reorders the
 * composition sets against a reference. Last it steps the temperature
 * from 500 to 1800 K, first computing globally, then locally, and checks
 * the global results against independent values for Cu-Ni.
 *   cuni_from_c <log folder> <database file>
 */
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "api/vn_kz.h"

enum { kRezWords = 1000000, kRova3Words = 1000000 };

/* Independent values for Cu-Ni at x(NI) = 0.5, 101325 Pa: GM at 1000 K and
 * at 500 K, and the top of the FCC_A1 miscibility gap. */
static const double kGm1000 = -48456.858;
static const double kGm500 = -17651.99;
static const double kGapTop = 631.0;
static const double kGmTolerance = 0.1;

/* The workspaces: zero, and alive as long as the engine is used. */
static int64_t rez[kRezWords];
static int64_t rova3[kRova3Words];

static int failed(const char* step) {
  int64_t code = 0;
  char name[7] = {0};
  char message[81] = {0};
  if (!kz_sg3err(&code, name, 6, message, 80)) return 0;
  printf("%s failed: %lld %s %s\n", step, (long long)code, name, message);
  return 1;
}

/* The number of phases (composition sets) with an amount, the names
 * written into `names`. */
static int stable_phases(char* names, size_t size) {
  int64_t count = 0;
  int stable = 0;
  names[0] = '\0';
  kz_gnp(&count, rez, rova3);
  for (int64_t k = 1; k <= count; ++k) {
    double amount = 0.0;
    kz_get1("NP", k, -1, &amount, rez, rova3);
    if (amount <= 1e-10) continue;
    char name[30];
    kz_gpn(k, name, sizeof name - 1, rez, rova3);
    name[sizeof name - 1] = '\0';
    size_t used = strlen(names);
    snprintf(names + used, size - used, " %s", name);
    ++stable;
  }
  return stable;
}

/* T from 500 to 1800 K at x(NI) = 0.5, first locally (kz_ce), each step
 * from the one before and the first from the one-phase FCC_A1 of 1000 K,
 * then globally (kz_ceg). Globally the FCC_A1 splits into two sets below
 * the top of the miscibility gap; the local steps stay on the one-phase
 * branch there, and their GM is never below the global one. */
static int temperature_loops(int64_t ni) {
  enum { kSteps = 14 };
  int64_t number = 0;
  int64_t count = 0;
  double local[kSteps];
  double global[kSteps];
  char names[200];
  /* The driving force above left its own conditions and statuses. */
  kz_remac(rez, rova3);
  kz_gnp(&count, rez, rova3);
  for (int64_t k = 1; k <= count; ++k) kz_csp(k, "ENTERED", 0.0, rez, rova3);
  kz_setc("T", -1, -1, 1000.0, &number, rez, rova3);
  kz_setc("P", -1, -1, 101325.0, &number, rez, rova3);
  kz_setc("N", -1, -1, 1.0, &number, rez, rova3);
  kz_setc("X", -1, ni, 0.5, &number, rez, rova3);
  kz_ce("", 0, 0, 0.0, rez, rova3);
  if (failed("start of the loops")) return 0;
  for (int k = 0; k < kSteps; ++k) {
    const double t = 500.0 + 100.0 * k;
    kz_setc("T", -1, -1, t, &number, rez, rova3);
    kz_ce("", 0, 0, 0.0, rez, rova3);
    kz_get1("GM", -1, -1, &local[k], rez, rova3);
    if (failed("local step")) return 0;
    stable_phases(names, sizeof names);
    printf("local  %4.0f K: GM %.2f%s\n", t, local[k], names);
  }
  for (int k = 0; k < kSteps; ++k) {
    const double t = 500.0 + 100.0 * k;
    kz_setc("T", -1, -1, t, &number, rez, rova3);
    kz_ceg(rez, rova3);
    kz_get1("GM", -1, -1, &global[k], rez, rova3);
    if (failed("global step")) return 0;
    const int stable = stable_phases(names, sizeof names);
    if (failed("global phases")) return 0;
    printf("global %4.0f K: GM %.2f%s\n", t, global[k], names);
    if (t < kGapTop && (stable != 2 || strstr(names, " FCC_A1#2") == NULL)) return 0;
    if (t > kGapTop && t <= 1000.0 && (stable != 1 || strstr(names, " FCC_A1") == NULL)) return 0;
    if (local[k] < global[k] - kGmTolerance) return 0;
  }
  if (fabs(global[0] - kGm500) > kGmTolerance) return 0;
  printf("global T loop checked\n");
  /* In the gap the local branch lies above the stable state. */
  if (!(local[0] > global[0] + 1.0)) return 0;
  printf("local T loop never below the global one, above it in the gap\n");
  return 1;
}

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  char user[600];
  snprintf(user, sizeof user, "USER %s", argv[2]);

  kz_ini3("", argv[1], kRezWords, kRova3Words, rez, rova3);
  if (failed("start")) return 1;
  kz_opdb(user, rez, rova3);
  if (failed("open")) return 1;
  kz_defel("CU", rez, rova3);
  kz_defel("NI", rez, rova3);
  if (failed("elements")) return 1;
  kz_gdat(rez, rova3);
  if (failed("read")) return 1;

  int64_t count = 0;
  char components[25 * 10];
  kz_gcom(&count, components, rez, rova3);
  if (failed("components")) return 1;
  printf("components:");
  for (int64_t k = 0; k < count; ++k) printf(" %.25s", components + 25 * k);
  printf("\n");

  kz_gnp(&count, rez, rova3);
  printf("phases:");
  for (int64_t k = 1; k <= count; ++k) {
    char name[30];
    kz_gpn(k, name, sizeof name - 1, rez, rova3);
    name[sizeof name - 1] = '\0';
    printf(" %s", name);
  }
  printf("\n");
  if (failed("phases")) return 1;

  /* An unknown component is an error the program sees and clears. */
  int64_t index = 0;
  int64_t code = 0;
  kz_gsci(&index, "ZN", rez, rova3);
  if (index != -1 || !kz_sg2err(&code) || code != 7000) return 1;
  kz_reserr();

  /* T=1000 K, P=101325 Pa, one mole, half of it nickel. */
  int64_t ni = 0;
  int64_t number = 0;
  kz_gsci(&ni, "NI", rez, rova3);
  kz_setc("T", -1, -1, 1000.0, &number, rez, rova3);
  kz_setc("P", -1, -1, 101325.0, &number, rez, rova3);
  kz_setc("N", -1, -1, 1.0, &number, rez, rova3);
  kz_setc("X", -1, ni, 0.5, &number, rez, rova3);
  if (failed("conditions")) return 1;
  kz_ce("", 0, 0, 0.0, rez, rova3);
  if (failed("calculation")) return 1;
  double gm = 0.0;
  kz_get1("GM", -1, -1, &gm, rez, rova3);
  if (failed("GM")) return 1;
  printf("GM: %.3f\n", gm);
  kz_gnp(&count, rez, rova3);
  printf("amounts:");
  for (int64_t k = 1; k <= count; ++k) {
    char name[30];
    double amount = 0.0;
    kz_gpn(k, name, sizeof name - 1, rez, rova3);
    name[sizeof name - 1] = '\0';
    kz_get1("NP", k, -1, &amount, rez, rova3);
    printf(" %s %.4f", name, amount);
  }
  printf("\n");
  if (failed("amounts")) return 1;
  /* The independent value of GM for this state. */
  if (fabs(gm - kGm1000) > kGmTolerance) return 1;
  printf("GM checked\n");

  /* Two segments, each with its own conditions and result. */
  double segment_gm[2] = {0.0, 0.0};
  const char* segments[2] = {"LOW", "HIGH"};
  const double temperatures[2] = {1000.0, 1700.0};
  for (int s = 0; s < 2; ++s) {
    kz_nseg(segments[s], rez, rova3);
    kz_setc("T", -1, -1, temperatures[s], &number, rez, rova3);
    kz_setc("P", -1, -1, 101325.0, &number, rez, rova3);
    kz_setc("N", -1, -1, 1.0, &number, rez, rova3);
    kz_setc("X", -1, ni, 0.5, &number, rez, rova3);
    kz_ce("", 0, 0, 0.0, rez, rova3);
    kz_get1("GM", -1, -1, &segment_gm[s], rez, rova3);
    if (failed(segments[s])) return 1;
  }
  double again = 0.0;
  /* Back to LOW: computed again, on its own conditions. */
  kz_sseg("LOW", rez, rova3);
  kz_ce("", 0, 0, 0.0, rez, rova3);
  kz_get1("GM", -1, -1, &again, rez, rova3);
  if (failed("segment LOW again")) return 1;
  if (fabs(again - segment_gm[0]) > 1e-6 || fabs(again - gm) > 0.05 || segment_gm[1] >= segment_gm[0]) {
    printf("segments differ: %.3f %.3f %.3f\n", segment_gm[0], segment_gm[1], again);
    return 1;
  }
  printf("segments: LOW %.3f HIGH %.3f\n", segment_gm[0], segment_gm[1]);

  /* Driving force of the liquid in an fcc matrix of half nickel. */
  int64_t fcc = 0;
  int64_t liquid = 0;
  kz_gpi(&fcc, "FCC_A1", rez, rova3);
  kz_gpi(&liquid, "LIQUID", rez, rova3);
  kz_gnp(&count, rez, rova3);
  double matrix_x[2] = {0.5, 0.5};
  double liquid_x[2] = {0.0, 0.0};
  double t = 1000.0;
  double force = 0.0;
  kz_gdf(fcc, liquid, count, 2, matrix_x, liquid_x, &t, &force, rez, rova3);
  if (failed("driving force")) return 1;
  if (!(force < 0.0) || fabs(liquid_x[0] + liquid_x[1] - 1.0) > 1e-9) {
    printf("driving force %g at %g %g\n", force, liquid_x[0], liquid_x[1]);
    return 1;
  }
  printf("liquid driving force negative\n");

  /* Site fractions of fcc (CU,NI)1(VA)1 for x(NI) = 0.7. */
  int64_t nc = 0, ny = 0, ncon = 0;
  int64_t map[64];
  double composition[64];
  kz_gphp(fcc, &nc, &ny, &ncon, map, composition, rez, rova3);
  if (failed("composition matrix")) return 1;
  double x[2] = {0.3, 0.7};
  double y[8] = {0.0};
  kz_x2y(fcc, nc, ny, ncon, map, composition, x, y, rez, rova3);
  if (failed("site fractions")) return 1;
  if (ncon != 3 || fabs(y[0] - 0.3) > 1e-12 || fabs(y[1] - 0.7) > 1e-12 ||
      fabs(y[2] - 1.0) > 1e-12) {
    printf("site fractions %g %g %g of %lld\n", y[0], y[1], y[2], (long long)ncon);
    return 1;
  }
  printf("site fractions: %.2f %.2f %.2f\n", y[0], y[1], y[2]);

  /* Composition sets ordered against a reference of the caller's own. */
  static int64_t order[5000];
  double reference[2] = {0.5, 0.5};
  kz_roinit(5000, order, rez, rova3);
  kz_setrx("FCC_A1", reference, order, rez, rova3);
  kz_order(order, rez, rova3);
  if (failed("reordering")) return 1;
  kz_get1("NP", fcc, -1, &again, rez, rova3);
  if (failed("result after reordering")) return 1;
  printf("fcc amount after reordering: %.4f\n", again);
  return temperature_loops(ni) ? 0 : 1;
}
