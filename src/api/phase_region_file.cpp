/*
 * Converts a plot file of phase regions and their boundary lines into a plot file of closed
 * outlines, one or more for a phase. Converter::run reads phases, regions, lines and invariants,
 * chains each phase's lines end to end, and then closes the chains in three passes that go
 * progressively further. Outlines move from outlines_ to finished_ as they are closed. The output
 * is rewritten after the chaining and after each pass, so a pass that fails leaves the file of the
 * stage before it. The word workspace supplies record numbers and a space limit, while the
 * geometry lives in the vectors.
 */
#include "api/phase_region_file.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>

#include "api/host_conventions.hpp"
#include "support/support.hpp"

namespace vn {

namespace phase_regions {

namespace {

constexpr i64 kMaxPhases = 20;
constexpr i64 kMaxPoints = 1000;
constexpr std::size_t kNameLength = 24;
constexpr std::size_t kLineLength = 80;
// The record workspace: its header of 51 words (word 51 heads the
// invariants, so it must not be handed out as a record) and its records.
constexpr i64 kWorkspaceWords = 10'000;
constexpr i64 kHeaderWords = 49;  // words 3..51 behind the free-list words
constexpr i64 kRegionWords = 15;
constexpr i64 kLineWords = 25;
constexpr i64 kOutlineWords = 5;
constexpr i64 kInvariantWords = 10;
// Closing lines of the frame: above the highest y read, and the bottom.
constexpr double kAboveTop = 100.0;
constexpr double kBottom = -300.0;
constexpr double kSame = 1e-6;
// Compares components of unit vectors, not coordinates: two segments whose directions differ by no
// more than this count as one smooth line.
constexpr double kTurn = 1e-4;
constexpr const char* kRoutine = "CFPPRW";

// The first two phases own the first and second boundary line. A nonzero third entry marks a
// region of three or more phases, whose points are not stored. A line index of -1 means that the
// boundary has not been read.
struct Region {
  i64 record = 0;
  i64 phases[3] = {0, 0, 0};
  i64 lines[2] = {-1, -1};
  i64 line_count = 0;
  i64 points = 0;  // points read for its current line
};

// The limits start reversed so that the first point with x between 0 and 1 replaces both; points
// at 0.2 and 0.7 leave low = 0.2 and high = 0.7. The last point read supplies y.
struct Invariant {
  double low = 1.0;
  double high = 0.0;
  double y = 0.0;
};

bool near(double a, double b, double tolerance) { return std::abs(a - b) < tolerance; }
bool coincide(Point a, Point b) { return near(a.x, b.x, kSame) && near(a.y, b.y, kSame); }
// Anything at or left of zero counts as the left edge, whereas the right edge needs x within kSame
// of 1.
bool on_vertical_edge(double x) { return x <= kSame || near(x, 1.0, kSame); }

// Coincident points give a default Point instead of a division by zero.
Point direction(Point from, Point to) {
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  const double length = std::hypot(dx, dy);
  if (length == 0.0) return {};
  return {dx / length, dy / length};
}

// The state of one conversion; every failure sets the error state and
// makes the conversion stop.
class Converter {
 public:
  Converter() : words_(static_cast<std::size_t>(kWorkspaceWords) + 1, 0) {}

  bool run(std::string_view input, std::string_view output);

 private:
  bool fail(i64 code, std::string_view message) {
    st1err(code, kRoutine, message);
    return false;
  }
  // Replaces the allocator's error with a code that tells what ran out: 2 for regions, 3 for
  // lines, 4 for outlines.
  bool take(i64& record, i64 words, i64 stop_code) {
    wtake(record, words, ws());
    if (error_pending() || record < 1) {
      reserr();
      return fail(stop_code, "NO SPACE IN THE PHASE REGION WORKSPACE");
    }
    return true;
  }
  Ws ws() { return Ws(words_.data()); }

