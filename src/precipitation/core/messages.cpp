// The module's message buffer: information and warning messages posted to
// the host as events and kept, 60 characters each, for the host to fetch,
// and the line of timed messages.
#include <algorithm>
#include <string>

#include "precipitation/core/results.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/text.hpp"

namespace vn {

namespace {

constexpr i64 kInformationEvent = 1000;
constexpr i64 kWarningEvent = 1001;
constexpr std::size_t kReportLine = 256;

// An emptied slot: a NUL character followed by blanks.
std::string empty_slot() {
  std::string slot(kMessageWidth, ' ');
  slot[0] = '\0';
  return slot;
}

// Posts the text to the host and keeps it. The text handed in is a copy:
// callers pass literals and their own buffers, which stay as they were.
void post(std::string_view text, i64 event) {
  const std::string trimmed(trim_controls(text));
  tksmes.count += 1;
  cfpmsg(&event, trimmed.c_str(), static_cast<i64>(trimmed.size()));
  if (tksmes.count > kMessageSlots) tksmes.count = kMessageSlots;
  std::string slot = trimmed.substr(0, kMessageWidth);
  if (slot.size() < kMessageWidth) slot.push_back('\0');
  tksmes.slots[static_cast<std::size_t>(std::max<i64>(tksmes.count, 1) - 1)] =
      fixed_width(slot, kMessageWidth);
}

}  // namespace

TksmesBlock::TksmesBlock() { slots.fill(std::string(kMessageWidth, ' ')); }

TksmesBlock tksmes;

void smessc(std::string_view text) { post(text, kInformationEvent); }

void swarnmes(std::string_view text) { post(text, kWarningEvent); }

void clmessc() {
  tksmes.count = 0;
  tksmes.slots.fill(empty_slot());
}

void rmessc(std::array<std::string, kMessageSlots>& messages, i64& count) {
  if (tksmes.count <= 0) {
    count = 0;
    return;
  }
  messages = tksmes.slots;
  count = tksmes.count;
}

i64 islocked() { return tksmes.busy; }
void aqlock() { tksmes.busy = kTrue; }
void rellock() { tksmes.busy = kFalse; }

void report2file(std::string_view text, double seconds) {
  // The seconds in a field of 10 (1PE10.3).
  const std::string line =
      fixed_width(concat({trim_blanks(text), fmt_e(seconds, 10, 3, 1), " secs"}), kReportLine);
  smessc(line);
}

}  // namespace vn
