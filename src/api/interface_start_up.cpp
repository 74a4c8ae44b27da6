#include "api/interface_start_up.hpp"

#include <array>

#include "api/interface_state.hpp"
#include "api/start_up.hpp"
#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {

constexpr double kInterfaceVersion = 25.0;
constexpr i64 kErrorNameWidth = 6;
constexpr i64 kErrorMessageWidth = 72;

// Option names and the words of sgteio they address.
struct UnitOption {
  const char* name;
  i64 word;
};
constexpr std::array<UnitOption, 6> kUnitOptions = {{{"INPUT", 1},
                                                     {"OUTPUT", 2},
                                                     {"ERROR", 3},
                                                     {"LIST", 5},
                                                     {"LANGUAGE", 4},
                                                     {"DEBUG", 7}}};

// The sgteio word of the option, 0 when none matches (error written).
i64 unit_word(std::string_view option, std::string_view routine) {
  std::array<std::string, kUnitOptions.size()> table;
  for (std::size_t k = 0; k < table.size(); ++k) table[k] = fixed_width(kUnitOptions[k].name, 8);
  i64 last = 0;
  const i64 k = ncomp2(option, table.data(), static_cast<i64>(table.size()), last);
  if (k < 1) {
    st1err(1100, routine, "No such option!");
    return 0;
  }
  return kUnitOptions[static_cast<std::size_t>(k - 1)].word;
}

// Writes an error left by a step once and clears it; the first one seen is
// kept to be set again at the end.
struct FirstError {
  i64 code = 0;
  std::string name;
  std::string message;
  void take() {
    i64 c = 0;
    if (!sg1err(c)) return;
    if (code == 0) {
      code = c;
      name = fel2.name;
      message = std::string(trim_blanks(fel2.message));
    }
    reserr();
  }
  // Set again silently: it has been written already.
  void restore() const {
    if (code == 0) return;
    st2err(code, name, message);
    fel3.written = 1;
  }
};

// The text up to its last non-blank character, cut to one less than the
// buffer, then a NUL and blanks; an empty text gives a blank before the NUL.
void version_text(std::string& buffer, std::string_view text) {
  if (buffer.empty()) return;
  std::string value(trim_blanks(text));
  if (value.empty()) value.assign(1, ' ');
  if (value.size() > buffer.size() - 1) value.resize(buffer.size() - 1);
  std::string out = fixed_width(value, buffer.size());
  if (value.size() < out.size()) out[value.size()] = '\0';
  buffer = out;
}

}  // namespace

void kzini3(std::string_view installation_folder, std::string_view log_folder, i64 nwg, i64 nwp,
            Ws rez, Ws rova3) {
  kz_started() = {};
  xagain.initialised = kFalse;
  rez507.initialised = kFalse;
  const i64 minimisation_mode = roptim2.mode;
  const bool keep_switches = rova3 && nwp >= 7;
  const i64 switches = keep_switches ? rova3[7] : 0;
  const Ws support1 = iwsc();
  const Ws support2 = iwsx();
  const Ws ruride = iwsp();
  const Ws diffusion = vokpar();
  const Ws post = pstwrk();
  if (!support1 || !support2 || !ruride || !diffusion || !post || !rez || !rova3) {
    st1err(1006, "KZINI3", "NO SPACE AVAILABLE ");
    return;
  }
  vninitall(log_folder, installation_folder, true, support1, kSupport1Words, diffusion,
            kDiffusionWords, rova3, nwp, rez, nwg, post, kDiriWords, ruride, kRurideWords, kz1(),
            kKz1Words, support2, kSupport2Words);
  roptim2.mode = minimisation_mode;
  if (keep_switches) rova3[7] = switches;
  // The REZ workspace is initialised before the ROVA-3 one; a later
  // failure leaves it formatted for a light start-up to keep.
  if (is_true(rez507.initialised)) kz_started().rez = rez.data();
  // The phase table named the phases of the system just discarded.
  kz2().count = 0;
  if (error_pending()) return;
  clear_interface_conditions(kKzEquilibria);
  kz_started().rova3 = rova3.data();
}

void kzini(i64 nwg, i64 nwp, Ws rez, Ws rova3) {
  const std::string blank(512, ' ');
  kzini3(blank, blank, nwg, nwp, rez, rova3);
}

void kzini0(i64 nwg, i64 nwp, Ws rez, Ws rova3) {
  // An initialised REZ workspace is kept as it is, so the caller's array
  // holds one only when it is the array that was initialised.
  const bool rez_kept = is_true(rez507.initialised);
  const KzStartedWorkspaces before = kz_started();
  kz_started() = {};
  FirstError first;
  reserr();
  sioini();
  first.take();
  gsini(nwg, rez);
  const bool rez_formatted =
      !error_pending() && is_true(rez507.initialised) && (!rez_kept || before.rez == rez.data());
  // A REZ workspace formatted anew holds no phases the table could name.
  if (!rez_kept) kz2().count = 0;
  first.take();
  qinit(nwp, rova3);
  const bool rova3_formatted = !error_pending();
  first.take();
  winit(kKz1Words, kKz1ReservedWords, kz1());
  first.take();
  i64 seconds = 0;
  syscpu(-1, seconds);
  first.take();
  clear_interface_conditions(kKzEquilibria);
  if (rez_formatted) kz_started().rez = rez.data();
  if (rova3_formatted) kz_started().rova3 = rova3.data();
  first.restore();
}

void kzend() { java_prepare_exit(); }

void kzsio(std::string_view option, i64 unit) {
  const i64 word = unit_word(option, "KZSIO");
  if (word > 0) sgteio[word] = unit;
}

void kzgio(std::string_view option, i64& unit) {
  const i64 word = unit_word(option, "KZGIO");
  if (word > 0) unit = sgteio[word];
}

i64 kzg1err(i64& code) { return logical_word(sg1err(code)); }

i64 kzg2err(i64& code) { return logical_word(sg2err(code)); }

i64 kzg3err(i64& code, std::string& name, std::string& message) {
  std::string full_name(kErrorNameWidth, ' ');
  std::string full_message(kErrorMessageWidth, ' ');
  const bool set = sg3err(code, full_name, full_message);
  copy_to_width(name, full_name);
  copy_to_width(message, full_message);
  return logical_word(set);
}

void kzrserr() { reserr(); }

void bruerr(std::string_view message) { st1err(9999, "BRUERR", message); }

void kzgver(std::string& version, std::string& build_date, std::string& system,
            std::string& build_number, std::string& compiler) {
  std::string text(32, ' ');
  i64 pos = 0;
  qrealw(0, kInterfaceVersion, 2, text, pos);
  version_text(version, text);
  std::string date(32, ' ');
  lnkdat(date);
  version_text(build_date, date);
  std::string os(32, ' ');
  osname(os);
  version_text(system, os);
  std::string revision(32, ' ');
  svnver(revision);
  version_text(build_number, revision);
  std::string compiler_text(72, ' ');
  cmpver(compiler_text);
  version_text(compiler, compiler_text);
}

}  // namespace vn