  bool read(std::string_view input);
  bool point_line(const std::string& line);
  i64 phase_number(std::string_view text);
  bool build_outlines();
  void chain_phase(i64 phase);
  bool close_pass(i64 pass);
  bool close_against_frame(Outline& o);
  void finish(i64 phase, std::size_t k);
  bool write(std::string_view output);
  void write_block(std::vector<std::string>& out, const Outline& o);
  void write_heading(std::vector<std::string>& out, i64 phase, i64 block);
  bool liquid(i64 phase) const { return same_text(phases_[static_cast<std::size_t>(phase - 1)], "LIQUID"); }
  double top() const { return highest_ + kAboveTop; }
  void append(Outline& o, Point p) { o.points.push_back(p); }

  std::vector<i64> words_;
  std::vector<std::string> phases_;
  std::vector<i64> points_used_;  // per phase, the points read
  std::vector<Region> regions_;
  std::vector<BoundaryLine> lines_;
  std::vector<Invariant> invariants_;
  std::vector<std::vector<Outline>> outlines_;  // per phase, not finished
  std::vector<Outline> finished_;
  std::vector<i64> next_position_;  // per phase, where the next run starts
  double highest_ = -1e300;
  double lowest_ = 1e300;
  // Reading state.
  bool collecting_invariant_ = false;
  bool ignoring_ = false;
  Invariant invariant_;
};

// The name is cut at the first blank or '#', so FCC#1 and FCC#2 share one number and their lines
// can be chained together. Numbers count from 1 in order of first appearance; 0 means the table
// was full and the error is set.
i64 Converter::phase_number(std::string_view text) {
  std::string name(trim_blanks(text));
  name = name.substr(0, name.find_first_of(" #"));
  name = to_upper(name.substr(0, kNameLength));
  for (std::size_t k = 0; k < phases_.size(); ++k) {
    if (same_text(phases_[k], name)) return static_cast<i64>(k) + 1;
  }
  if (static_cast<i64>(phases_.size()) == kMaxPhases) {
    fail(1234, "TOO MANY PHASES");
    return 0;
  }
  phases_.push_back(name);
  points_used_.push_back(0);
  return static_cast<i64>(phases_.size());
}

bool Converter::read(std::string_view input) {
  std::ifstream in{std::string(input)};
  if (!in) return fail(1234, concat({"CANNOT OPEN FILE ", input}));
  std::string line;
  // Drops the carriage return of files with CR LF line ends before the length is cut to 80, so the
  // column tests below see the same text for both kinds of file.
  auto next = [&]() {
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kLineLength) line.resize(kLineLength);
    return true;
  };
  bool labels = false;
  while (next()) {
    if (line.size() >= 6 && line.substr(1, 5) == "XTEXT") {
      labels = true;
      break;
    }
  }
  // The line after the XTEXT line has to exist and is passed over; interpretation starts with the
  // one behind it.
  if (!labels || !next()) return fail(1234, "NO AXIS TEXTS IN PHASE REGION FILE");

