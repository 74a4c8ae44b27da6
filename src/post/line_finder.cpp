#include "post/line_finder.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "plot/plot.hpp"
#include "post/axis_values.hpp"
#include "post/curve_extraction.hpp"
#include "post/outside_services.hpp"
#include "post/post_monitor.hpp"
#include "post/post_records.hpp"
#include "rez/data/data.hpp"
#include "support/engine_workspaces.hpp"
#include "support/support.hpp"
#include "zuvo/console/calculation_kind.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

FpcmnBlock fpcmn;

namespace {

constexpr double kNothingFound = 1e35;
constexpr std::size_t kMostNames = 20;
constexpr std::size_t kNameChars = 24;
constexpr std::string_view kBlockStart = "$ BLOCK #";
constexpr i64 kLineFinderBusy = 1066;
constexpr i64 kLineFinderDisabled = 4711;
constexpr std::size_t kHostAnswerChars = 64;

std::string right_trimmed(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}
bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

double value_at(const double* m, i64 rows, i64 row, i64 j) { return m[(j - 1) * rows + row - 1]; }

// The store block and line of a block text, read from its tenth
// character on; false when the text has none.
bool block_and_line(std::string_view text, i64& block, i64& line) {
  if (!text.starts_with(kBlockStart)) return false;
  KeepPendingError keep;
  i64 pos = 10;
  getint(text, pos, block);
  if (!error_pending()) getint(text, pos, line);
  const bool read = !error_pending();
  reserr();
  return read;
}

std::string block_tag(i64 block, i64 line) {
  return concat({"(", std::to_string(block), " ,", std::to_string(line), " )"});
}

// A slot text cleaned of its heading, marks and markers.
std::string cleaned(std::string text) {
  if (const std::size_t at = text.find("FOR:"); at != std::string::npos)
    std::fill(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(std::min(text.size(), at + 5)), ' ');
  std::replace(text.begin(), text.end(), '@', ' ');
  std::replace(text.begin(), text.end(), '$', ' ');
  for (std::string_view marker : {" E ", " F0"})
    for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at))
      text.replace(at, 3, "   ");
  i64 length = static_cast<i64>(text.size());
  cpsstr(text, length);
  text.resize(static_cast<std::size_t>(std::max<i64>(length, 0)));
  return text;
}

