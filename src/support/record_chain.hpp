// Record chains: records linked by a word that holds the address of the
// next record (0 or less ends the chain). Which word of a record holds the
// link belongs to the record kind: ROVA-3 records link through the word at
// their address (word 0), diffusion records through word 1. Written as
//   for (const i64 r : chain<DiffusionRecord>(w, w[head]))
// a walk reads the link of a record only when it moves on, after the body
// has run, exactly as the hand-written loop
//   for (i64 r = w[head]; r > 0; r = w[r + 1])
// does; so a body may relink the record it stands on. A kind that numbers
// the word at its address 1 (kOrigin 1, as the precipitation records do)
// names its link by that numbering: kLink 1 is the word at the address.
#pragma once

#include <iterator>

#include "support/types.hpp"

namespace vn {

// A record kind that names only its link word.
template <i64 Link>
struct LinkedThrough {
  static constexpr i64 kLink = Link;
};
// Records linked through the word at their address.
using LinkedThroughWord0 = LinkedThrough<0>;

// How far the link word of a record of the kind lies from its address:
// the kind's link word less its origin (0 for a kind that names none).
template <class Kind>
constexpr i64 link_offset() {
  if constexpr (requires { Kind::kOrigin; }) {
    return Kind::kLink - Kind::kOrigin;
  } else {
    return Kind::kLink;
  }
}

// Records whose link word lies Link words behind their address.
template <i64 Link>
class RecordChain {
 public:
  class iterator {
   public:
    using value_type = i64;
    using difference_type = std::ptrdiff_t;
    iterator() = default;
    iterator(Ws w, i64 r) : w_(w), r_(r) {}
    i64 operator*() const { return r_; }
    iterator& operator++() {
      r_ = w_[r_ + Link];
      return *this;
    }
    void operator++(int) { ++*this; }
    bool operator==(std::default_sentinel_t) const { return r_ <= 0; }

   private:
    Ws w_;
    i64 r_ = 0;
  };

  RecordChain(Ws w, i64 first) : w_(w), first_(first) {}
  iterator begin() const { return iterator(w_, first_); }
  std::default_sentinel_t end() const { return {}; }
  // The number of records in the chain (a walk along it).
  i64 count() const {
    i64 n = 0;
    for (iterator it = begin(); it != end(); ++it) ++n;
    return n;
  }

 private:
  Ws w_;
  i64 first_;
};

// A chain walked for release: the link of each record is read before the
// body runs on it, so that the body may release (or overwrite) the record
// it stands on, as the hand-written release loop
//   for (i64 r = first, next = 0; r > 0; r = next) { next = w[r + 1]; drels(r, n, w); }
// does. A body must not relink the record that follows: its link is read
// when the walk moves there, before that record's body.
template <i64 Link>
class ReleasingChain {
 public:
  class iterator {
   public:
    using value_type = i64;
    using difference_type = std::ptrdiff_t;
    iterator() = default;
    iterator(Ws w, i64 r) : w_(w), r_(r) { read_link(); }
    i64 operator*() const { return r_; }
    iterator& operator++() {
      r_ = next_;
      read_link();
      return *this;
    }
    void operator++(int) { ++*this; }
    bool operator==(std::default_sentinel_t) const { return r_ <= 0; }

   private:
    void read_link() { next_ = r_ > 0 ? w_[r_ + Link] : 0; }
    Ws w_;
    i64 r_ = 0;
    i64 next_ = 0;
  };

  ReleasingChain(Ws w, i64 first) : w_(w), first_(first) {}
  iterator begin() const { return iterator(w_, first_); }
  std::default_sentinel_t end() const { return {}; }

 private:
  Ws w_;
  i64 first_;
};

// At most `most` records of a chain, the walk bounded against a damaged
// link that loops (a chain read from a file, a workspace of unknown state),
// as a hand-written loop that counts its steps and stops at `most` does.
// Links are read after the body, as in RecordChain, so a body may relink
// the record it stands on.
template <i64 Link>
class CappedChain {
 public:
  class iterator {
   public:
    using value_type = i64;
    using difference_type = std::ptrdiff_t;
    iterator() = default;
    iterator(Ws w, i64 r, i64 left) : w_(w), r_(r), left_(left) {}
    i64 operator*() const { return r_; }
    iterator& operator++() {
      r_ = w_[r_ + Link];
      --left_;
      return *this;
    }
    void operator++(int) { ++*this; }
    bool operator==(std::default_sentinel_t) const { return r_ <= 0 || left_ <= 0; }

   private:
    Ws w_;
    i64 r_ = 0;
    i64 left_ = 0;
  };

  CappedChain(Ws w, i64 first, i64 most) : w_(w), first_(first), most_(most) {}
  iterator begin() const { return iterator(w_, first_, most_); }
  std::default_sentinel_t end() const { return {}; }

 private:
  Ws w_;
  i64 first_;
  i64 most_;
};

// The records of the chain that begins with the record at `first` (a head
// word's value), linked as Kind says (Kind::kLink).
template <class Kind = LinkedThroughWord0>
RecordChain<link_offset<Kind>()> chain(Ws w, i64 first) {
  return RecordChain<link_offset<Kind>()>(w, first);
}
// The same records for a walk whose body releases them (see ReleasingChain):
//   for (const i64 r : chain_for_release<DiffusionRecord>(w, first)) drels(r, n, w);
template <class Kind = LinkedThroughWord0>
ReleasingChain<link_offset<Kind>()> chain_for_release(Ws w, i64 first) {
  return ReleasingChain<link_offset<Kind>()>(w, first);
}
// The first `most` records of the chain at most (see CappedChain):
//   for (const i64 rec : chain_at_most(w, w[eq + eqw::kComponents], kMaxListSteps)) ...
template <class Kind = LinkedThroughWord0>
CappedChain<link_offset<Kind>()> chain_at_most(Ws w, i64 first, i64 most) {
  return CappedChain<link_offset<Kind>()>(w, first, most);
}
// The first record of the chain for which `wanted` holds (a walk that
// stops there), 0 when none does:
//   const i64 lap = find_in_chain<DiffusionRecord>(iw, first, [&](i64 p) { ... });
template <class Kind = LinkedThroughWord0, class Wanted>
i64 find_in_chain(Ws w, i64 first, Wanted wanted) {
  for (const i64 r : chain<Kind>(w, first)) {
    if (wanted(r)) return r;
  }
  return 0;
}
// A bare pointer counts its words from 0: it is no workspace view.
template <class Kind = LinkedThroughWord0>
void chain(const i64* words, i64 first) = delete;
template <class Kind = LinkedThroughWord0>
void chain(i64* words, i64 first) = delete;
template <class Kind = LinkedThroughWord0>
void chain_for_release(const i64* words, i64 first) = delete;
template <class Kind = LinkedThroughWord0>
void chain_for_release(i64* words, i64 first) = delete;
template <class Kind = LinkedThroughWord0>
void chain_at_most(const i64* words, i64 first, i64 most) = delete;
template <class Kind = LinkedThroughWord0>
void chain_at_most(i64* words, i64 first, i64 most) = delete;

}  // namespace vn