  bool pending = next();
  while (pending) {
    i64 pos = 1;
    if (eolch(line, pos)) {
      pending = next();
      continue;
    }
    const std::size_t first = line.find_first_not_of(' ');
    const std::string_view rest = std::string_view(line).substr(first);
    // Accepts any single character between '$' and the text, so the heading may read "$ PHASE
    // REGION FOR:".
    const auto marked = [&](std::string_view what) {
      return rest.size() >= 2 + what.size() && rest[0] == '$' && rest.substr(2, what.size()) == what;
    };
    if (marked("PHASE REGION FOR:")) {
      Region r;
      if (!take(r.record, kRegionWords, 2)) return false;
      i64 found = 0;
      // Its phase lines; the first other line ends them and is not read.
      while ((pending = next())) {
        std::string_view name;
        // The marker stands in columns 2 to 4 or 2 to 3, and the name is taken from column 6 or
        // column 5 accordingly.
        if (line.size() >= 4 && line.substr(1, 3) == "$F0") {
          name = std::string_view(line).substr(std::min<std::size_t>(5, line.size()));
        } else if (line.size() >= 3 && line.substr(1, 2) == "$E") {
          name = std::string_view(line).substr(std::min<std::size_t>(4, line.size()));
        } else {
          break;
        }
        const i64 number = phase_number(name);
        if (number == 0) return false;
        // A third phase and any later one share the last slot, since it only matters that the
        // region has more than two.
        r.phases[std::min<i64>(found, 2)] = number;
        ++found;
      }
      regions_.push_back(r);
      pending = pending && next();
      continue;
    }
    if (marked("PLOTTED COLUMNS")) {
      if (!regions_.empty()) {
        Region& r = regions_.back();
        BoundaryLine l;
        if (!take(l.record, kLineWords, 3)) return false;
        l.region = static_cast<i64>(regions_.size()) - 1;
        // The first line of a region belongs to its first phase, and later ones to its second. If
        // the region names fewer phases, the line's phase is 0 and point_line stores nothing for
        // it.
        l.boundary = r.line_count == 0 ? 1 : 2;
        l.phase = r.phases[l.boundary - 1];
        r.lines[l.boundary - 1] = static_cast<i64>(lines_.size());
        ++r.line_count;
        r.points = 0;
        lines_.push_back(std::move(l));
      }
      pending = next();
      continue;
    }
    if (line.starts_with("COLOR   2")) {
      collecting_invariant_ = true;
      ignoring_ = false;
      invariant_ = Invariant{};
    } else if (line.starts_with("COLOR   3")) {
      ignoring_ = true;
      collecting_invariant_ = false;
    } else if (line.starts_with("COLOR   1")) {
      // An invariant is stored only when colour 1 follows it; switching to colour 3 or reaching
      // the end of the file while collecting stores none.
      if (collecting_invariant_) {
        i64 record = 0;
        wtake(record, kInvariantWords, ws());
        if (error_pending() || record < 1) {
          reserr();
          return fail(1234, "No space for invariants");
        }
        invariants_.push_back(invariant_);
      }
      collecting_invariant_ = false;
      ignoring_ = false;
    } else if (!point_line(line)) {
      return false;
    }
    pending = next();
  }
  return true;
}

// Deals with any line that read does not recognise. The destination depends on the reading state:
// an invariant being collected takes the point first, then ignored stretches and regions without a
// usable line discard it, and otherwise it joins the current boundary line. False is returned only
// with an error set.
bool Converter::point_line(const std::string& line) {
  i64 pos = 1;
  double x = 0.0;
  double y = 0.0;
  getrel(line, pos, x);
  if (error_pending()) {
    reserr();  // not a point: passed over
    return true;
  }
  // A missing y is noted and its error cleared here, because it is a failure only if the point
  // would be stored in a boundary line.
  const bool second = [&] {
    getrel(line, pos, y);
    if (!error_pending()) return true;
    reserr();
    return false;
  }();
  if (collecting_invariant_) {
    if (second) {
      invariant_.low = std::min(invariant_.low, x);
      invariant_.high = std::max(invariant_.high, x);
      invariant_.y = y;
    }
    return true;
  }
  if (ignoring_ || regions_.empty()) return true;
  Region& r = regions_.back();
  if (r.phases[2] != 0 || r.line_count == 0) return true;
  if (!second) return fail(1234, "only one coordinate");
  BoundaryLine& l = lines_[static_cast<std::size_t>(r.lines[r.line_count >= 2 ? 1 : 0])];
  if (l.phase < 1) return true;
  i64& used = points_used_[static_cast<std::size_t>(l.phase - 1)];
  // The limit holds for all lines of a phase together, not for each line.
  if (used == kMaxPoints) return fail(1234, "TOO MANY COORDINATES");
  ++used;
  l.points.push_back({x, y});
  ++r.points;
  if (l.points.size() == 1 && l.boundary == 2 && r.lines[0] >= 0) {
    // Whether the second boundary runs the way the first one does.
    const BoundaryLine& other = lines_[static_cast<std::size_t>(r.lines[0])];
    if (!other.points.empty()) {
      const Point s = l.points.front();
      // With a first boundary from (0.1, 500) to (0.1, 900) and a second starting at (0.3, 510),
      // the distances are about 10 and 390, so the mark is 1. chain_phase overwrites the mark when
      // it chains the line.
      const double to_start = std::hypot(s.x - other.points.front().x, s.y - other.points.front().y);
      const double to_end = std::hypot(s.x - other.points.back().x, s.y - other.points.back().y);
      l.mark = to_start <= to_end ? 1 : -1;
    }
  }
  // Only stored boundary points widen the range, so an invariant or a three-phase region does not
  // affect the y scale or the top of the frame.
  highest_ = std::max(highest_, y);
  lowest_ = std::min(lowest_, y);
  return true;
}

// The point at an end of a line as run through, and the direction of the
// segment there (pointing along the run).
Point run_start(const BoundaryLine& l, bool forwards) {
  return forwards ? l.points.front() : l.points.back();
}
Point run_end(const BoundaryLine& l, bool forwards) {
  return forwards ? l.points.back() : l.points.front();
}
// Needs at least two points, which chain_phase ensures by passing over shorter lines. Running
// backwards takes the last two points in reverse order.
Point run_first_direction(const BoundaryLine& l, bool forwards) {
  const auto& p = l.points;
  return forwards ? direction(p[0], p[1]) : direction(p[p.size() - 1], p[p.size() - 2]);
}
Point run_last_direction(const BoundaryLine& l, bool forwards) {
  const auto& p = l.points;
  return forwards ? direction(p[p.size() - 2], p[p.size() - 1]) : direction(p[1], p[0]);
}

// The phase on the other side of the boundary, or 0 if the region names only one. chain_phase
// compares partners to see whether the neighbour changes where two lines meet.
i64 partner(const BoundaryLine& l, const std::vector<Region>& regions) {
  const Region& r = regions[static_cast<std::size_t>(l.region)];
  return l.boundary == 1 ? r.phases[1] : r.phases[0];
}

}  // namespace

}  // namespace phase_regions

