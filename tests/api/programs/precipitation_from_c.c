/* A host driving the precipitation module through its C header: the
 * order of calls it enforces, a set-up allocated, the sticky error and
 * its text read back. Compiled as C. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "api/vn_ft.h"

static void show_error(const char* when) {
  char message[81];
  int64_t code = 0;
  ftcerr(message, &code, 80);
  message[80] = '\0';
  printf("%s: %lld %s\n", when, (long long)code, message);
}

int main(void) {
  double volume = 7.5e-6;
  if (ftsmvol(&volume) != 1) return 1;
  show_error("before start-up");
  ftrerr();
  if (ftinit() != 0) return 2;
  int64_t nprec = 2, nel = 3;
  int64_t classes[2] = {1, 2};
  if (ftsuda(&nprec, classes, &nel) != 0) return 3;
  int64_t three = 3;
  const char* phases = "A B C";
  if (ftspre(&three, phases, (int64_t)strlen(phases)) != 5) return 4;
  /* A setter that works still returns the pending code. */
  if (ftsmvol(&volume) != 5) return 5;
  show_error("wrong count");
  ftrerr();
  int64_t key = 18;
  double value = 0.02;
  if (ftsnup(&key, &value) != 0) return 6;
  int64_t kind = 0, flag = -1;
  double d = 1e-5, asp = 1.0, rho = 1e12, vm = 1e-5, x7 = 0.0, sites = 0.0;
  ftcns(&kind, &flag, &d, &asp, &rho, &vm, &x7, &sites);
  printf("bulk sites per m3: %.7e\n", sites);
  printf("precipitation host checked\n");
  return 0;
}
