// Creating and deleting composition sets: constituent records rebuilt,
// references forwarded through end members, interaction trees, property
// lists, the disordered part and shadow phases; limits and failures leave
// the phase as it was.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "rez/constitution_fixture.hpp"

namespace {

// Events sent to a graphical host while a test listens.
std::vector<std::pair<std::int64_t, std::string>>* host_events = nullptr;

}  // namespace

extern "C" void fire_event(std::int64_t code, const char* text) {
  if (host_events != nullptr) host_events->emplace_back(code, text);
}

namespace vn::testing {
namespace {

class CompositionSetTest : public ConstitutionTest {
 protected:
  void SetUp() override {
    ConstitutionTest::SetUp();
    host_events = &events_;
  }
  void TearDown() override {
    host_events = nullptr;
    ConstitutionTest::TearDown();
  }

  // Total of the free areas of the workspace.
  i64 free_words() {
    i64 total = 0;
    for (i64 k = w[1]; k > 0; k = w[k]) total += w[k + 1];
    return total;
  }

  // A description of the phases' records in which every pointer is replaced
  // by the order in which its record was first met: two workspaces give the
  // same description exactly when the phases agree word for word, whatever
  // the addresses of their records.
  class Dump {
   public:
    explicit Dump(Ws w) : w_(w) {}
    std::vector<std::string> phases(const std::vector<i64>& recs) {
      for (const i64 rec : recs) phase(rec);
      return out_;
    }

   private:
    std::string ref(i64 a) {
      if (a <= 0) return "v" + std::to_string(a);
      auto [it, added] = ids_.emplace(a, static_cast<i64>(ids_.size()) + 1);
      return concat({"r", std::to_string(it->second)});
    }
    void raw(const char* what, i64 word) { out_.push_back(std::string(what) + std::to_string(w_[word])); }
    void phase(i64 rec) {
      out_.push_back("phase " + ref(rec));
      for (i64 k : {0, 1, 2, 3, 6, 7, 9, 10, 11, 12}) raw("word ", rec + k);
      const i64 sub = w_[rec + phw::kSublattices];
      const i64 n = w_[sub];
      const i64 sets = w_[rec + phw::kSets];
      out_.push_back("sublattices " + ref(sub));
      for (i64 k = 0; k <= 4 * n + 1; ++k) {
        if (k >= 3 && k <= 3 * n && k % 3 == 0) continue;
        raw("sub ", sub + k);
      }
      for (i64 s = 1; s <= n; ++s) {
        out_.push_back("list " + ref(w_[sub + 3 * s]));
        for (i64 c = w_[sub + 3 * s]; c > 0; c = w_[c]) {
          out_.push_back("constituent " + ref(c) + " next " + ref(w_[c]));
          for (i64 k = 1; k <= 3 + sets; ++k) raw("con ", c + k);
        }
      }
      const i64 cross = w_[rec + phw::kDisorderLink];
      out_.push_back("cross " + ref(cross));
      if (cross > 0) {
        for (i64 k = 1; k <= 5; ++k) {
          out_.push_back((k == 3 || k == 5) ? ref(w_[cross + k]) : std::to_string(w_[cross + k]));
        }
      }
      out_.push_back("end members " + ref(w_[rec + phw::kEndMembers]));
      for (i64 em = w_[rec + phw::kEndMembers]; em > 0; em = w_[em]) {
        out_.push_back("em " + ref(em) + " next " + ref(w_[em]));
        for (i64 s = 1; s <= n; ++s) out_.push_back(ref(w_[em + 2 + s]));
        properties(w_[em + 2]);
        tree(w_[em + 1]);
      }
    }
    void properties(i64 p) {
      for (; p > 0; p = w_[p]) {
        out_.push_back("prop " + ref(p) + " next " + ref(w_[p]));
        for (i64 k = 1; k <= 4; ++k) raw("p ", p + k);
        if (w_[p + 1] < 0) {
          for (i64 e = 1; e <= w_[p + 2] + w_[p + 3] + w_[p + 4]; ++e) out_.push_back(ref(w_[p + 4 + e]));
        }
      }
    }
    void tree(i64 r) {
      for (; r > 0; r = w_[r]) {
        out_.push_back("int " + ref(r) + " next " + ref(w_[r]) + " con " + ref(w_[r + 3]));
        raw("sublattice ", r + 4);
        properties(w_[r + 2]);
        tree(w_[r + 1]);
      }
    }

    Ws w_;
    std::map<i64, i64> ids_;
    std::vector<std::string> out_;
  };

