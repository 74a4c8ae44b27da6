// The REACTOR workspace file: the version 10, then the REZ, ROVA-3 and
// REACTOR workspaces, each as one unformatted sequential record holding its
// count of words in use followed by those words.
#include <algorithm>
#include <bit>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "modules/reactor/reactor.hpp"
#include "database/database_directory.hpp"
#include "modules/reactor/reactor_text.hpp"
#include "rez/data/data.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/console/console.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "bridge/consistency_checks.hpp"
#include "bridge/state_mirroring.hpp"

namespace vn {

static_assert(std::endian::native == std::endian::little,
              "workspace files are written as little-endian words");

namespace {

constexpr i64 kFileVersion = 10;
constexpr i64 kWordBytes = 8;

void file_system_error() {
  if (!error_pending()) st2err(1118, "RCWSF", "FILE SYSTEM ERROR");
}

// Asks the file name and opens it on a file unit, which expands the name
// and checks its status; the record helper then reads or writes the file
// itself. False when the command ends (silently for "NONE").
bool ask_file(std::string& line, i64& pos, bool save, std::string& path) {
  ReactorState& s = reactor_state();
  std::string answer(kFileNameWidth, ' ');
  if (save) {
    gparwd("Workspace file ", line, pos, 1, answer, s.workspace_file, "RCT", 0, filhlp);
  } else {
    gparfd("Workspace file ", line, pos, 1, answer, s.workspace_file, "RCT", 0, filhlp);
  }
  if (error_pending()) return false;
  const std::string name(trim_blanks(answer));
  if (to_upper(name) == "NONE") return false;
  if (name.empty()) {
    st2err(1119, "RCWSF", "NO FILE NAME");
    return false;
  }
  const i64 unit = next_file_unit();
  mlopen(unit, name, "RCT", 100, save ? 0 : 1, 0);
  if (error_pending()) return false;
  path = mlopen_unit_info(unit).name;
  unit_close(unit);
  s.workspace_file = name;
  return true;
}

bool write_words(SequentialUnformattedFile& out, std::span<const i64> words) {
  return out.write_record(std::as_bytes(words)) == RecordStatus::ok;
}

// One workspace as its count of words in use and those words.
bool write_workspace(SequentialUnformattedFile& out, Ws w) {
  i64 used = 0;
  wrkchk(used, w[freelist::kWorkspaceSize], w);
  if (error_pending()) return false;
  std::vector<i64> record(static_cast<std::size_t>(used + 1));
  record[0] = used;
  std::copy(w.at(1), w.at(1) + used, record.begin() + 1);
  return write_words(out, record);
}

// Reads the next record as a workspace for `live` into a scratch copy of
// the live workspace's size: its count must fit that size and its free
// list must be sound at that size.
bool read_workspace(SequentialUnformattedFile& in, Ws live, std::vector<i64>& copy, i64& used) {
  const i64 size = live[2];
  std::vector<std::byte> data;
  if (in.read_record(data, static_cast<std::size_t>(kWordBytes * (size + 1))) != RecordStatus::ok ||
      data.size() < static_cast<std::size_t>(2 * kWordBytes) || data.size() % kWordBytes != 0) {
    return false;
  }
  i64 count = 0;
  std::memcpy(&count, data.data(), sizeof count);
  if (count < 2 || count > size || static_cast<i64>(data.size()) != kWordBytes * (count + 1)) return false;
  try {
    copy.assign(static_cast<std::size_t>(size), 0);
  } catch (...) {
    return false;
  }
  std::memcpy(copy.data(), data.data() + kWordBytes, static_cast<std::size_t>(count * kWordBytes));
  const Ws w(copy.data());
  wrkchk(used, size, w);
  if (error_pending()) {
    reserr();
    return false;
  }
  return used <= count;
}

// Whether every record that the REACTOR header leads to lies inside the
// words in use, every chain ends, and the stream blocks of the phase
// outlets hold the amounts of `ncomp` components.
bool reactor_records_fit(Ws r, i64 used, i64 ncomp) {
  const auto inside = [&](i64 address, i64 words) {
    return address > kReactorReservedWords + 2 && address + words - 1 <= used;
  };
  // A chain visits each record once at most.
  const auto ends = [&](i64& steps) { return ++steps <= used; };
  const auto link_fits = [&](i64 link) { return link >= 0 && link <= used; };
  const auto outlet_fits = [&](i64 outlet) {
    if (!inside(outlet, rlw::kHead)) return false;
    const i64 kind = r[outlet + rlw::kKind];
    const i64 owner = r[outlet + rlw::kOwner];
    if (!inside(owner, rcw::kDividerHead) || !link_fits(r[outlet + rlw::kPartner])) return false;
    if (kind == kShareKind) return r[outlet + rlw::kData] >= 1 && r[outlet + rlw::kData] <= 100;
    const i64 block = r[outlet + rlw::kData];
    if (kind == kSpeciesFeedKind || kind == kHeatFeedKind) return block == outlet + rlw::kHead && inside(block, 4);
    if (kind == kPhaseOutletKind) {
      return block == outlet + rlw::kHead && inside(block, ncomp + 3) && r[block + rsw::kSize] == ncomp + 3;
    }
    return false;
  };
  const auto partner_fits = [&](i64 partner) {
    return partner == 0 || (inside(partner, rlw::kHead) && inside(r[partner + rlw::kOwner], rcw::kDividerHead));
  };
  i64 steps = 0;
  for (const i64 box : chain<LinkedThrough<rcw::kNext>>(r, r[rch::kFirstStageBox])) {
    if (!ends(steps) || !inside(box, rcw::kStageBoxWords)) return false;
    const i64 kind = r[box + rcw::kKind];
    if (kind < kSurroundingsKind || kind > kTemperatureControlledKind) return false;
    const i64 block = std::abs(r[box + rcw::kInitialState]);
    if (kind != kSurroundingsKind && !inside(block, ncomp + 1)) return false;
    for (const i64 inlet : chain<LinkedThrough<rlw::kNext>>(r, r[box + rcw::kInlets])) {
      if (!ends(steps) || !inside(inlet, rlw::kHead) || r[inlet + rlw::kPartner] == 0 ||
          !partner_fits(r[inlet + rlw::kPartner])) {
        return false;
      }
    }
    for (const i64 outlet : chain<LinkedThrough<rlw::kNext>>(r, r[box + rcw::kOutlets])) {
      if (!ends(steps) || !outlet_fits(outlet) || !partner_fits(r[outlet + rlw::kPartner])) return false;
    }
  }
  for (const i64 divider : chain<LinkedThrough<rcw::kNext>>(r, r[rch::kFirstDivider])) {
    if (!ends(steps) || !inside(divider, rcw::kDividerHead + rlw::kHead) ||
        r[divider + rcw::kKind] != kDividerKind || r[divider + rcw::kInlets] != divider + rcw::kDividerInlet ||
        r[divider + rcw::kOutlets] != divider + rcw::kDividerShares ||
        !partner_fits(r[divider + rcw::kDividerInlet + rlw::kPartner])) {
      return false;
    }
    for (const i64 share : chain<LinkedThrough<rlw::kNext>>(r, r[divider + rcw::kOutlets])) {
      if (!ends(steps) || !outlet_fits(share) || !partner_fits(r[share + rlw::kPartner])) return false;
    }
  }
  return true;
}

}  // namespace

void save_reactor_workspace(std::string& line, i64& pos, Ws r, Ws rova3, Ws rez) {
  std::string path;
  if (!ask_file(line, pos, true, path)) return;
  SequentialUnformattedFile out;
  const i64 version = kFileVersion;
  bool ok = out.open_write(path) == RecordStatus::ok;
  ok = ok && write_words(out, std::span<const i64>(&version, 1));
  ok = ok && write_workspace(out, rez);
  ok = ok && write_workspace(out, rova3);
  ok = ok && write_workspace(out, r);
  const bool closed = out.close() == RecordStatus::ok;
  if (!ok || !closed) file_system_error();
}

void read_reactor_workspace(std::string& line, i64& pos, Ws r, Ws rova3, Ws rez, Ws scratch) {
  std::string path;
  if (!ask_file(line, pos, false, path)) return;
  SequentialUnformattedFile in;
  if (in.open_read(path) != RecordStatus::ok) return file_system_error();
  std::vector<std::byte> data;
  if (in.read_record(data, 64) != RecordStatus::ok || data.size() != static_cast<std::size_t>(kWordBytes)) {
    return file_system_error();
  }
  i64 version = 0;
  std::memcpy(&version, data.data(), sizeof version);
  if (version != kFileVersion) {
    st2err(1120, "RCWSF", "WRONG VERSION");
    return;
  }
  // All three workspaces into checked copies first; the live ones are
  // replaced together.
  std::vector<i64> rez_copy;
  std::vector<i64> rova3_copy;
  std::vector<i64> reactor_copy;
  i64 rez_used = 0;
  i64 rova3_used = 0;
  i64 reactor_used = 0;
  bool ok = read_workspace(in, rez, rez_copy, rez_used) && rez_workspace_fits(Ws(rez_copy.data()), rez_used);
  ok = ok && read_workspace(in, rova3, rova3_copy, rova3_used) &&
       rova3_fits_rez(Ws(rova3_copy.data()), rova3_used, Ws(rez_copy.data()));
  ok = ok && read_workspace(in, r, reactor_copy, reactor_used) &&
       reactor_records_fit(Ws(reactor_copy.data()), reactor_used,
                           reactor_components(Ws(rova3_copy.data())));
  in.close();
  if (!ok) return file_system_error();

  std::copy(rez_copy.begin(), rez_copy.end(), rez.at(1));
  rez_copy = {};
  // Values cached in the function records belong to the saved session.
  gsfc(rez);
  std::string database(24, ' ');
  gstdbg(database, rez);
  if (!error_pending()) set_current_database_index(trim_blanks(database));
  if (!error_pending()) java_invalidate_caches();
  if (!error_pending()) deldpst();
  if (!error_pending()) deallocateglobalgridwrapper();
  if (!error_pending()) init_ghost_phase_index(rez);
  if (!error_pending()) rez_consistency(rez);
  if (error_pending()) return;
  std::string bang = "!";
  i64 at = 0;
  qequic(bang, at, rova3, scratch, rez);
  reserr();
  std::copy(rova3_copy.begin(), rova3_copy.end(), rova3.at(1));
  std::copy(reactor_copy.begin(), reactor_copy.end(), r.at(1));
  if (rova3[r3h::kCurrent] != 0) qtpini(rova3[r3h::kCurrent], rova3, rez);
  if (error_pending()) return;
  i64 flag = 0;
  reactor_state().rez_stamp = kgsame(flag, rez);
}

}  // namespace vn
