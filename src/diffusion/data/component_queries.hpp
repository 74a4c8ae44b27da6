// Diffusion components, zero-volume species and elements, element and
// species names, constituent numbering as the diffusion data address it,
// phase-structure tests, the charge balance of site fractions, and the
// component lists of a phase record.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "database/outside_services.hpp"
#include "support/types.hpp"

namespace vn {

// Declared with the database's services: dffc, dfnc, dczvcm, dczvsp,
// gsspax, knrd, knrq, igspid, dccph, dcicxp.

// Number of diffusion components: the REZ elements and the vacancy, selected
// or not (with diffusion data; the REZ elements alone without).
i64 idnc(Ws iw);
// Zero-volume flag of a species.
bool dczvsy(i64 isp, Ws iw);

// Element name into name (blanked first) / element index of a name; true
// when an error was set.
bool dcmb(std::string& name, i64 iel, Ws iw);
bool dcmb2(std::string& name, i64 iel, Ws iw);
bool dcma(std::string_view name, i64& iel, Ws iw);
bool dcma2(std::string_view name, i64& iel, Ws iw);
// The species named as element iel; 0 and " NO SPECIES WITH THIS NAME"
// (routine "IDSIOC") when none.
i64 idsioc(i64 iel, Ws iw);
// The element of a one-element species of factor 1, else -13.
void gtcmsp(i64 isp, i64& iel, Ws iw);
// The vacancy: the diffusion data's vacancy species or a name beginning
// "VA".
bool dcisva(i64 isp, Ws rez);
bool dcieia(i64 x, const i64* list, i64 n);


// Phase structure.
bool dcipis(i64 iph, Ws iw);
std::vector<i64> dclssp(i64 iph, Ws iw);
bool only1v(i64 iph, i64 isp, Ws iw);
i64 idcnns(i64 iph, Ws iw);
std::vector<i64> dcfcs1(i64 iph, Ws iw);

// Charge balance of the site fractions y (constituent order); fix[c] = 1
// marks given fractions. dcdsf2 with the vacancy on every sublattice:
// "error 1 in dcdsf2" on the error unit and as error 1000 (routine
// "DCDSF2"), y untouched.
void dcdsf1(i64 iph, double* y, const i64* fix, Ws iw);
void dcdsf2(i64 iph, double* y, const i64* fix, Ws iw);

// Element lists of a phase record of the diffusion workspace.
struct PhaseComponents {
  std::vector<i64> independent;
  std::vector<i64> substitutional;
  std::vector<i64> dependent;
};
void crlcmp(i64 lap, PhaseComponents& lists, Ws rez, Ws iw);

}  // namespace vn
