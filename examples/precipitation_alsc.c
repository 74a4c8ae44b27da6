/* Al3Sc precipitating in aluminium: an isothermal run at 673.15 K of
 * Al-0.2 at.% Sc, from the bundled database ALSCZR, through the
 * precipitation module's C header.
 *
 *   vn_precipitation_alsc [end time in s, default 1e7]
 *
 * Writes, in the working folder, the run's result file TKDATA.NUV, the
 * table alsc_precipitation.tab (time, number density, mean radius, volume
 * fraction and the matrix's Sc over the stored records) and the EXP plot
 * files alsc_radius.exp, alsc_density.exp and alsc_fraction.exp, which
 * DIRI draws (alsc_plots.vnm). It ends with the end state and the Sc
 * balance: the Sc of matrix and particles against the alloy's. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "api/vn_cf.h"
#include "api/vn_ft.h"

#define ROWS 10000 /* rows per column of an EXP table */

static const double kT = 673.15;   /* K */
static const double kXsc = 0.002;  /* mole fraction of Sc in the alloy */
/* The same molar volume for matrix and precipitate, so that the volume
 * fraction is the precipitate's share of the atoms (Al 1.00e-5, Al3Sc
 * 1.04e-5 m3/mol of atoms). */
static const double kVm = 1.0e-5;   /* m3/mol */
static const double kSigma = 0.1;   /* J/m2, the coherent Al/Al3Sc interface */

static int64_t len(const char* s) { return (int64_t)strlen(s); }

/* Ends the program with the module's pending error. */
static int fail(const char* step) {
  char message[81];
  int64_t code = 0;
  ftcerr(message, &code, 80);
  message[80] = '\0';
  fprintf(stderr, "%s failed: %lld %s\n", step, (long long)code, message);
  return 1;
}

static int set_up(double end) {
  const char* db = "ALSCZR";
  const char* with_va = "AL SC VA";
  const char* elements = "AL SC";
  const char* al3sc = "AL3SC";
  const char* fcc = "FCC_A1";
  int64_t one = 1, two = 2, three = 3, bulk = 0, nucleation = 1;
  int64_t classes[1] = {1};
  double x[2] = {1.0 - kXsc, kXsc};
  double vm = kVm, sigma = kSigma, t = kT;
  /* The library's start-up reads the database directory of $VNPATH/data. */
  if (cfvni0() != 0) return fail("cfvni0");
  if (ftinit() != 0) return fail("ftinit");
  if (ftspd(db, with_va, &three, len(db), len(with_va)) != 0) return fail("ftspd");
  if (ftsuda(&one, classes, &two) != 0) return fail("ftsuda");
  if (ftsdef() != 0) return fail("ftsdef");
  if (ftsele(elements, &two, len(elements)) != 0) return fail("ftsele");
  if (ftspre(&one, al3sc, len(al3sc)) != 0) return fail("ftspre");
  if (ftsmat(fcc, len(fcc)) != 0) return fail("ftsmat");
  if (ftscom(elements, x, &two, len(elements)) != 0) return fail("ftscom");
  if (ftsdpc("AL", 2) != 0) return fail("ftsdpc");
  if (ftsmvol(&vm) != 0) return fail("ftsmvol");
  if (ftspvol(&vm, al3sc, &bulk, len(al3sc)) != 0) return fail("ftspvol");
  if (ftsfse(&sigma, al3sc, &bulk, len(al3sc)) != 0) return fail("ftsfse");
  if (ftsnuc(&nucleation, al3sc, &bulk, len(al3sc)) != 0) return fail("ftsnuc");
  if (ftstem(&t) != 0) return fail("ftstem");
  if (ftseti(&end) != 0) return fail("ftseti");
  return 0;
}

/* An EXP file of one series against time: rows 2 .. n + 1 of columns 1
 * (time) and `column`, which also chooses the axes. */
static void write_exp(const char* name, const char* title, int64_t column, const double* times,
                      const double* values, int64_t n, double* table) {
  int64_t mode = 0, unit = 71, rows = n + 1, xcol = 1, ny = 1;
  int64_t ycols[1] = {column};
  memset(table, 0, sizeof(double) * (size_t)column * ROWS);
  for (int64_t k = 0; k < n; ++k) {
    table[k + 1] = times[k];
    table[(column - 1) * ROWS + k + 1] = values[k];
  }
  expmat1(&mode, &unit, name, title, &rows, &xcol, ycols, &ny, table, len(name), len(title));
}