  std::vector<std::string> dump(const std::vector<i64>& recs) { return Dump(w).phases(recs); }

  // Every constituent record named by an end member, an interaction record
  // or a property list of the phase; `live` holds the records of the lists.
  void expect_references_in(i64 rec, const std::set<i64>& live) {
    const i64 n = w[w[rec + phw::kSublattices]];
    std::vector<i64> refs;
    auto properties = [&](i64 p) {
      for (; p > 0; p = w[p]) {
        if (w[p + 1] >= 0) continue;
        for (i64 e = 1; e <= w[p + 2] + w[p + 3] + w[p + 4]; ++e) refs.push_back(w[p + 4 + e]);
      }
    };
    std::vector<i64> stack;
    for (i64 em = w[rec + phw::kEndMembers]; em > 0; em = w[em]) {
      for (i64 s = 1; s <= n; ++s) refs.push_back(w[em + 2 + s]);
      properties(w[em + 2]);
      stack.push_back(w[em + 1]);
      while (!stack.empty()) {
        i64 r = stack.back();
        stack.pop_back();
        for (; r > 0; r = w[r]) {
          refs.push_back(w[r + 3]);
          properties(w[r + 2]);
          stack.push_back(w[r + 1]);
        }
      }
    }
    ASSERT_FALSE(refs.empty());
    for (const i64 r : refs) EXPECT_TRUE(live.count(r) == 1) << "stale reference " << r;
  }
  std::set<i64> live_records(i64 rec) {
    std::set<i64> out;
    const i64 sub = w[rec + phw::kSublattices];
    for (i64 s = 1; s <= w[sub]; ++s) {
      for (const i64 c : list(rec, s)) out.insert(c);
    }
    return out;
  }

  i64 record(i64 words) {
    i64 r = 0;
    wtake(r, words, w);
    EXPECT_EQ(code(), 0);
    return r;
  }
  // A shadow phase of `of`: entered with the same sites, bit 25, and end
  // members that name the constituent records of `of`.
  i64 shadow(std::string_view name, i64 of, const std::vector<double>& sites) {
    EXPECT_EQ(enter(name, "", sites), 0) << name;
    const i64 rec = rec_of(name);
    setb(25, w.at(rec + phw::kBits));
    const i64 n = static_cast<i64>(sites.size());
    i64 link = rec + phw::kEndMembers;
    for (i64 em = w[of + phw::kEndMembers]; em > 0; em = w[em]) {
      const i64 copy = record(n + 3);
      for (i64 s = 0; s < n; ++s) {
        w[copy + emw::kFirstConstituent + s] = w[em + emw::kFirstConstituent + s];
      }
      w[link] = copy;
      link = copy;
    }
    return rec;
  }
  // An interaction record on the given level word, constituent and
  // sublattice; returned.
  i64 interaction(i64 link_word, i64 constituent, i64 sublattice) {
    const i64 r = record(kInteractionWords);
    w[r + irw::kConstituent] = constituent;
    w[r + irw::kSublattice] = sublattice;
    w[r + irw::kNext] = w[link_word];
    w[link_word] = r;
    return r;
  }
  // A property record of a negative type listing the constituents (NA, NB,
  // NC = listed, 0, 0), put in front of the chain in link_word.
  i64 listed_property(i64 link_word, const std::vector<i64>& constituents) {
    const i64 k = static_cast<i64>(constituents.size());
    const i64 p = record(5 + k);
    w[p + prw::kType] = -1;
    w[p + 2] = k;
    for (i64 e = 1; e <= k; ++e) w[p + 4 + e] = constituents[static_cast<std::size_t>(e - 1)];
    w[p + prw::kNext] = w[link_word];
    w[link_word] = p;
    return p;
  }
  i64 g_property(i64 link_word) {
    const i64 p = record(6);
    w[p + prw::kType] = 1;
    w[p + prw::kDegree] = 1;
    w[p + prw::kNext] = w[link_word];
    w[link_word] = p;
    return p;
  }

