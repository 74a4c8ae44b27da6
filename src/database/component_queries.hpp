// Diffusion components, zero-volume species and elements, element and
// species names, constituent numbering as the diffusion data address it,
// phase-structure tests and the charge balance of site fractions, over the
// REZ workspace and the diffusion data a retrieval adds to it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "database/diffusion_data.hpp"
#include "support/types.hpp"

namespace vn {

// Word `word` of the diffusion-data record (REZ header word 35), 0 when
// the workspace has none.
i64 diffusion_data_word(i64 word, Ws iw);
// Species isp counts as zero-volume in phase iph.
bool dczvsp(i64 isp, i64 iph, Ws iw);
// Element iel is flagged zero-volume.
bool dczvcm(i64 iel, Ws iw);
// First and next diffusion component (REZ elements in element order, the
// vacancy included, the electron left out); NONE after the last.
i64 dffc(Ws iw);
i64 dfnc(i64 iel, Ws iw);
// Species index from an exact name, suspended species passed over:
// "BLANK NAME", 1113 "NO SPECIES NAMED \"name\"" (routine "GSSPAX").
void gsspax(std::string_view name, i64& isp, Ws iw);
// Position of the species on sublattice isub counted over sublattices
// 1..isub, vacancies not counted; 0 when absent.
i64 igspid(i64 iph, i64 ics, i64 isp, i64 isub, Ws iw);
// Position among the constituents, vacancies not counted; isub 0: the
// species must occur once ("SAME SPECIE ON SEVERAL SUBLATTICES"), else its
// occurrence there; the vacancy or an absent species: "NO SUCH SPECIE"
// (routine "KNRD", silent); NONE on failure.
i64 knrd(i64 iph, i64 isp, i64 isub, Ws iw);
// Position of the first occurrence among all constituents, less 1 when a
// vacancy's last occurrence lies before the species' last; absent: "NO
// SUCH SPECIE" (routine "KNRQ", written at once) and NONE.
i64 knrq(i64 iph, i64 isp, Ws iw);
// A charged constituent in a sublattice of several constituents.
bool dccph(i64 iph, Ws iw);
// Key of the last phase look-up (knrq sets it); a changed REZ workspace
// clears it with the constitution cache's key.
struct DpstBlock {
  i64 phase_key = 0;
};
extern DpstBlock dpst;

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

}  // namespace vn