int main(int argc, char** argv) {
  double end = argc > 1 ? strtod(argv[1], NULL) : 1e7;
  if (set_up(end) != 0) return 1;
  if (ftssim() != 0) return fail("ftssim");

  const char* al3sc = "AL3SC";
  int64_t bulk = 0, n = 0, records = 0;
  if (ftgnts2(al3sc, &bulk, &n, len(al3sc)) != 0 || n <= 0) return fail("ftgnts2");
  if (ftgnorts(&records) != 0 || records < n) return fail("ftgnorts");
  double* times = calloc((size_t)records, sizeof(double));
  double* density = calloc((size_t)records, sizeof(double));
  double* radius = calloc((size_t)records, sizeof(double));
  double* fraction = calloc((size_t)records, sizeof(double));
  double* particle_sc = calloc((size_t)records, sizeof(double));
  double* all_times = calloc((size_t)records, sizeof(double));
  double* matrix_sc = calloc((size_t)records, sizeof(double));
  double* table = calloc((size_t)6 * ROWS, sizeof(double));
  if (!times || !density || !radius || !fraction || !particle_sc || !all_times || !matrix_sc || !table)
    return 1;
  int64_t m = n;
  if (ftrtim2(al3sc, &bulk, times, &m, len(al3sc)) != 0) return fail("ftrtim2");
  if (ftrndp(al3sc, &bulk, density, NULL, len(al3sc)) != 0) return fail("ftrndp");
  if (ftrmpr(al3sc, &bulk, radius, &m, len(al3sc)) != 0) return fail("ftrmpr");
  if (ftrvfp(al3sc, &bulk, fraction, NULL, len(al3sc)) != 0) return fail("ftrvfp");
  if (ftrpcom(al3sc, &bulk, "SC", particle_sc, &m, len(al3sc), 2) != 0) return fail("ftrpcom");
  /* The matrix's composition has a value at every stored record. */
  if (ftgnorts(&records) != 0) return fail("ftgnorts");
  int64_t r = records;
  if (ftrtim(all_times, &r) != 0) return fail("ftrtim");
  ftrcom("SC", matrix_sc, NULL, 2);
  /* The count in is that of the run's steps; out, that of the records. */
  records = r;

  FILE* tab = fopen("alsc_precipitation.tab", "w");
  if (tab == NULL) return 1;
  fprintf(tab, "# Al3Sc in Al-0.2 at.%% Sc at %.2f K\n", kT);
  fprintf(tab, "# %14s %15s %15s %15s %15s\n", "time/s", "N/m-3", "r/m", "f_V", "x(FCC_A1,SC)");
  for (int64_t k = 0, j = 0; k < n; ++k) {
    while (j + 1 < records && all_times[j] < times[k]) ++j;
    fprintf(tab, "%16.6e %15.6e %15.6e %15.6e %15.6e\n", times[k], density[k], radius[k], fraction[k],
            matrix_sc[j]);
  }
  fclose(tab);
  write_exp("alsc_radius.exp", "AL3SC at 673.15 K", 2, times, radius, n, table);
  write_exp("alsc_density.exp", "AL3SC at 673.15 K", 6, times, density, n, table);
  write_exp("alsc_fraction.exp", "AL3SC at 673.15 K", 5, times, fraction, n, table);

  /* With one molar volume the volume fraction is the particles' share of
   * the atoms: the alloy's Sc is that of matrix and particles. */
  const double f = fraction[n - 1];
  const double xm = matrix_sc[records - 1];
  const double xp = particle_sc[n - 1];
  const double balance = (1.0 - f) * xm + f * xp - kXsc;
  printf("records: %lld, end time: %.6e s\n", (long long)records, all_times[records - 1]);
  printf("end number density: %.6e m-3\n", density[n - 1]);
  printf("end mean radius: %.6e m\n", radius[n - 1]);
  printf("end volume fraction: %.10e\n", f);
  printf("end matrix x(SC): %.10e, particle x(SC): %.10e\n", xm, xp);
  printf("Sc balance: %.3e\n", balance);
  free(times), free(density), free(radius), free(fraction), free(particle_sc);
  free(all_times), free(matrix_sc), free(table);
  return 0;
}
