// The interpolation scheme's look-ups and file, each refusing the request:
// they are not part of this build yet. The refusal is an error the
// caller can read and a status of 1, never a silent success.
#include <string>
#include <string_view>

#include "ips/ips.hpp"
#include "support/support.hpp"

namespace vn {
namespace {

// The routine's name goes into the message: the error state keeps six
// characters of a routine name, too few to tell these routines apart.
void refuse(std::string_view routine, i64& err) {
  std::string message(routine);
  message += " NOT IMPLEMENTED YET";
  st2err(1000, "IPS", message);
  err = 1;
}

}  // namespace

void get_value(Ws, Ws, i64, i64, const double*, double*, i64& err, i64&) {
  refuse("GET_VALUE", err);
}

void get_n_values(Ws, Ws, i64, i64, i64, i64, i64, const double*, double*, i64& err, i64&) {
  refuse("GET_N_VALUES", err);
}

void get_n_values_ext(Ws, Ws, const i64*, i64, i64, const double*, double*, i64& err, i64*) {
  refuse("GET_N_VALUES_EXT", err);
}

void read_ips_data_from_file(Ws, Ws, std::string_view, double, i64& err) {
  refuse("READ_IPS_DATA_FROM_FILE", err);
}

void write_ips_data_to_file(Ws, Ws, std::string_view, i64& err) {
  refuse("WRITE_IPS_DATA_TO_FILE", err);
}

}  // namespace vn