  // BCC_A2 (CR,FE,NI)1(C,VA)3 as the disordered part of BCC_B2
  // (CR,FE,NI)0.5(CR,FE,NI)0.5(C,VA)3 with NI suspended, the shadow phase
  // BCC_B2&1, an interaction tree of three levels and property lists on
  // the ordered phase and its shadow, and fractions of set 1.
  void ordered_system() {
    for (const char* e : {"FE", "CR", "C", "NI"}) element(e);
    dis_ = phase("BCC_A2", "", {1.0, 3.0}, "CR FE NI ; C VA");
    ord_ = phase("BCC_B2", "", {0.5, 0.5, 3.0}, "CR FE NI ; CR FE NI ; C VA");
    link_disordered(ord_, dis_);
    suspend_species("NI");
    fractions(dis_, {0.3, 0.7, 0.0, 0.1, 0.9});
    fractions(ord_, {0.2, 0.8, 0.0, 0.4, 0.6, 0.0, 0.25, 0.75});
    shadow_ = shadow("BCC_B2&1", ord_, {0.5, 0.5, 3.0});

    const std::vector<i64> s1 = list(ord_, 1);
    const std::vector<i64> s2 = list(ord_, 2);
    const std::vector<i64> s3 = list(ord_, 3);
    const i64 em = w[ord_ + phw::kEndMembers];
    g_property(em + 2);
    const i64 a = interaction(em + 1, s1[1], 1);
    interaction(em + 1, s3[0], 3);
    const i64 b = interaction(a + 1, s2[1], 2);
    interaction(b + 1, s3[1], 3);
    g_property(b + 2);
    listed_property(b + 2, {s1[0], s2[1], s3[1]});
    listed_property(a + 2, {s1[1]});
    const i64 sem = w[w[shadow_ + phw::kEndMembers]];
    const i64 c = interaction(sem + 1, s2[0], 2);
    listed_property(c + 2, {s3[0], s1[0]});
    for (const char* p : {"BCC_A2", "BCC_B2", "BCC_B2&1"}) mark(rec_of(p), 1, {"FE"}, 1);
    ASSERT_EQ(index_of("BCC_A2"), 1);
    ASSERT_EQ(index_of("BCC_B2"), 2);
    ASSERT_EQ(index_of("BCC_B2&1"), 3);
  }

  std::vector<i64> all() { return {dis_, ord_, shadow_}; }

  std::vector<std::string> event_texts(std::int64_t event) {
    std::vector<std::string> out;
    for (const auto& [c, text] : events_) {
      if (c == event) out.push_back(text);
    }
    return out;
  }

