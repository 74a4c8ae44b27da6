// Derivatives by atom number of the Gibbs energy of a spherical cluster,
// G(m) = (4 pi)^(1/3) sigma (3 m Omega)^(2/3) + m Omega dGv, by the
// fourth-order central difference with a step of two atoms.
#pragma once

namespace vn {

// dG/dn at n atoms of volume omega, with the driving force per volume dgv
// and the interfacial energy sigma.
double dgdn(double n, double omega, double dgv, double sigma);
// d2G/dn2: the same difference applied to dgdn.
double d2gdn2(double n, double omega, double dgv, double sigma);

}  // namespace vn
