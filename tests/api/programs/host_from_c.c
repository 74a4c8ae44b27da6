/* A C program driving the engine as a graphical host does, through the
 * host interface's plain C linkage: every argument by address, one hidden
 * length per text after the others. It starts the engine, lists the
 * directory's databases, opens a user's TDB file, selects and retrieves
 * Pb-Sn, lists the phases and components, sets conditions, computes the
 * equilibrium through a command line and reads the liquid's status.
 *   host_from_c <log folder> <database file>
 */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "api/vn_cf.h"

static int64_t len(const char* s) { return (int64_t)strlen(s); }

static int check(const char* step, int64_t result) {
  if (result == 0) return 0;
  printf("%s failed: %lld\n", step, (long long)result);
  return 1;
}

/* Prints the entries of a list of form (a), each up to its NUL. */
static void print_list(const char* title, const char* list, int64_t count, int64_t width) {
  printf("%s:", title);
  for (int64_t k = 0; k < count; ++k) printf(" %.*s", (int)width, list + k * width);
  printf("\n");
}

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  int64_t logging = -1;
  if (check("start-up", cfvni3(argv[1], " ", &logging, len(argv[1]), 1))) return 1;

  char names[25 * 20];
  int64_t count = 0;
  if (check("databases", cflida(names, &count, 9))) return 1;
  print_list("databases", names, count - 1, 9);

  char request[600];
  snprintf(request, sizeof request, "USER %s", argv[2]);
  if (check("open", cfopda(request, len(request)))) return 1;
  if (check("select", cfsele("PB SN", 5))) return 1;
  if (check("retrieve", cfgdat())) return 1;

  if (check("phases", cflssp(names, &count, 25))) return 1;
  print_list("phases", names, count, 25);
  if (check("components", cflisc(names, &count, 25))) return 1;
  print_list("components", names, count, 25);

  double t = 600.0, p = 101325.0, n = 1.0, x = 0.3;
  if (check("T", cfscnd("T", &t, 1)) || check("P", cfscnd("P", &p, 1)) ||
      check("N", cfscnd("N", &n, 1)) || check("X", cfscnd("X(SN)", &x, 5))) {
    return 1;
  }
  int64_t conditions = 0;
  if (check("conditions", cfnconds(&conditions))) return 1;
  printf("conditions: %lld\n", (long long)conditions);
  if (check("compute", cfp3c("COMPUTE_EQUILIBRIUM", 19))) return 1;

  char status[16];
  if (check("status", cfgpst("LIQUID", status, 6, 16))) return 1;
  printf("liquid: %s\n", status);
  printf("host interface checked\n");
  return 0;
}