using namespace phase_regions;

void blaj() {}

// Joins the chain's points in running order, dropping the point shared at each junction: lines of
// 4 and 3 points give 6. For a line run backwards the dropped point is its last stored one. The
// end directions come from the joined run and later guide the closing.
void xyt(const std::vector<BoundaryLine>& lines, const LineChain& chain, Outline& outline) {
  outline.points.clear();
  for (const auto& [index, forwards] : chain.lines) {
    const auto& p = lines[static_cast<std::size_t>(index)].points;
    // The first point of a line that continues the outline is its last.
    const std::size_t skip = outline.points.empty() ? 0 : 1;
    if (forwards) {
      outline.points.insert(outline.points.end(), p.begin() + static_cast<std::ptrdiff_t>(skip), p.end());
    } else {
      outline.points.insert(outline.points.end(), p.rbegin() + static_cast<std::ptrdiff_t>(skip), p.rend());
    }
  }
  const auto& q = outline.points;
  outline.has_direction = q.size() >= 2;
  if (outline.has_direction) {
    outline.first_direction = direction(q[0], q[1]);
    outline.last_direction = direction(q[q.size() - 2], q[q.size() - 1]);
  }
}

namespace phase_regions {
namespace {

// Starts a chain from each line of the phase that is not yet in one, and extends it at both ends
// until no free line touches either. Lines are marked as chained at once, so each belongs to one
// chain only.
void Converter::chain_phase(i64 phase) {
  for (std::size_t first = 0; first < lines_.size(); ++first) {
    BoundaryLine& start = lines_[first];
    if (start.phase != phase || start.chained || start.points.size() < 2) continue;
    start.chained = true;
    start.mark = 1;
    LineChain chain;
    chain.lines.emplace_back(static_cast<i64>(first), true);
    for (;;) {
      // The ends are taken anew each round because a link changes them. These bindings refer into
      // the chain, which an insertion can invalidate, so they are not used once linking starts.
      const auto& [head_line, head_forwards] = chain.lines.front();
      const auto& [tail_line, tail_forwards] = chain.lines.back();
      const BoundaryLine& h = lines_[static_cast<std::size_t>(head_line)];
      const BoundaryLine& t = lines_[static_cast<std::size_t>(tail_line)];
      const Point head = run_start(h, head_forwards);
      const Point tail = run_end(t, tail_forwards);
      const Point head_direction = run_first_direction(h, head_forwards);
      const Point tail_direction = run_last_direction(t, tail_forwards);
      // A continuation: the line, whether it is run forwards, at the tail.
      struct Link {
        std::size_t line = 0;
        bool forwards = true;
        bool at_tail = true;
      };
      std::optional<Link> now;
      std::optional<Link> deferred_tail;
      std::optional<Link> deferred_head;
      for (std::size_t k = 0; k < lines_.size() && !now; ++k) {
        const BoundaryLine& c = lines_[k];
        if (c.phase != phase || c.chained || c.points.size() < 2) continue;
        // At the tail, a line is run forwards if its first point touches; at the head, if its last
        // point does. That keeps the whole chain running in one sense.
        for (const bool at_tail : {true, false}) {
          const Point end = at_tail ? tail : head;
          bool forwards = true;
          if (at_tail && coincide(c.points.front(), end)) {
            forwards = true;
          } else if (at_tail && coincide(c.points.back(), end)) {
            forwards = false;
          } else if (!at_tail && coincide(c.points.back(), end)) {
            forwards = true;
          } else if (!at_tail && coincide(c.points.front(), end)) {
            forwards = false;
          } else {
            continue;
          }
          const Point mine = at_tail ? tail_direction : head_direction;
          const Point theirs = at_tail ? run_first_direction(c, forwards) : run_last_direction(c, forwards);
          const BoundaryLine& meeting = at_tail ? t : h;
          const bool turns = std::abs(mine.x - theirs.x) > kTurn || std::abs(mine.y - theirs.y) > kTurn;
          const Link link{k, forwards, at_tail};
          // A corner or a change of neighbour is taken at once. A smooth continuation beside the
          // same neighbour is held back, and used only if the search finds no such link at either
          // end.
          if (turns || partner(meeting, regions_) != partner(c, regions_)) {
            now = link;
            break;
          }
          auto& deferred = at_tail ? deferred_tail : deferred_head;
          if (!deferred) deferred = link;
        }
      }
      std::vector<Link> made;
      if (now) {
        made.push_back(*now);
      } else {
        for (const auto& d : {deferred_tail, deferred_head}) {
          // Both held-back links may be made in one round. Marking the tail's line as chained
          // inside this loop stops the same line from being attached at the head too. Smooth links
          // are not made on the vertical edges, where the outline should end.
          if (!d || lines_[d->line].chained) continue;
          const Point at = d->at_tail ? tail : head;
          if (on_vertical_edge(at.x)) continue;
          made.push_back(*d);
          lines_[d->line].chained = true;
        }
      }
      if (made.empty()) break;
      for (const Link& l : made) {
        lines_[l.line].chained = true;
        lines_[l.line].mark = l.forwards ? 1 : -1;
        if (l.at_tail) {
          chain.lines.emplace_back(static_cast<i64>(l.line), l.forwards);
        } else {
          chain.lines.insert(chain.lines.begin(), {static_cast<i64>(l.line), l.forwards});
        }
      }
    }
    Outline o;
    o.phase = phase;
    o.line_record = start.record;
    if (!take(o.record, kOutlineWords, 4)) return;
    xyt(lines_, chain, o);
    // Runs one after another, with free places for closing points.
    i64& position = next_position_[static_cast<std::size_t>(phase - 1)];
    o.first = position;
    // The three spare places match the most points that close_against_frame appends. A run of 6
    // points from position 4 can grow to fill 4 to 12, and the next starts at 13.
    position += static_cast<i64>(o.points.size()) + 3;
    outlines_[static_cast<std::size_t>(phase - 1)].push_back(std::move(o));
  }
}

bool Converter::build_outlines() {
  outlines_.assign(phases_.size(), {});
  next_position_.assign(phases_.size(), 4);
  for (i64 phase = 1; phase <= static_cast<i64>(phases_.size()); ++phase) {
    chain_phase(phase);
    if (error_pending()) return false;
  }
  return true;
}

// Erasing shifts the later outlines and ends the validity of references into the list, so callers
// must stop using theirs after this call.
void Converter::finish(i64 phase, std::size_t k) {
  auto& list = outlines_[static_cast<std::size_t>(phase - 1)];
  finished_.push_back(std::move(list[k]));
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(k));
}

// Closes one outline against the frame of the diagram.
bool Converter::close_against_frame(Outline& o) {
  // Only the snapping of ends to the edges leads to another round; every other case closes the
  // outline and returns. If the rounds run out, the outline is closed straight to its start.
  for (int round = 0; round < 3; ++round) {
    const Point s = o.points.front();
    const Point e = o.points.back();
    if (coincide(s, e)) return true;
    // The liquid is closed over the top before any edge is considered. From (0, 1000) to (1, 1200)
    // with a highest y of 1500, it gains (1, 1600), (0, 1600) and (0, 1000).
    if (liquid(o.phase)) {
      append(o, {e.x, top()});
      append(o, {s.x, top()});
      append(o, s);
      return true;
    }
    const bool opposite = (s.x < kSame && near(e.x, 1.0, kSame)) || (e.x < kSame && near(s.x, 1.0, kSame));
    if (opposite) {
      if (!o.has_direction) return fail(1234, "No direction!");
      // A line that falls from one edge and rises to the other bounds a
      // field above it; any other bounds one below it.
      const bool above = o.first_direction.y < 0.0 && o.last_direction.y > 0.0;
      const double h = above ? top() : kBottom;
      append(o, {e.x, h});
      append(o, {s.x, h});
      append(o, s);
      return true;
    }
    // Ends on one vertical line, or less than 1 apart in y, need no corner, and one straight
    // segment closes them.
    if (near(s.x, e.x, kSame) || near(s.y, e.y, 1.0)) {
      append(o, s);
      return true;
    }
    // Ends almost a full width apart are moved exactly onto the edges if the line leaves or
    // approaches them in the right sense. A start at x = 0.0005 running right becomes 0, and with
    // an end at 1 the next round treats them as opposite edges.
    if (std::abs(s.x - e.x) > 0.999) {
      bool moved = false;
      Point& first = o.points.front();
      Point& last = o.points.back();
      if (first.x < 0.001 && first.x != 0.0 && o.first_direction.x > 0.0) {
        first.x = 0.0;
        moved = true;
      } else if (first.x > 0.999 && first.x != 1.0 && o.first_direction.x < 0.0) {
        first.x = 1.0;
        moved = true;
      }
      if (last.x < 0.001 && last.x != 0.0 && o.last_direction.x < 0.0) {
        last.x = 0.0;
        moved = true;
      } else if (last.x > 0.999 && last.x != 1.0 && o.last_direction.x > 0.0) {
        last.x = 1.0;
        moved = true;
      }
      if (moved) continue;
    }
    // Closes with a single right-angled corner. From start (0.3, 800) to end (0, 1000) the corner
    // is (0, 800), so the outline follows the edge down and then runs level to its start. In the
    // other case it runs level from the end first.
    const bool start_inside = s.x >= kSame && std::abs(s.x - 1.0) >= kSame;
    const Point corner = start_inside && (on_vertical_edge(e.x) || e.y > s.y) ? Point{e.x, s.y}
                                                                              : Point{s.x, e.y};
    append(o, corner);
    append(o, s);
    return true;
  }
  append(o, o.points.front());
  return true;
}

// Pass 1 closes outlines whose own ends allow it, pass 2 also removes duplicates and joins pairs,
// and pass 3 closes the rest against the frame. A phase with a single outline left goes to the
// frame in any pass, as there is nothing to join it with.
bool Converter::close_pass(i64 pass) {
  for (i64 phase = 1; phase <= static_cast<i64>(phases_.size()); ++phase) {
    auto& list = outlines_[static_cast<std::size_t>(phase - 1)];
    // Each change drops an outline or finishes one, or moves ends onto the
    // edges once, so the rounds are bounded by the outlines.
    for (std::size_t round = 0; pass <= 2 && list.size() > 1 && round < 4 * 1000; ++round) {
      bool changed = false;
      for (std::size_t k = 0; k < list.size() && !changed; ++k) {
        Outline& o = list[k];
        // The ends are copied because finish moves the outline away, and each change ends the scan
        // so that indices and references are taken afresh.
        const Point s = o.points.front();
        const Point e = o.points.back();
        // Such an outline is already closed within the tolerances, so it is finished without
        // another point.
        if (near(s.y, e.y, 1.0) && near(s.x, e.x, kSame)) {
          finish(phase, k);
          changed = true;
        } else if (near(s.x, e.x, kSame) && near(s.y, e.y, 300.0)) {
          append(o, s);
          finish(phase, k);
          changed = true;
        } else if (near(s.y, e.y, 1.0)) {
          // Ends at one height apart in x: closed at once when the outline
          // heads back towards its start, else its ends go to the edges.
          const Point back = direction(e, s);
          // The scalar product is positive when the last segment points back towards the start.
          // With the start at (0.2, 500), the end at (0.8, 500) and a last direction of (-1, 0),
          // it is 1 and the outline is closed.
          if (o.last_direction.x * back.x + o.last_direction.y * back.y > 0.0) {
            append(o, s);
            finish(phase, k);
            changed = true;
          } else {
            Point& low = s.x <= e.x ? o.points.front() : o.points.back();
            Point& high = s.x <= e.x ? o.points.back() : o.points.front();
            // Counts as a change only if an end really moves; an outline already at 0 and 1 must
            // not keep the rounds going.
            changed = low.x != 0.0 || high.x != 1.0;
            low.x = 0.0;
            high.x = 1.0;
          }
        }
        if (changed || pass != 2) continue;
        for (std::size_t j = 0; j < list.size() && !changed; ++j) {
          if (j == k) continue;
          Outline& q = list[j];
          const Point qs = q.points.front();
          const Point qe = q.points.back();
          const auto same_point = [](Point a, Point b) {
            return near(a.x, b.x, kSame) && near(a.y, b.y, 0.001);
          };
          // Outlines with the same two ends, in either sense, are taken as duplicates, and the
          // later-found one is dropped without comparing the points between.
          if ((same_point(qs, s) && same_point(qe, e)) || (same_point(qs, e) && same_point(qe, s))) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(j));
            changed = true;
            break;
          }
          // Joined where an end of each stands on one vertical line.
          struct Pair {
            bool my_start;
            bool their_start;
            double dy;
          };
          // Of the four pairings of ends that share an x, the one with the smallest gap in y is
          // joined.
          std::optional<Pair> best;
          for (const bool mine : {true, false}) {
            for (const bool theirs : {true, false}) {
              const Point a = mine ? s : e;
              const Point b = theirs ? qs : qe;
              if (!near(a.x, b.x, 3e-6)) continue;
              const double dy = std::abs(a.y - b.y);
              if (!best || dy < best->dy) best = Pair{mine, theirs, dy};
            }
          }
          if (!best) continue;
          // Both runs are turned so that the chosen ends meet: this outline then ends, and the
          // other begins, at the junction. Both junction points are kept since their y may differ.
          if (best->my_start) std::reverse(o.points.begin(), o.points.end());
          std::vector<Point> other = q.points;
          if (!best->their_start) std::reverse(other.begin(), other.end());
          o.points.insert(o.points.end(), other.begin(), other.end());
          const auto& p = o.points;
          o.first_direction = direction(p[0], p[1]);
          o.last_direction = direction(p[p.size() - 2], p[p.size() - 1]);
          // The joined run moves behind the phase's other runs.
          i64& position = next_position_[static_cast<std::size_t>(phase - 1)];
          o.first = position;
          position += static_cast<i64>(o.points.size()) + 3;
          list.erase(list.begin() + static_cast<std::ptrdiff_t>(j));
          changed = true;
        }
      }
      if (!changed) break;
    }
    // Taking the front outline each time is enough, because finish removes it from the list.
    if (pass == 3 || list.size() == 1) {
      while (!list.empty()) {
        if (!close_against_frame(list.front())) return false;
        finish(phase, 0);
      }
    }
  }
  return true;
}

