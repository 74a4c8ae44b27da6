/* A C host that maps the Pb-Sn phase diagram through the host interface and
 * reads the diagram as its header publishes it: the records that cfgpds
 * hands back, walked through the structs of vn_diagram.h, and the EXP file
 * that cfnmef writes. The eutectic is checked against an independent
 * assessment's reference: liquid 0.73733, BCT_A5 0.97552 and FCC_A1
 * 0.26321 in mole fraction of Sn at 454.562 K.
 *   diagram_from_c <log folder> <database file> <EXP file>
 */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "api/vn_cf.h"

static int64_t len(const char* s) { return (int64_t)strlen(s); }

static int check(const char* step, int64_t result) {
  if (result == 0) return 0;
  char message[200];
  int64_t code = 0;
  memset(message, ' ', sizeof message);
  cferr(&code, message, (int64_t)sizeof message - 1);
  message[sizeof message - 1] = '\0';
  printf("%s failed: %lld %s\n", step, (long long)result, message);
  return 1;
}

static int near(double a, double b, double tolerance) { return fabs(a - b) <= tolerance; }

/* The corners of the invariant curves: distinct X values and their T. */
struct corners {
  double x[20];
  double t[20];
  int n;
};

static void add_corner(struct corners* c, double x, double t) {
  for (int k = 0; k < c->n; ++k)
    if (near(c->x[k], x, 1e-9) && near(c->t[k], t, 1e-9)) return;
  if (c->n < 20) {
    c->x[c->n] = x;
    c->t[c->n] = t;
    ++c->n;
  }
}

static int compare(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  int64_t logging = -1;
  if (check("start-up", cfvni3(argv[1], " ", &logging, len(argv[1]), 1))) return 1;

  /* Nothing is built yet: no EXP file. */
  int64_t empty = cfnmef(argv[3], len(argv[3]));
  printf("EXP file without a diagram: %lld\n", (long long)empty);
  cfrese();

  char request[600];
  snprintf(request, sizeof request, "USER %s", argv[2]);
  if (check("open", cfopda(request, len(request))) || check("select", cfsele("PB SN", 5)) ||
      check("retrieve", cfgdat())) {
    return 1;
  }
  double t = 500.0, p = 101325.0, n = 1.0, x = 0.1;
  if (check("T", cfscnd("T", &t, 1)) || check("P", cfscnd("P", &p, 1)) ||
      check("N", cfscnd("N", &n, 1)) || check("X", cfscnd("X(SN)", &x, 5)) ||
      check("compute", cfce())) {
    return 1;
  }
  /* The mapping axes are conditions: X(SN) and T. */
  int64_t axis = 1, linear = 0;
  double low = 0.0, high = 1.0, step = 0.01;
  if (check("axis 1", cfsavr(&axis, "X(SN)", &low, &high, &step, &linear, 5))) return 1;
  axis = 2;
  low = 300.0;
  high = 650.0;
  step = 5.0;
  if (check("axis 2", cfsavr(&axis, "T", &low, &high, &step, &linear, 1))) return 1;
  if (check("map", cfp3c("MAP", 3))) return 1;

  /* The diagram's axes: Sn in every phase against T. */
  int64_t diri = 1, x_axis = 1, y_axis = 2;
  if (check("diagram X", cfpsda(&diri, &x_axis, "X(*,SN)", 7)) ||
      check("diagram Y", cfpsda(&diri, &y_axis, "T", 1))) {
    return 1;
  }
  int64_t kind = 1, curves = 0, labels = 0, information = 0, settings = 0;
  if (check("diagram data", cfgpds(&kind, &curves, &labels, &information, &settings))) return 1;

  struct corners eutectic;
  eutectic.n = 0;
  int count = 0, invariants = 0;
  for (const vn_plot_data* c = (const vn_plot_data*)(intptr_t)curves; c != NULL; c = c->next) {
    ++count;
    if ((c->invariant & 1) == 0) continue;
    ++invariants;
    for (int64_t i = 1; i <= vn_array_extent(c->x_values); ++i) {
      const double* px = (const double*)vn_array_at(c->x_values, i);
      const double* py = (const double*)vn_array_at(c->y_values, i);
      if (px != NULL && py != NULL) add_corner(&eutectic, *px, *py);
    }
  }
  const vn_calc_info* info = (const vn_calc_info*)(intptr_t)information;
  const vn_plot_settings_info* plot = (const vn_plot_settings_info*)(intptr_t)settings;
  printf("curves: %s, invariant curves: %s\n", count > 0 ? "some" : "none",
         invariants > 0 ? "some" : "none");
  printf("components: %lld, axis conditions: %lld, X axis type %lld\n",
         info != NULL ? (long long)info->ncomponents : -1LL,
         info != NULL ? (long long)info->naxis_conditions : -1LL,
         plot != NULL ? (long long)plot->x_axis_type : -1LL);

  double xs[20];
  for (int k = 0; k < eutectic.n; ++k) xs[k] = eutectic.x[k];
  qsort(xs, (size_t)eutectic.n, sizeof xs[0], compare);
  printf("eutectic:");
  for (int k = 0; k < eutectic.n; ++k) printf(" %.5f", xs[k]);
  printf(" at %.3f K\n", eutectic.n > 0 ? eutectic.t[0] : 0.0);
  const double reference[3] = {0.26321, 0.73733, 0.97552};
  int matched = eutectic.n == 3;
  for (int k = 0; matched && k < 3; ++k) {
    matched = near(xs[k], reference[k], 4e-5) && near(eutectic.t[k], 454.562, 1e-3);
  }
  if (!matched) {
    printf("eutectic does not match\n");
    return 1;
  }
  printf("eutectic checked\n");

  if (check("EXP file", cfnmef(argv[3], len(argv[3])))) return 1;
  char name[700];
  snprintf(name, sizeof name, "%s.exp", argv[3]);
  FILE* in = fopen(name, "r");
  if (in == NULL) {
    printf("no EXP file %s\n", name);
    return 1;
  }
  char line[512];
  int blocks = 0;
  while (fgets(line, sizeof line, in) != NULL)
    if (strncmp(line, "BLOCK", 5) == 0) ++blocks;
  fclose(in);
  printf("EXP file: %s\n", blocks > 0 ? "blocks written" : "no blocks");

  /* A region entered through the diffusion console's one-line entry. */
  int64_t attach = 0;
  const int64_t region = cfder("R1", " ", &attach, 2, 1);
  printf("region entered: %lld\n", (long long)region);
  printf("diagram host checked\n");
  return 0;
}
