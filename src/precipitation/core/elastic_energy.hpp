// Elastic energies of a precipitate in its matrix: the coherent strain
// energy of a spheroidal inclusion and elastic moduli from the bulk
// modulus.
#pragma once

namespace vn {

// Coherent strain energy per volume of a spheroid (Eshelby's inclusion).
// matrix: shear modulus, Poisson's ratio, molar volume; precipitate: the
// same and the aspect ratio. A Poisson's ratio of 0.5 or 1.0 is refused
// with a console line and 0.
double gstrcoh(const double* matrix, const double* precipitate);

// Young's and shear modulus from the bulk modulus and Poisson's ratio.
void cshear(double bulk, double poisson, double& shear, double& young);

}  // namespace vn