void Converter::write_heading(std::vector<std::string>& out, i64 phase, i64 block) {
  const std::string& name = phases_[static_cast<std::size_t>(phase - 1)];
  const i64 nph = static_cast<i64>(phases_.size());
  // Label places go down in steps of 0.05. The liquid takes place 2, so another phase with number
  // 2 moves behind the last: with 5 phases it gets place 6 and a height of 0.75.
  const i64 k = liquid(phase) ? 2 : phase == 2 ? nph + 1 : phase;
  const double height = 1.0 - static_cast<double>(k - 1) / 20.0;
  out.push_back(concat({" $ ", "  ", name}));
  out.push_back(" COLOR " + fmt_i(block, 3));
  out.emplace_back(" CLIP OFF");
  out.push_back(concat({" 1.1 ", fmt_e(height, 12, 4, 1), " MNA'", name}));
  out.emplace_back(" CLIP ON");
}

void Converter::write_block(std::vector<std::string>& out, const Outline& o) {
  out.emplace_back("BLOCK X=C1; Y=C2; GOC=C3,WADF;");
  // The positions of the first and last point are counted after closing, so they include the
  // points that the passes added.
  const i64 last = o.first + static_cast<i64>(o.points.size()) - 1;
  out.push_back("$ " + fmt_i(o.line_record, 7) + fmt_i(o.first, 7) + fmt_i(last, 7));
  bool first = true;
  for (const Point& p : o.points) {
    out.push_back(fmt_e(p.x, 15, 6, 1) + fmt_e(p.y, 15, 6, 1) + "     " + (first ? "M" : "D"));
    first = false;
  }
  out.emplace_back(" BLOCKEND");
}

