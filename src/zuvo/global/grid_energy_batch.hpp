// The energies of a phase grid's points formed again in one batch after a
// change of T or P. When the energies are refreshed point by point, every
// point's numbers are kept, from the record of its values-only calculation
// or as the phase's term table formed them (the configurational part, the
// product of site fractions of each parameter term and the powers of each
// series' variable: what does not change with T and P). A later refresh calculates
// one point through the engine, which gives every function's value at the
// new T and P, and forms the others from their numbers and those values,
// in the engine's order of operations: the same energies to the last bit,
// at about one multiply-add per parameter and point. The numbers are kept
// number after number (all points' first number, then their second, ...)
// so that the sums run over the points.
#pragma once

#include <cstddef>
#include <vector>

#include "rez/gibbs/summation_record.hpp"
#include "zuvo/global/grid_records.hpp"

namespace vn::grid {

struct GridEnergyBatch {
  SummationRecord shape;         // what every point's record shares
  std::size_t stride = 0;        // the record's numbers per point
  std::vector<double> numbers;   // number i of point p at i * points + p - 1
  std::vector<double> atoms;     // per point, moles of atoms per formula unit; 0: no numbers
  std::vector<double> fractions;  // the site fractions the numbers belong to
  i64 points = 0;
  double rt_engine = 0.0;  // RT as the engine and the grid read it while the points are made
  double rt = 0.0;
  bool usable = false;
};

// Frees the grid's batch: its points are made anew.
void forget_energy_batch(phasegrid_t& pg);
// Empties the grid's batch before every point's energy is computed anew.
void start_energy_batch(phasegrid_t& pg, Ws g);
// Keeps point p's numbers from `record`, the engine's record of its
// calculation; atoms := moles of atoms per formula unit, energy := G per
// mole of atoms over RT as computed. The batch is given up when the record
// is unusable, its shape differs from the other points' or its replay
// does not give the energy to the last bit.
void keep_point_numbers(phasegrid_t& pg, i64 p, const SummationRecord& record, double atoms,
                        double energy, Ws g);
// Keeps point p's numbers as the phase's term table formed them (the
// table of the record the batch's shape was kept from, whose replay gave
// the point's energy); atoms as above.
void keep_formed_numbers(phasegrid_t& pg, i64 p, const double* numbers, double atoms);
// Whether every valid point's energy can be formed from the batch: it was
// made for these points as they are now.
bool energies_refresh_in_batch(const phasegrid_t& pg);
// The energy of point p from its numbers and the function values of
// `values` (a record of the same shape made at the current T and P).
double batch_energy(const GridEnergyBatch& batch, const SummationRecord& values, i64 p,
                    double rt_engine, double rt, Ws g);
// batch_energy of every valid point after `first` (whose energy is made
// apart), written to the grid's energies with the point's marks cleared;
// a point whose magnetic addition fails keeps its energy and marks. The
// engine's result arrays are left as the last such point's batch_energy
// leaves them.
void batch_energies(phasegrid_t& pg, const SummationRecord& values, i64 first, double rt_engine,
                    double rt, Ws g);
// The energies of the points after `first` whose numbers were formed by
// the table and kept at this T and P (`values` the record of the first
// point's calculation here), as replaying each point's numbers in turn
// makes them: with every valid point formed (`all_formed`) batch_energies,
// whose result arrays are left as that last replay leaves them, and a
// point whose replay fails keeps no numbers; otherwise each kept point's
// batch_energy in turn, a failed replay cleared and its point left as it
// was.
void formed_energies(phasegrid_t& pg, const SummationRecord& values, i64 first, bool all_formed,
                     double rt_engine, double rt, Ws g);

}  // namespace vn::grid
