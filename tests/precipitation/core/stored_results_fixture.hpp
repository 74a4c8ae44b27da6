// A result file of two stored images, records at 10, 20, 26 and then 40
// and 50 s, of one class with three geometric size classes (the first one
// holding t + 1 particles at time t, the others 1e20), in a system of known
// volume, for the readers that rebuild distributions and properties. Each
// record also carries its time in its critical radius (t 1e-10 m), its
// first size class's growth rate (t 1e-12 m/s) and its matrix content of
// the second element (t 1e-4).
#pragma once

#include <cmath>
#include <vector>

#include "precipitation/core/time_record_run_fixture.hpp"

namespace vn::testing {

class StoredResults : public TimeRecordRun {
 protected:
  static constexpr i64 kSizeClasses = 3;
  static constexpr double kR0 = 1e-9;
  static constexpr double kQ = 1.1;
  static constexpr double kMatrixVolume = 1e-5;  // m3/mol, one mole of system
  static constexpr double kParticleVolume = 1e-8;
  static constexpr double kMeanRadius = 1.05e-9;
  static double system_volume() { return kMatrixVolume + kParticleVolume; }
  // Bounds and radius of size class j (1 the largest).
  static double lower(i64 j) { return kR0 * std::pow(kQ, double(kSizeClasses - j)); }
  static double upper(i64 j) { return kR0 * std::pow(kQ, double(kSizeClasses - j + 1)); }
  static double radius(i64 j) { return std::sqrt(lower(j) * upper(j)); }
  // The particles of size class j in the record at time t.
  static double particles(i64 j, double t) { return j == 1 ? t + 1.0 : 1e20; }

  // scheme: condition word 75 of the stored set-up (1 the size grid).
  void store_two_images(i64 scheme = 1) {
    start_run(kSizeClasses);
    cond()[pcond::kSizeClassMode] = scheme;
    tkaddw(3, rova3(), rez(), pw);
    ASSERT_EQ(fel1.code, 0) << trim_blanks(fel2.message);
    cond()[pcond::kCompaction] = 0;
    cond()[pcond::kSystemSize] = 1.0;
    cond()[pcond::kTolerance] = 1e-12;
    start()[ptime::kMatrixVolume] = kMatrixVolume;
    lpl()[pstate::kVolume] = kParticleVolume;
    lpl()[pstate::kMeanRadius] = kMeanRadius;
    lpl()[pstate::kParticles] = 2e20;
    klass()[pclass::kVolumeFactor] = 4.0 * M_PI / 3.0;
    class_record = lpl()[pstate::kClass];
    for (const double t : {10.0, 20.0, 26.0}) add_marked_record(t);
    tksave(1, root, newest, rova3(), rez(), pw);
    ASSERT_EQ(fel1.code, 0) << trim_blanks(fel2.message);
    for (const double t : {40.0, 50.0}) add_marked_record(t);
    tksave(1, root, newest, rova3(), rez(), pw);
    ASSERT_EQ(fel1.code, 0) << trim_blanks(fel2.message);
  }

  void add_marked_record(double t) {
    add_record(t);
    const StateView s(pw, newest);
    s[pstate::kCriticalRadius] = t * 1e-10;
    SizeClassView(pw, s[pstate::kFirstSizeClass])[psize::kRate] = t * 1e-12;
    TimeView(pw, s[pstate::kTimeRecord])[nth(ptime::kMatrixComposition, 2)] = t * 1e-4;
  }

  i64 class_record = 0;
};

}  // namespace vn::testing
