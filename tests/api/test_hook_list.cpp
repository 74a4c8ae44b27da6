// The tables of hooks that carry calls up the layers, held against their
// list (tools/hooks_allowed.txt) once the library is loaded and every
// registrar has run: each member of each table is listed, each listed
// member is one of its table, the library sets each member the list gives
// to a registrar (and leaves each it gives to a host), and the registrar's
// file assigns it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "database/outside_services.hpp"
#include "post/diffusion_outside_services.hpp"
#include "rez/data/outside_services.hpp"
#include "support/java_side_hooks.hpp"
#include "support/outside_services.hpp"
#include "zuvo/console/outside_services.hpp"
#include "zuvo/equilibrium/outside_services.hpp"

namespace vn {
namespace {

namespace fs = std::filesystem;
using testing::lines_of;
using testing::read_file;

const fs::path kSourceDir = VN_SOURCE_DIR;

// A member of a table as the library holds it now.
struct LiveMember {
  std::string name;  // "Table.member"
  bool set = false;
};

// Every member of one table, in its order. A member counts as set when its
// pointer differs from a fresh table's (null, or the neutral body the
// table gives it). Slots that coincide or fall outside the table are
// faults: a member list that names one member twice would leave another
// out.
template <class Table, std::size_t N>
void walk(const char* table_name, const Table& live, const HookMember<Table> (&members)[N],
          std::vector<LiveMember>& out, std::vector<std::string>& faults) {
  const Table fresh{};
  std::set<std::ptrdiff_t> offsets;
  for (const HookMember<Table>& member : members) {
    const std::string name = std::string(table_name) + "." + std::string(member.name);
    const std::ptrdiff_t offset =
        static_cast<const char*>(member.slot(live)) - reinterpret_cast<const char*>(&live);
    if (offset < 0 || offset + sizeof(void (*)()) > sizeof(Table) ||
        !offsets.insert(offset).second) {
      faults.push_back(name + ": its slot is another member's or outside the table");
      continue;
    }
    const bool set =
        std::memcmp(reinterpret_cast<const char*>(&live) + offset,
                    reinterpret_cast<const char*>(&fresh) + offset, sizeof(void (*)())) != 0;
    out.push_back({name, set});
  }
}

std::vector<LiveMember> live_members(std::vector<std::string>& faults) {
  std::vector<LiveMember> out;
  walk("DatabaseHooks", database_hooks, database_hook_members, out, faults);
  walk("KineticVariableHooks", kinetic_variable_hooks, kinetic_variable_hook_members, out, faults);
  walk("AssessmentHooks", assessment_hooks, assessment_hook_members, out, faults);
  walk("PostProcessorHooks", post_processor_hooks, post_processor_hook_members, out, faults);
  walk("JavaSideHooks", java_side_hooks, java_side_hook_members, out, faults);
  walk("RunModeHooks", run_mode_hooks, run_mode_hook_members, out, faults);
  walk("RezDataHooks", rez_data_hooks, rez_data_hook_members, out, faults);
  walk("DiffusionDataHooks", diffusion_data_hooks, diffusion_data_hook_members, out, faults);
  walk("DiffusionCurveHooks", diffusion_curve_hooks, diffusion_curve_hook_members, out, faults);
  return out;
}

// Whether the text assigns `field` (".member = ", not a comparison).
bool assigns(const std::string& text, const std::string& field) {
  for (std::size_t at = text.find(field); at != std::string::npos; at = text.find(field, at + 1)) {
    std::size_t next = text.find_first_not_of(" \t\n", at + field.size());
    if (next != std::string::npos && text[next] == '=' && text.compare(next, 2, "==") != 0) {
      return true;
    }
  }
  return false;
}

// What the list's text and the live tables disagree on, one line a fault.
std::vector<std::string> hook_list_faults(const std::string& list) {
  std::vector<std::string> faults;
  static const std::regex entry(R"((\w+\.\w+)  set by: ([^;]+); why: ([^;]+); unset: ([^;]+))");
  std::map<std::string, std::string> owners;
  int number = 0;
  for (const std::string& line : lines_of(list)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    std::smatch m;
    if (!std::regex_match(line, m, entry)) {
      faults.push_back("line " + std::to_string(number) +
                       ": not 'Table.member  set by: owner; why: reason; unset: answer'");
    } else if (!owners.emplace(m[1], m[2]).second) {
      faults.push_back(std::string(m[1]) + ": listed twice");
    }
  }

  for (const LiveMember& member : live_members(faults)) {
    const auto listed = owners.find(member.name);
    if (listed == owners.end()) {
      faults.push_back(member.name + ": a member of its table that the list does not hold");
      continue;
    }
    const std::string owner = listed->second;
    owners.erase(listed);
    if (owner == "host") {
      if (member.set)
        faults.push_back(member.name + ": set in the library, listed as set by: host");
      continue;
    }
    if (!member.set) faults.push_back(member.name + ": left unset, listed as set by: " + owner);
    static std::map<std::string, std::string> registrars;
    if (!registrars.contains(owner)) registrars[owner] = read_file(kSourceDir / "src" / owner);
    if (!assigns(registrars[owner], member.name.substr(member.name.find('.')))) {
      faults.push_back(member.name + ": " + owner + " does not set it");
    }
  }
  for (const auto& [name, owner] : owners) {
    faults.push_back(name + ": listed, but not a member of its table");
  }
  return faults;
}

std::string hook_list() { return read_file(kSourceDir / "tools" / "hooks_allowed.txt"); }

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(HookList, EveryMemberOfEveryTableIsListedAndSetAsListed) {
  const std::string list = hook_list();
  ASSERT_FALSE(list.empty()) << "no " << (kSourceDir / "tools" / "hooks_allowed.txt");
  EXPECT_EQ(joined(hook_list_faults(list)), "");
}

// Each kind of drift between the list and the tables is reported, naming
// the member: a line taken out, a line for no member, a member given to a
// host that the library sets, a registrar that does not assign it, and a
// member that its registrar no longer sets.
TEST(HookList, EachKindOfDriftIsReported) {
  const std::string list = hook_list();
  const std::string sgtbeg_line = [&] {
    for (const std::string& line : lines_of(list)) {
      if (line.starts_with("RezDataHooks.sgtbeg ")) return line + "\n";
    }
    return std::string();
  }();
  ASSERT_FALSE(sgtbeg_line.empty());
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = list;
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  };
  struct Case {
    std::string list;
    std::string fault;
  };
  const Case cases[] = {
      {replaced(sgtbeg_line, ""),
       "RezDataHooks.sgtbeg: a member of its table that the list does not hold\n"},
      {list + "RezDataHooks.sgtend  set by: database/rez_data_services.cpp; why: w; unset: u\n",
       "RezDataHooks.sgtend: listed, but not a member of its table\n"},
      {replaced("PostProcessorHooks.lpostp  set by: post/post_monitor.cpp",
                "PostProcessorHooks.lpostp  set by: host"),
       "PostProcessorHooks.lpostp: set in the library, listed as set by: host\n"},
      {replaced("PostProcessorHooks.lpostp  set by: post/post_monitor.cpp",
                "PostProcessorHooks.lpostp  set by: zuvo/console/outside_services.cpp"),
       "PostProcessorHooks.lpostp: zuvo/console/outside_services.cpp does not set it\n"},
      {list + sgtbeg_line, "RezDataHooks.sgtbeg: listed twice\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    EXPECT_EQ(joined(hook_list_faults(c.list)), c.fault);
  }

  const auto registered = diffusion_curve_hooks.pstlcp;
  diffusion_curve_hooks.pstlcp = nullptr;
  const std::string unset = joined(hook_list_faults(list));
  diffusion_curve_hooks.pstlcp = registered;
  EXPECT_EQ(unset,
            "DiffusionCurveHooks.pstlcp: left unset, listed as set by: "
            "diffusion/post/curve_builder.cpp\n");

  const auto body = java_side_hooks.java_is_tdb_file;
  java_side_hooks.java_is_tdb_file = JavaSideHooks{}.java_is_tdb_file;
  const std::string neutral = joined(hook_list_faults(list));
  java_side_hooks.java_is_tdb_file = body;
  EXPECT_EQ(neutral,
            "JavaSideHooks.java_is_tdb_file: left unset, listed as set by: "
            "bridge/java_side_registration.cpp\n");
}

}  // namespace
}  // namespace vn