bool Converter::write(std::string_view output) {
  std::vector<std::string> out = {"PROLOG 1", " XSCALE -0.1 1.1",
                                  " YSCALE " + fmt_f(lowest_, 10, 2) + fmt_f(highest_, 10, 2),
                                  " XTYPE LINEAR", " YTYPE LINEAR", " XLENGTH 11.5",
                                  " YLENGTH 11.5", " TITLE PHASE REGIONS", " XTEXT X ",
                                  " YTEXT T", " DATASET 1"};
  i64 block = 0;
  for (i64 phase = 1; phase <= static_cast<i64>(phases_.size()); ++phase) {
    // The number advances for a phase with nothing open too, so open outlines carry their phase's
    // number. Finished outlines continue after the phases, from 6 if there are 5, with the latest
    // finished first.
    ++block;
    const auto& list = outlines_[static_cast<std::size_t>(phase - 1)];
    if (list.empty()) continue;
    write_heading(out, phase, block);
    for (const Outline& o : list) write_block(out, o);
  }
  for (auto o = finished_.rbegin(); o != finished_.rend(); ++o) {
    write_heading(out, o->phase, ++block);
    write_block(out, *o);
  }
  if (!invariants_.empty()) {
    out.emplace_back("$ INVARIANTS");
    out.emplace_back("COLOR 2");
    out.emplace_back("BLOCK X=C1; Y=C2; GOC=C3,MAW;");
    for (auto v = invariants_.rbegin(); v != invariants_.rend(); ++v) {
      out.push_back(fmt_e(v->low, 13, 4, 1) + fmt_e(v->y, 13, 4, 1) + " M");
      out.push_back(fmt_e(v->high, 13, 4, 1) + fmt_e(v->y, 13, 4, 1) + " D");
    }
    out.emplace_back(" BLOCKEND");
  }
  std::ofstream file{std::string(output), std::ios::trunc};
  for (const std::string& l : out) file << l << '\n';
  // Closing before the test flushes the buffer, so a failed write is noticed as well as a failed
  // open.
  file.close();
  if (!file) return fail(1234, concat({"CANNOT WRITE FILE ", output}));
  return true;
}

bool Converter::run(std::string_view input, std::string_view output) {
  winit(kWorkspaceWords, kHeaderWords, ws());
  if (error_pending()) {
    reserr();
    return fail(1, "NO SPACE IN THE PHASE REGION WORKSPACE");
  }
  if (!read(input)) return false;
  // If no boundary point was stored, the range still holds its reversed starting values; it is set
  // to zero so that the scale line stays printable.
  if (highest_ < lowest_) highest_ = lowest_ = 0.0;
  if (!build_outlines() || !write(output)) return false;
  for (i64 pass = 1; pass <= 3; ++pass) {
    if (!close_pass(pass) || !write(output)) return false;
  }
  return true;
}

}  // namespace
}  // namespace phase_regions

i64 cfpprw(std::string_view input_file, std::string_view output_file) {
  blaj();
  const std::string input(host::given(input_file));
  const std::string output(host::given(output_file));
  if (output.empty()) {
    st1err(1234, "CFPPRW", "NO FILE");
    return 1234;
  }
  Converter converter;
  // A failed run returns a nonzero code in any case, falling back to 1234 if the host result is
  // zero.
  if (!converter.run(input, output)) return host::result() != 0 ? host::result() : 1234;
  return 0;
}

}  // namespace vn
