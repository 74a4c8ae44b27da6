// The members of a table of hooks (a struct of function pointers that a
// higher folder's registrar fills when the library loads), named, so that a
// check can walk every member of every table: the start-up test holds them
// against tools/hooks_allowed.txt, which gives each its owner, its reason
// and what a caller does while it is unset.
#pragma once

#include <cstddef>
#include <string_view>

namespace vn {

// One member of a table: its name and where its pointer lies in a table.
template <class Table>
struct HookMember {
  std::string_view name;
  const void* (*slot)(const Table& table);
};

namespace hook_member_detail {
template <class Pointer>
struct TableOf;
template <class Table, class Member>
struct TableOf<Member Table::*> {
  using type = Table;
};
}  // namespace hook_member_detail

// hook_member<&Table::member>("member").
template <auto Member>
constexpr auto hook_member(std::string_view name) {
  using Table = typename hook_member_detail::TableOf<decltype(Member)>::type;
  return HookMember<Table>{name,
                           [](const Table& table) -> const void* { return &(table.*Member); }};
}

// True when the list has as many entries as the table has pointers: a
// member added to a table and not to its list fails the static_assert
// beside the table. (The start-up test checks that the entries' slots are
// distinct, so that together they cover the table.)
template <class Table, std::size_t N>
constexpr bool names_every_member(const HookMember<Table> (&)[N]) {
  return sizeof(Table) == N * sizeof(void (*)());
}

}  // namespace vn
