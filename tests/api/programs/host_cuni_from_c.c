/* The host road of a graphical host through the host interface's plain C
 * linkage: start, open a user's TDB file, select and retrieve Cu-Ni, set
 * the conditions, compute and read the molar Gibbs energy by name; every
 * step's error read back with cferr.
 *   host_cuni_from_c <log folder> <database file>
 */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "api/vn_cf.h"

/* The independent value of GM at 1000 K, x(NI) = 0.5. */
static const double kGm1000 = -48456.858;

static int64_t len(const char* s) { return (int64_t)strlen(s); }

static int check(const char* step, int64_t result) {
  int64_t code = 0;
  char message[120];
  if (result == 0 && cferr(&code, message, (int64_t)sizeof message) == 0) return 0;
  printf("%s failed: %lld %.*s\n", step, (long long)result, (int)sizeof message, message);
  return 1;
}

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  int64_t logging = -1;
  if (check("start-up", cfvni3(argv[1], " ", &logging, len(argv[1]), 1))) return 1;
  char request[600];
  snprintf(request, sizeof request, "USER %s", argv[2]);
  if (check("open", cfopda(request, len(request)))) return 1;
  if (check("select", cfsele("CU NI", 5))) return 1;
  if (check("retrieve", cfgdat())) return 1;
  double t = 1000.0, p = 101325.0, n = 1.0, x = 0.5;
  if (check("T", cfscnd("T", &t, 1)) || check("P", cfscnd("P", &p, 1)) ||
      check("N", cfscnd("N", &n, 1)) || check("X", cfscnd("X(NI)", &x, 5))) {
    return 1;
  }
  if (check("compute", cfce())) return 1;
  double gm = 0.0;
  if (check("GM", cfgetv("GM", &gm, 2))) return 1;
  printf("GM: %.3f\n", gm);
  if (fabs(gm - kGm1000) > 0.1) {
    printf("GM off the reference\n");
    return 1;
  }
  int64_t code = -1;
  char message[80];
  if (cferr(&code, message, (int64_t)sizeof message) != 0) return 1;
  printf("host road checked\n");
  return 0;
}
