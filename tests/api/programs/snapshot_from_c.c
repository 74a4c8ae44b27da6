/* A C host that keeps a set-up as a snapshot: it computes Pb-Sn at 450 K,
 * takes a snapshot, computes at 700 K, puts the snapshot back and reads
 * the temperature condition again; then it builds a snapshot of its own
 * with the allocation routines, sets it and deletes both.
 *   snapshot_from_c <log folder> <database file>
 */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "api/vn_cf.h"

static int64_t len(const char* s) { return (int64_t)strlen(s); }

static int failed(const char* step) {
  int64_t code = 0;
  char message[200];
  cferr(&code, message, (int64_t)sizeof message);
  if (code == 0) return 0;
  printf("%s failed: %lld %s\n", step, (long long)code, message);
  return 1;
}

static int count_conditions(void) {
  int64_t count = 0;
  cfnconds(&count);
  return (int)count;
}

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  int64_t logging = -1;
  if (cfvni3(argv[1], " ", &logging, len(argv[1]), 1) != 0) return 1;
  char request[600];
  snprintf(request, sizeof request, "USER %s", argv[2]);
  if (cfopda(request, len(request)) != 0 || cfsele("PB SN", 5) != 0 || cfgdat() != 0) return 1;
  double t = 450.0, p = 101325.0, n = 1.0, x = 0.3;
  cfscnd("T", &t, 1);
  cfscnd("P", &p, 1);
  cfscnd("N", &n, 1);
  cfscnd("X(SN)", &x, 5);
  if (cfce() != 0) return failed("compute");

  rova3_state* kept = NULL;
  cf_get_rova3_state(&kept);
  if (failed("take") || kept == NULL) return 1;
  t = 700.0;
  cfscnd("T", &t, 1);
  if (cfce() != 0) return failed("compute at 700 K");
  cf_set_rova3_state(&kept);
  if (failed("put back")) return 1;
  double value = 0.0;
  cfgetv("T", &value, 1);
  printf("T after putting back: %.2f\n", value);

  rova3_state* own = NULL;
  cf_allocate_rova3_state(&own);
  cf_allocate_rova3_condition(&own, "T=500", 5);
  cf_allocate_rova3_condition(&own, "P=101325", 8);
  cf_set_rova3_state(&own);
  if (failed("own snapshot")) return 1;
  printf("conditions: %d\n", count_conditions());
  int64_t fractions = 2;
  cf_allocate_rova3_phase(&own, &fractions);
  own->phases->site_fractions[1] = 1.0;
  cf_allocate_rova3_potential(&own);
  cf_allocate_rova3_component(&own);
  if (own->conditions == NULL || strcmp(own->conditions->text, "P=101325") != 0 ||
      own->phases->site_fraction_count != 2 || own->potentials == NULL || own->components == NULL) {
    printf("records not as allocated\n");
    return 1;
  }
  cf_delete_rova3_state(&own);
  cf_delete_rova3_state(&kept);
  cf_delete_rova3_state(&kept);
  printf("snapshots %s\n", own == NULL && kept == NULL ? "deleted" : "kept");
  return 0;
}