  std::vector<std::pair<std::int64_t, std::string>> events_;
  i64 dis_ = 0;
  i64 ord_ = 0;
  i64 shadow_ = 0;
};

TEST_F(CompositionSetTest, NewSetRebuildsEveryConstituentRecord) {
  const i64 ph = bcc();
  const i64 rec = rec_of("BCC");
  fractions(rec, {0.2, 0.8, 0.1, 0.9});
  const std::vector<i64> before = list(rec, 1);
  const i64 free_before = free_words();

  i64 set = 2;
  newcs(ph, set, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(set, 2);
  EXPECT_EQ(w[rec + phw::kSets], 2);
  // One more word for each of the four constituent records.
  EXPECT_EQ(free_words(), free_before - 4);
  EXPECT_NE(list(rec, 1), before);
  EXPECT_EQ(names(rec, 1), (std::vector<std::string>{"CR", "FE"}));
  EXPECT_EQ(names(rec, 2), (std::vector<std::string>{"C", "VA"}));
  expect_near(stored(rec, 1), {0.2, 0.8, 0.1, 0.9});
  expect_near(stored(rec, 2), {1.0, 1.0, 1.0, 1.0});
  expect_references_in(rec, live_records(rec));
  EXPECT_EQ(end_members(rec), (std::vector<std::string>{"CR:C", "FE:C", "CR:VA", "FE:VA"}));

  EXPECT_EQ(output(), " Creating a new composition set BCC#2\n");
  EXPECT_EQ(event_texts(100),
            (std::vector<std::string>{" Creating a new composition set BCC#2", "New CS: BCC#2"}));
  ASSERT_EQ(event_texts(101).size(), 1u);
  EXPECT_EQ(event_texts(101)[0], "BCC#2" + std::string(19, ' '));
}

TEST_F(CompositionSetTest, NinthSetIsTheLastAndOneSetCannotBeDeleted) {
  const i64 ph = bcc();
  const i64 rec = rec_of("BCC");
  delcs(ph, w);
  EXPECT_EQ(code(), 1127);
  EXPECT_EQ(fel2.name, "DELCS ");
  EXPECT_EQ(message(), "ILLEGAL TO DELETE LAST SET");
  EXPECT_EQ(w[rec + phw::kSets], 1);
  reserr();

  for (i64 k = 2; k <= 9; ++k) {
    i64 set = k;
    newcs(ph, set, w);
    ASSERT_EQ(code(), 0) << message();
    EXPECT_EQ(set, k);
  }
  fractions(rec, {0.2, 0.8, 0.1, 0.9}, 9);
  const std::vector<std::string> full = dump({rec});
  const i64 free_before = free_words();
  events_.clear();
  (void)output();
  const std::size_t written = output().size();

  i64 set = 10;
  newcs(ph, set, w);
  EXPECT_EQ(code(), 1128);
  EXPECT_EQ(fel2.name, "NEWCS ");
  EXPECT_EQ(message(), "MAXIMUM 9 COMPOSITION SETS");
  EXPECT_EQ(set, 10);
  EXPECT_EQ(output().substr(written), " Creating a new composition set BCC#10\n");
  EXPECT_EQ(event_texts(100), (std::vector<std::string>{" Creating a new composition set BCC#10"}));
  EXPECT_EQ(dump({rec}), full);
  EXPECT_EQ(free_words(), free_before);
}

TEST_F(CompositionSetTest, DeletingKeepsTheLowerSetsAndReleasesTheWords) {
  const i64 ph = bcc();
  const i64 rec = rec_of("BCC");
  i64 set = 2;
  newcs(ph, set, w);
  newcs(ph, set, w);
  ASSERT_EQ(set, 3);
  fractions(rec, {0.2, 0.8, 0.1, 0.9}, 1);
  fractions(rec, {0.6, 0.4, 0.3, 0.7}, 2);
  fractions(rec, {0.5, 0.5, 0.5, 0.5}, 3);
  const i64 free_before = free_words();
  events_.clear();

  delcs(ph, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(w[rec + phw::kSets], 2);
  EXPECT_EQ(free_words(), free_before + 4);
  expect_near(stored(rec, 1), {0.2, 0.8, 0.1, 0.9});
  expect_near(stored(rec, 2), {0.6, 0.4, 0.3, 0.7});
  expect_references_in(rec, live_records(rec));
  EXPECT_TRUE(events_.empty());
}

TEST_F(CompositionSetTest, NewThenDeleteRestoresTheWholeFamily) {
  ordered_system();
  const std::vector<std::string> original = dump(all());
  const i64 free_original = free_words();

  for (int round = 0; round < 2; ++round) {
    i64 set = 2;
    newcs(2, set, w);
    ASSERT_EQ(code(), 0) << message();
    // The number returned is the disordered part's.
    EXPECT_EQ(set, 2);
    EXPECT_EQ(w[ord_ + phw::kSets], 2);
    EXPECT_EQ(w[dis_ + phw::kSets], 2);
    EXPECT_EQ(w[shadow_ + phw::kSets], 1);
    EXPECT_EQ(stored(ord_, 2), std::vector<double>(8, 1.0));
    expect_near(stored(ord_, 1), {0.2, 0.8, 0.0, 0.4, 0.6, 0.0, 0.25, 0.75});
    expect_near(stored(dis_, 1), {0.3, 0.7, 0.0, 0.1, 0.9});
    // Major-constituent marks go with the records.
    EXPECT_EQ(marks(ord_, 1), (std::vector<bool>{false, true, false, false, false, false, false, false}));
    expect_references_in(ord_, live_records(ord_));
    expect_references_in(shadow_, live_records(ord_));
    expect_references_in(dis_, live_records(dis_));

    delcs(2, w);
    ASSERT_EQ(code(), 0) << message();
    EXPECT_EQ(dump(all()), original);
    EXPECT_EQ(free_words(), free_original);
  }
  EXPECT_EQ(event_texts(100).size(), 6u);  // per round: the line and one "New CS" per part
  EXPECT_EQ(event_texts(100)[1], "New CS: BCC_B2#2");
  EXPECT_EQ(event_texts(100)[2], "New CS: BCC_A2#2");
}

TEST_F(CompositionSetTest, DisorderedPartOnItsOwnLeavesTheOrderedPhase) {
  ordered_system();
  i64 set = 2;
  newcs(1, set, w);  // BCC_A2: no disordered part, no shadow phase after it
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(w[dis_ + phw::kSets], 2);
  EXPECT_EQ(w[ord_ + phw::kSets], 1);
  events_.clear();

  // The two now differ: the host is told, and both still get a set.
  newcs(2, set, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(set, 3);
  EXPECT_EQ(w[ord_ + phw::kSets], 2);
  EXPECT_EQ(w[dis_ + phw::kSets], 3);
  const std::vector<std::string> texts = event_texts(100);
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[1], "Different number of CS in diss/ordered part BCC_B2 1 BCC_A2 2");
  EXPECT_EQ(texts[2], "New CS: BCC_B2#2");
  EXPECT_EQ(texts[3], "New CS: BCC_A2#3");
}

TEST_F(CompositionSetTest, FailureInTheDisorderedPartKeepsTheOrderedPhaseChanged) {
  ordered_system();
  i64 set = 2;
  for (i64 k = 2; k <= 9; ++k) newcs(1, set, w);
  ASSERT_EQ(w[dis_ + phw::kSets], 9);
  reserr();
  newcs(2, set, w);
  EXPECT_EQ(code(), 1128);
  EXPECT_EQ(w[ord_ + phw::kSets], 2);
  EXPECT_EQ(w[dis_ + phw::kSets], 9);
  expect_references_in(ord_, live_records(ord_));
  expect_references_in(shadow_, live_records(ord_));
}

TEST_F(CompositionSetTest, ShadowWalkStopsAtOtherPhasesAndRefusesAStrayShadow) {
  ordered_system();
  // A phase without "&" or "@" after the shadow ends the walk, even with
  // bit 25; its references are not touched.
  const i64 other = shadow("BCC_B2X", ord_, {0.5, 0.5, 3.0});
  ASSERT_EQ(index_of("BCC_B2X"), 4);
  const i64 first_ref = w[w[other + phw::kEndMembers] + 3];
  i64 set = 2;
  newcs(2, set, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(w[w[other + phw::kEndMembers] + 3], first_ref);
  expect_references_in(shadow_, live_records(ord_));

  // A phase with bit 25 named after another phase, directly after the
  // shadow: error 1129 on creation and on deletion, and nothing changes.
  EXPECT_EQ(enter("BCC_B2&2", "", {0.5, 0.5, 3.0}), 0);
  EXPECT_EQ(enter("BCC_B2&3", "", {0.5, 0.5, 3.0}), 0);
  const i64 stray = rec_of("BCC_B2&2");
  // Renamed in place so that it keeps its index but no longer names BCC_B2.
  storc(24, w.at(stray), fixed_width("BCC_B1&2", 24));
  setb(25, w.at(stray + phw::kBits));
  const std::vector<std::string> before = dump(all());
  const i64 free_before = free_words();
  for (int op = 0; op < 2; ++op) {
    events_.clear();
    if (op == 0) {
      newcs(2, set, w);
    } else {
      delcs(2, w);
    }
    EXPECT_EQ(code(), 1129);
    EXPECT_EQ(fel2.name, "NEWCS ");
    EXPECT_EQ(message(), "INCONSISTENT INDICES BUG FOR SHADOW PHASES");
    EXPECT_EQ(dump(all()), before);
    EXPECT_EQ(free_words(), free_before);
    reserr();
  }
}

TEST_F(CompositionSetTest, FullWorkspaceLeavesThePhaseAsItWas) {
  ordered_system();
  const std::vector<std::string> before = dump(all());
  // Leave a hole of 20 words: too small for the eight new records of the
  // ordered phase.
  const i64 hole = record(20);
  for (i64 size = i64{1} << 20; size >= 2; size /= 2) {
    for (;;) {
      i64 r = 0;
      wtake(r, size, w);
      if (code() != 0) {
        reserr();
        break;
      }
    }
  }
  wrels(hole, 20, w);
  ASSERT_EQ(code(), 0);
  const i64 free_before = free_words();
  ASSERT_LT(free_before, 8 * 6);

  i64 set = 2;
  newcs(2, set, w);
  EXPECT_EQ(code(), 1006);
  EXPECT_EQ(message(), "NO SPACE AVAILABLE");
  EXPECT_EQ(set, 2);
  EXPECT_EQ(dump(all()), before);
  EXPECT_EQ(free_words(), free_before);
}

TEST_F(CompositionSetTest, UnknownPhaseIsALookupError) {
  bcc();
  i64 set = 2;
  newcs(7, set, w);
  EXPECT_EQ(code(), 1021);
  EXPECT_EQ(message(), "NO RECORD WITH THIS INDEX");
  EXPECT_EQ(set, 2);
  // The name of an unknown phase is written as "*".
  EXPECT_EQ(output(), " Creating a new composition set *\n");
  reserr();
  delcs(0, w);
  EXPECT_EQ(code(), 1023);
  EXPECT_EQ(message(), "INDEX OUTSIDE TABLE");
}

}  // namespace
}  // namespace vn::testing