// The names of a text (at most 20 of 24 characters each), sorted.
std::vector<std::string> names_of(std::string_view text) {
  std::vector<std::string> names;
  std::size_t at = 0;
  while (names.size() < kMostNames) {
    at = text.find_first_not_of(' ', at);
    if (at == std::string_view::npos) break;
    std::size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    names.emplace_back(text.substr(at, std::min(end - at, kNameChars)));
    at = end;
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string before_hash(const std::string& name) {
  const std::size_t hash = name.find('#');
  return hash == std::string::npos ? name : name.substr(0, hash);
}
std::string through_hash(const std::string& name) {
  const std::size_t hash = name.find('#');
  return hash == std::string::npos ? std::string() : name.substr(0, hash + 1);
}

// The phase argument of an X column name: between "(" and the first ","
// or ")" after it, when that holds two characters or more.
std::string phase_argument(std::string_view name) {
  const std::size_t open = name.find('(');
  if (open == std::string_view::npos) return {};
  const std::size_t end = name.find_first_of(",)", open + 1);
  if (end == std::string_view::npos) return {};
  const std::string_view inside = name.substr(open + 1, end - open - 1);
  return inside.size() >= 2 ? std::string(inside) : std::string();
}

// Two texts compared over the first `length` characters, blank padded.
bool same_over(std::string_view a, std::string_view b, std::size_t length) {
  return fixed_width(a.substr(0, std::min(a.size(), length)), length) ==
         fixed_width(b.substr(0, std::min(b.size(), length)), length);
}

// The answer composed from the listed texts; `composed` false when fewer
// than two slots hold a line.
std::string compose(std::array<std::string, 4>& texts, i64 f, i64 iso, const std::string* x_names,
                    Ws rez, bool& composed) {
  std::vector<std::size_t> listed;
  for (std::size_t s = 0; s < 4; ++s) {
    if (blank(texts[s])) continue;
    texts[s] = cleaned(texts[s]);
    if (!blank(texts[s])) listed.push_back(s);
  }
  const std::size_t k = listed.size();
  composed = k >= 2;
  if (!composed) return {};
  const auto text_of = [&](std::size_t i) { return right_trimmed(texts[listed[i]]); };
  if (f < 2 && k == 2 && text_of(0) == text_of(1)) return {};
  if (f < 2 && k == 3 && text_of(0) == text_of(1) && text_of(1) == text_of(2)) return {};
  std::vector<std::vector<std::string>> names;
  for (std::size_t i = 0; i < k; ++i) names.push_back(names_of(texts[listed[i]]));
  if (iso == 0) {
    std::vector<std::string> distinct;
    for (const auto& list : names) {
      if (list.size() < 2) continue;
      for (const std::string& n : list)
        if (distinct.size() < kMostNames && std::find(distinct.begin(), distinct.end(), n) == distinct.end())
          distinct.push_back(n);
    }
    bool shared_set = false;
    for (std::size_t a = 0; a < distinct.size() && !shared_set; ++a) {
      const std::string head = through_hash(distinct[a]);
      if (head.empty()) continue;
      for (std::size_t b = a + 1; b < distinct.size(); ++b)
        if (through_hash(distinct[b]) == head) {
          shared_set = true;
          break;
        }
    }
    if (distinct.size() > 2 && shared_set && f < 2) return {};
  }
  std::string answer;
  const bool by_phase = f >= 2 && iso == 0;
  for (const std::string& name : names[0]) {
    std::size_t count = 1;
    bool matched = false;
    for (std::size_t i = 1; i < k && !matched; ++i) {
      for (const std::string& other : names[i]) {
        const bool equal = by_phase ? before_hash(other) == before_hash(name) : other == name;
        if (!equal) continue;
        if (f >= 2) {
          matched = true;
          break;
        }
        ++count;
      }
    }
    if (f >= 2) {
      if (matched) return text_of(0);
      continue;
    }
    if (count == k) answer = concat({answer, name, "+"});
  }
  if (!answer.empty() && answer.back() == '+') answer.pop_back();
  if (answer.empty() || answer.find('+') != std::string::npos) return answer;
  // One common name: a stoichiometric phase of that name gets the phase
  // argument of a neighbouring line's X column.
  i64 found = 0;
  for (i64 ph = 0, guard = 0; guard < 100000; ++guard) {
    if (guard == 0) ffph(ph, rez);
    else fnph(ph, rez);
    if (error_pending() || ph <= 0 || ph == kMissingInt) break;
    std::string phase_name(kNameChars, ' ');
    gsphb(phase_name, ph, rez);
    if (error_pending()) break;
    if (same_over(phase_name, answer, answer.size())) {
      found = ph;
      break;
    }
  }
  reserr();
  if (found == 0) return {};
  if (diffusion_data_services::dcipis(found, rez)) {
    const std::string p1 = phase_argument(x_names[0]), p2 = phase_argument(x_names[1]);
    if (!same_over(p1, answer, answer.size())) answer = concat({answer, "+", p1});
    else if (!same_over(p2, answer, answer.size())) answer = concat({answer, "+", p2});
  }
  return answer;
}

}  // namespace

bool ispiar(double x, double y, double x_min, double x_max, double y_min, double y_max, i64 n,
            const double* xs, i64 x_row, i64 x_rows, const double* ys, i64 y_row, i64 y_rows) {
  if (n < 2 || x_row > x_rows || y_row > y_rows || xs == nullptr || ys == nullptr) return false;
  const double u = (x_max - x_min) / 75.0, v = (y_max - y_min) / 75.0;
  const auto near = [&](i64 j) {
    return std::fabs(value_at(xs, x_rows, x_row, j) - x) <= u && std::fabs(value_at(ys, y_rows, y_row, j) - y) <= v;
  };
  if (near(1)) return true;
  for (i64 i = 2; i <= n; ++i) {
    const double x1 = value_at(xs, x_rows, x_row, i - 1), y1 = value_at(ys, y_rows, y_row, i - 1);
    const double x2 = value_at(xs, x_rows, x_row, i), y2 = value_at(ys, y_rows, y_row, i);
    const bool long_enough = std::fabs(x2 - x1) > u / 2.0 || std::fabs(y2 - y1) > v / 2.0;
    const bool overlap = x + u >= std::min(x1, x2) && x - u <= std::max(x1, x2) &&
                         y + v >= std::min(y1, y2) && y - v <= std::max(y1, y2);
    if (long_enough && overlap && x1 != x2 && y1 != y2) {
      const double on_line_y = y1 + (x - x1) * (y2 - y1) / (x2 - x1);
      const double on_line_x = x1 + (y - y1) * (x2 - x1) / (y2 - y1);
      if (std::fabs(y - on_line_y) <= v || std::fabs(x - on_line_x) <= u) return true;
    } else if (near(i)) {
      return true;
    }
  }
  return false;
}

void p3sdtp(const NearestLines& nearest, const std::string* x_names, std::string& answer, Ws rova3,
            Ws rez) {
  std::array<std::string, 4> texts;
  for (std::size_t s = 0; s < 4; ++s) texts[s] = nearest.text[s];
  const i64 iso = ip3iso(rova3);
  std::string tag;
  i64 block = 0, line = 0;
  if (iso > 0) {
    std::size_t best = 4;
    double smallest = 0.0;
    for (std::size_t s = 0; s < 4; ++s) {
      const double range = std::fabs(s == 0 || s == 2 ? pltcom.y_range : pltcom.x_range);
      const double relative = range > 0.0 ? nearest.distance[s] / range : nearest.distance[s];
      if (best == 4 || relative < smallest) {
        best = s;
        smallest = relative;
      }
    }
    if (best < 4 && smallest < 0.05 && block_and_line(texts[best], block, line)) tag = block_tag(block, line);
  } else {
    bool first = true;
    for (std::size_t s = 0; s < 4; ++s) {
      i64 b = 0, r = 0;
      if (!block_and_line(texts[s], b, r)) continue;
      if (first) {
        block = b;
        line = r;
        tag = block_tag(b, r);
        first = false;
      } else if (b != block || r != line) {
        tag.clear();
        break;
      }
    }
  }
  i64 f = 0;
  for (std::size_t s = 0; s < 4; ++s) {
    if (nearest.distance[s] >= kNothingFound) texts[s].assign(texts[s].size(), ' ');
    if (texts[s].starts_with("FOR")) ++f;
  }
  if (f >= 2)
    for (std::string& t : texts)
      if (t.starts_with("$")) t.assign(t.size(), ' ');
  bool composed = false;
  std::string result = compose(texts, f, iso, x_names, rez, composed);
  const std::size_t width = answer.size();
  if (composed) {
    if (right_trimmed(result).size() < 2) result.clear();
    copy_to_width(answer, result);
  }
  const std::string now = right_trimmed(answer);
  if (now.size() < 2) {
    if (iso > 0) copy_to_width(answer, tag);
  } else if (!tag.empty()) {
    copy_to_width(answer, concat({now, " ", tag}));
  }
  answer.resize(width, ' ');
}

void p3glin(double x, double y) {
  KeepPendingError keep;
  copy_to_width(fpcmn.text, "function disabled");
  if (p3dtl.flag == kLineFinderDisabled) return;
  if (cmninc.state >= 1) {
    copy_to_width(fpcmn.text, "");
    return;
  }
  Ws post = pstwrk();
  Ws rova3 = p3pwrk();
  if (!post || !rova3) return;
  Ws rez(rova3.at(kRezFirstWord));
  Ws store = vokstp();
  const i64 xa = post[psth::kXAxis], ya = post[psth::kYAxis];
  if (xa <= 0 || ya <= 0 || post[psth::kPlotRecord] <= 0) {
    copy_to_width(fpcmn.text, "");
    return;
  }
  if (post[xa + paw::kType] >= 1 || post[ya + paw::kType] >= 1) {
    copy_to_width(fpcmn.text, "unable to detect with logarithmic axis");
    return;
  }
  cmninc.state = kLineFinderBusy;
  copy_to_width(fpcmn.text, "");
  if (itzzc.curves_ready == 0) {
    ExtractionCall scan;
    scan.mode = 0;
    lp3tva(rova3, rez, store, post, kCurvePoints, xyzcmn.x, xyzcmn.y, xyzcmn.z, scan);
    reserr();
    itzzc.curves_ready = 1;
  }
  const i64 labels = post[psth::kCurveLabels];
  const i64 option = labels > 0 ? post[labels + pclw::kOption] : 0;
  if (labels > 0) post[labels + pclw::kOption] = 0;
  std::string answer(kHostAnswerChars, ' ');
  ExtractionCall find;
  find.mode = 4;
  find.x_ref = x;
  find.y_ref = y;
  find.answer = &answer;
  lp3tva(rova3, rez, store, post, kCurvePoints, xyzcmn.x, xyzcmn.y, xyzcmn.z, find);
  reserr();
  if (labels > 0) post[labels + pclw::kOption] = option;
  // "+" between the names; the blanks inside the block tag stay.
  const std::size_t length = right_trimmed(answer).size();
  lremcc(answer, static_cast<i64>(answer.size()));
  for (std::size_t k = 1; k + 1 < length; ++k) {
    if (answer[k] != ' ') continue;
    const char next = answer[k + 1];
    if (next != '(' && next != ',' && next != ')') answer[k] = '+';
  }
  const std::size_t last = answer.find_last_not_of(' ');
  if (last != std::string::npos && answer[last] == '+') answer[last] = ' ';
  copy_to_width(fpcmn.text, answer);
  cmninc.state = 0;
}

void find_line_command(std::string& line, i64& pos, Ws post, Ws rova3, Ws store, Ws rez) {
  const i64 p = post[psth::kPlotRecord];
  const i64 xa = post[psth::kXAxis], ya = post[psth::kYAxis];
  if (p <= 0 || xa <= 0 || ya <= 0 || post[p + plw::kFindLine] != 1) return;
  if (post[xa + paw::kType] > 0 || post[ya + paw::kType] > 0) {
    st2err(1234, "LPOSTP", "unable to detect with logarithmic axis");
    return;
  }
  PostMonitorState& st = post_monitor_state();
  if (st.find_x == 0.0 && st.find_y == 0.0) {
    const double x0 = loadr(xa + paw::kCalcMin, post), x1 = loadr(xa + paw::kCalcMax, post);
    const double y0 = loadr(ya + paw::kCalcMin, post), y1 = loadr(ya + paw::kCalcMax, post);
    st.find_x = x0 + 0.5 * (x1 - x0);
    st.find_y = y0 + 0.5 * (y1 - y0);
  }
  double x = st.find_x, y = st.find_y;
  gparrd("X coordinate", line, pos, x, st.find_x, filhlp);
  if (error_pending()) return;
  gparrd("Y coordinate", line, pos, y, st.find_y, filhlp);
  if (error_pending()) return;
  st.find_x = x;
  st.find_y = y;
  if (itzzc.curves_ready == 0) {
    ExtractionCall scan;
    scan.mode = 0;
    lp3tva(rova3, rez, store, post, kCurvePoints, xyzcmn.x, xyzcmn.y, xyzcmn.z, scan);
    if (error_pending()) return;
    itzzc.curves_ready = 1;
  }
  copy_to_width(fpcmn.text, "");
  ExtractionCall find;
  find.mode = 4;
  find.x_ref = x;
  find.y_ref = y;
  find.answer = &fpcmn.text;
  lp3tva(rova3, rez, store, post, kCurvePoints, xyzcmn.x, xyzcmn.y, xyzcmn.z, find);
  if (blank(fpcmn.text)) return;
  lremcc(fpcmn.text, static_cast<i64>(fpcmn.text.size()));
  logtofileandfirelogevent(output_unit(),
                           list_directed({concat({" found line :", right_trimmed(fpcmn.text)})}));
}

}  // namespace vn
