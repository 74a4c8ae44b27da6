#include "diffusion/kinetic_variable_names.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "database/database.hpp"
#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/text.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {

constexpr i64 kNoSuchVariable = 1661;

constexpr std::array<KineticKind, 21> kKinds = {{
    {kinkind::kDc, "DC", true, false},     {kinkind::kLogDc, "LOGDC", true, false},
    {kinkind::kDt, "DT", false, true},     {kinkind::kLogDt, "LOGDT", false, true},
    {kinkind::kM, "M", false, true},       {kinkind::kLogM, "LOGM", false, true},
    {kinkind::kDi, "DI", true, false},     {kinkind::kLogDi, "LOGDI", true, false},
    {kinkind::kLb, "LB", true, false},     {kinkind::kTf, "TF", true, false},
    {kinkind::kMq, "MQ", false, true},     {kinkind::kMf, "MF", false, true},
    {kinkind::kDq, "DQ", false, true},     {kinkind::kDf, "DF", false, true},
    {kinkind::kQc, "QC", true, false},     {kinkind::kQt, "QT", false, true},
    {kinkind::kQi, "QI", true, false},     {kinkind::kFc, "FC", true, false},
    {kinkind::kFt, "FT", false, true},     {kinkind::kFi, "FI", true, false},
    {kinkind::kXr, "XR", false, false},
}};

void parsing_error(const char* routine) { st2err(kNoSuchVariable, routine, "PARSING ERROR"); }

}  // namespace

const KineticKind* kinetic_kind(i64 code) {
  for (const KineticKind& k : kKinds) {
    if (k.code == code) return &k;
  }
  return nullptr;
}

void dprsdi(std::string_view, i64&, i64*, Ws, Ws) { parsing_error("DPRSDI"); }
void dprscd(std::string_view, i64&, i64*, Ws, Ws) { parsing_error("DPRSCD"); }
void dprsmq(std::string_view, i64&, i64*, Ws, Ws) { parsing_error("DPRSMQ"); }
void dprsxr(std::string_view, i64&, i64*, Ws, Ws) { parsing_error("DPRSXR"); }
void dprsqc(std::string_view, i64&, i64*, Ws, Ws) { parsing_error("DPRSQC"); }

void prsvar(std::string_view line, i64&, i64, std::string&, i64*, Ws, Ws, i64) {
  st2err(kNoSuchVariable, "PRSVAR", concat({"ERROR WHILE PARSING: ", line}));
}
void varprs(std::string_view, i64, i64*, Ws, Ws) {
  st2err(kNoSuchVariable, "VARPRS", "NO SUCH PARSING OPTION");
}
void phaprs(std::string_view, i64& iph, i64& ics, Ws, i64& match) {
  iph = 0;
  ics = 1;
  match = 0;
  st2err(kNoSuchVariable, "PHAPRS", "PARSING ERROR");
}
void speprs(std::string_view, i64& isp, i64& isub, Ws) {
  isp = 0;
  isub = -1;
  st2err(kNoSuchVariable, "SPEPRS", "PARSING ERROR");
}

std::string kinetic_variable_name(i64, Ws) { return {}; }

void qexfnd(std::string_view, i64&, i64&, i64*, Ws, Ws) {
  if (error_pending()) return;
  st2err(kNoSuchVariable, "QEXFND", "NO SUCH EXTERNAL VARIABLE");
}

void qexvaw(std::string&, i64&, i64, const i64*, Ws, Ws) {
  st2err(kNoSuchVariable, "QEXVAW", "NO SUCH EXTERNAL VARIABLE");
}

}  // namespace vn
