/* A C program on the engine's C interface: starts it on its own arrays,
 * reads the Cu-Ni system from a user database, prints the components and
 * phases, sets conditions by name, computes the equilibrium, prints its
 * molar Gibbs energy and the phase amounts, and checks the error state
 * after each step.
 *   cuni_from_c <log folder> <database file>
 */
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "api/vn_kz.h"

enum { kRezWords = 1000000, kRova3Words = 1000000 };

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
  if (fabs(gm - -48456.865) > 0.05) return 1;
  printf("GM checked\n");
  return 0;
}
