/*
 * Copies settings between global blocks and a linked list of keyed records in the workspace.
 * Pushing reuses the record of a key or appends a new one, getting copies the values back, and
 * deleting unlinks the record and releases its words. All three find their record through
 * finddata, and the list may also hold keys of other modules, which stay untouched here.
 */
#include "zuvo/equilibrium/numerical_settings.hpp"

#include <string>

#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/record_chain.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/console_blocks.hpp"
#include "rez/data/data.hpp"
#include "zuvo/equilibrium/rova3_blocks.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/rova3_setup.hpp"

namespace vn {

namespace {

// Keys of this module, their value lengths and record sizes.
constexpr i64 kGridKey = 1;
constexpr i64 kIntervalKey = 2;
constexpr i64 kConsoleKey = 3;
constexpr i64 kBreakKey = 4;
constexpr i64 kStartKey = 5;
// Counts characters, three texts of 20, not words: the values of this record take only 9 words.
constexpr i64 kBreakLength = 60;
constexpr i64 kBreakText = 20;
constexpr i64 kBreakWords = 3;  // words per packed text

// Used both to take and to release a record, so the two sizes agree. With three leading words, the
// break record has 3 + 9 = 12 words, the console record 5 and the others 4.
i64 record_size(i64 key) {
  if (key == kBreakKey) return stw::kValues + 3 * kBreakWords;
  if (key == kConsoleKey) return 5;
  return 4;
}

// The record of the key with the expected value length, creating it when
// absent; 0 when a record of that key has another length or no space.
i64 writable_record(i64 key, i64 length, Ws w) {
  i64 loc = 0;
  if (finddata(loc, key, w)) return w[loc + stw::kLength] == length ? loc : 0;
  i64 rec = 0;
  wtake(rec, record_size(key), w);
  if (error_pending()) return 0;
  // finddata left loc at the last record, or at the head word of an empty list, so this one store
  // appends in both cases. It comes after the error test, so a failed wtake leaves the list
  // unchanged.
  w[loc] = rec;
  w[rec] = 0;
  w[rec + stw::kKey] = key;
  w[rec + stw::kLength] = length;
  return rec;
}

// The record of the key when it holds the expected length, else 0.
i64 readable_record(i64 key, i64 length, Ws w) {
  i64 loc = 0;
  if (!finddata(loc, key, w)) return 0;
  return w[loc + stw::kLength] == length ? loc : 0;
}

void remove_key(i64 key, Ws w) {
  i64 loc = 0;
  if (!finddata(loc, key, w)) return;
  // The walk starts at the head word, so the first record is unlinked like any other. It ends
  // because finddata has just met loc on this chain.
  i64 before = r3h::kSettings;
  while (w[before] != loc) before = w[before];
  w[before] = w[loc];
  wrels(loc, record_size(key), w);
}

void push_one(i64 key, i64 value, Ws w) {
  const i64 rec = writable_record(key, 1, w);
  if (rec != 0) w[rec + stw::kValues] = value;
}

// Without a matching record the value keeps what it held before.
void get_one(i64 key, i64& value, Ws w) {
  const i64 rec = readable_record(key, 1, w);
  if (rec != 0) value = w[rec + stw::kValues];
}

std::string* break_texts(i64 k) {
  if (k == 0) return &qbreak.text1;
  if (k == 1) return &qbreak.text2;
  return &qbreak.text3;
}

}  // namespace

i64 data_record_words(i64 rec, Ws w) {
  const i64 key = w[rec + stw::kKey];
  // The length word cannot give the size for these keys, since the break record holds 60 there but
  // has 12 words.
  if (key >= kGridKey && key <= kStartKey) return record_size(key);
  const i64 n = w[rec + stw::kLength];
  // A length that is negative or larger than the workspace gives -1 instead of a size.
  return n < 0 || n > w[freelist::kWorkspaceSize] ? -1 : stw::kValues + n;
}

bool finddata(i64& loc, i64 key, Ws w) {
  loc = r3h::kSettings;
  for (const i64 rec : chain(w, w[r3h::kSettings])) {
    loc = rec;
    if (w[rec + stw::kKey] == key) return true;
  }
  return false;
}

void pushroptim1(Ws w) { push_one(kGridKey, roptim1.grid_points, w); }
void pushiesize(Ws w) { push_one(kIntervalKey, iedens.interval, w); }
void pushintsti(Ws w) { push_one(kStartKey, intsti.start_values, w); }

void pushqbpp(Ws w) {
  const i64 rec = writable_record(kConsoleKey, 2, w);
  if (rec == 0) return;
  w[rec + stw::kValues] = qbpp.present_phase;
  w[rec + stw::kValues + 1] = qbpp.present_set;
}

void pushqbreak(Ws w) {
  const i64 rec = writable_record(kBreakKey, kBreakLength, w);
  if (rec == 0) return;
  for (i64 k = 0; k < 3; ++k) {
    std::string text = *break_texts(k);
    // Pads or cuts a copy to exactly 20 characters, leaving the global text as it is.
    text.resize(kBreakText, ' ');
    // The words are cleared first, so that no old content remains where the text does not fill
    // them. Text k starts 3k words into the values.
    for (i64 j = 0; j < kBreakWords; ++j) w[rec + stw::kValues + k * kBreakWords + j] = 0;
    storc(kBreakText, w.at(rec + stw::kValues + k * kBreakWords), text);
  }
}

void getroptim1(Ws w) { get_one(kGridKey, roptim1.grid_points, w); }
void getiesize(Ws w) { get_one(kIntervalKey, iedens.interval, w); }
void getintsti(Ws w) { get_one(kStartKey, intsti.start_values, w); }

void getqbpp(Ws w) {
  const i64 rec = readable_record(kConsoleKey, 2, w);
  if (rec == 0) return;
  qbpp.present_phase = w[rec + stw::kValues];
  qbpp.present_set = w[rec + stw::kValues + 1];
}

void getqbreak(Ws w) {
  const i64 rec = readable_record(kBreakKey, kBreakLength, w);
  if (rec == 0) return;
  for (i64 k = 0; k < 3; ++k) {
    *break_texts(k) = loadc(kBreakText, w.at(rec + stw::kValues + k * kBreakWords));
  }
}

void delroptim1(Ws w) { remove_key(kGridKey, w); }
void deliesize(Ws w) { remove_key(kIntervalKey, w); }
void delqbpp(Ws w) { remove_key(kConsoleKey, w); }
void delqbreak(Ws w) { remove_key(kBreakKey, w); }
void delintsti(Ws w) { remove_key(kStartKey, w); }

void pushsettings(Ws w) {
  pushroptim1(w);
  pushiesize(w);
  pushqbpp(w);
  pushqbreak(w);
  pushintsti(w);
}

void getsettings(Ws w) {
  getroptim1(w);
  getiesize(w);
  getqbpp(w);
  getqbreak(w);
  getintsti(w);
}

// Each removal searches the list anew, so a key that is absent is simply passed over.
void delsettings(Ws w) {
  delintsti(w);
  delqbreak(w);
  delqbpp(w);
  deliesize(w);
  delroptim1(w);
}

}  // namespace vn
