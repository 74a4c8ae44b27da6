// Constitution texts of a curve's phases and the address arrays through
// which a C host reaches each phase text.
#include "post/export_texts_fixture.hpp"

namespace vn::testing {
namespace {

using namespace rova3_post_t;

using ExportTextAddresses = ExportTextsTest;

// Builds phase texts from constituent lists and checks the arrays of addresses that point at them.
// compose_phase_constitution_text turns integer lists into strings such as "(FE,NI:VA)",
// store_c_pointers collects the address of each text, and set_c_string_pointers does both for the
// curves linked under root. The address arrays own no characters: an entry is the base address of
// a text held elsewhere, so it is valid just as long as that text is. Errors are left in the
// shared fel1 and fel2 records, which the tests check after composing.
TEST_F(ExportTextAddresses, ConstitutionTextsComposedInPlaceAndKept) {
  const i64 fe = species("FE"), ni = species("NI"), va = species("VA");
  iarray_array data{};
  allocate_iarray_array(3, data);
  // The list starts with the number of groups, then the size of each, then the species: 2 groups
  // of 2 and 1 give "(FE,NI:VA)". In the next list the second group has size 0 and is written as
  // NONE.
  fill(holders(data)[0], {2, 2, 1, fe, ni, va});
  fill(holders(data)[1], {2, 2, 0, fe, ni});
  // The third phase has no data: its text stays without storage.
  carray_array texts{};
  compose_phase_constitution_text(data, texts, rez());
  ASSERT_EQ(fel1.code, 0) << trim_blanks(fel2.message);
  ASSERT_EQ(texts.extent, 3);
  const carray* t = holders(texts);
  EXPECT_EQ(carray_text(&t[0]), "(FE,NI:VA)");
  // Ten characters and the NUL.
  EXPECT_EQ(t[0].extent, 11);
  EXPECT_EQ(elements<const char>(&t[0])[10], '\0');
  EXPECT_EQ(carray_text(&t[1]), "(FE,NI:NONE)");
  EXPECT_EQ(t[2].base_address, 0);

  const i64 list = texts.base_address, first = t[0].base_address, second = t[1].base_address;
  // Composing again with the same data must reuse the storage, because a host may still hold these
  // addresses.
  compose_phase_constitution_text(data, texts, rez());
  EXPECT_EQ(texts.base_address, list);
  EXPECT_EQ(holders(texts)[0].base_address, first);
  EXPECT_EQ(holders(texts)[1].base_address, second);
  EXPECT_EQ(carray_text(&holders(texts)[1]), "(FE,NI:NONE)");

  // Data without storage change nothing.
  iarray_array none{};
  compose_phase_constitution_text(none, texts, rez());
  EXPECT_EQ(texts.base_address, list);
  deallocate_carray_array(texts);
  deallocate_iarray_array(data);
}

TEST_F(ExportTextAddresses, AddressPerTextZeroWithoutStorage) {
  carray_array texts{};
  allocate_carray_array(3, texts);
  put_text(holders(texts)[0], "LIQUID");
  put_text(holders(texts)[2], "FCC_A1");
  iarray* addresses = nullptr;
  // Starts from a null pointer, so the call has to create the holder. The middle text was not
  // filled and gets 0, which keeps the other entries at the index of their phase.
  store_c_pointers(texts, addresses);
  ASSERT_EQ(extent_of(addresses), 3);
  const i64* a = elements<const i64>(addresses);
  EXPECT_EQ(a[0], holders(texts)[0].base_address);
  EXPECT_EQ(a[1], 0);
  EXPECT_EQ(a[2], holders(texts)[2].base_address);
  EXPECT_STREQ(reinterpret_cast<const char*>(a[2]), "FCC_A1");

  // A list without storage leaves the array without storage, not empty.
  deallocate_carray_array(texts);
  store_c_pointers(texts, addresses);
  ASSERT_NE(addresses, nullptr);
  EXPECT_EQ(addresses->base_address, 0);
  EXPECT_EQ(addresses->flags & 1, 0);
  deallocate_iarray(addresses);
  delete addresses;
}

TEST_F(ExportTextAddresses, EveryCurveGetsItsSixAddressArrays) {
  auto* c = new plot_data{};
  auto* d = new plot_data{};
  root->first = c;
  c->next = d;
  const i64 fcc = phase("FCC_A1");
  c->nentered = 1;
  fill(c->entered_phases, {fcc});
  allocate_carray_array(1, c->entered_names);
  put_text(holders(c->entered_names)[0], "AUSTENITE");
  allocate_iarray_array(1, c->entered_constituents);
  fill(holders(c->entered_constituents)[0], {2, 1, 1, species("NI"), species("VA")});
  // The holder exists but has no text, so its address array has one entry of 0. The entered
  // orderings were not allocated at all, and their pointer stays null.
  allocate_carray_array(1, c->fixed_orderings);
  // The second curve has no phases at all.
  ASSERT_EQ(fel1.code, 0) << trim_blanks(fel2.name) << trim_blanks(fel2.message);
  // Composes the constitution texts as well as the addresses: the test supplied constituents, yet
  // no entered constitution text.
  set_c_string_pointers(root, rez());
  ASSERT_EQ(fel1.code, 0) << trim_blanks(fel2.name) << trim_blanks(fel2.message);
  EXPECT_STREQ(reinterpret_cast<const char*>(elements<i64>(c->entered_name_ptrs)[0]), "AUSTENITE");
  EXPECT_STREQ(reinterpret_cast<const char*>(elements<i64>(c->entered_constitution_ptrs)[0]), "(NI:VA)");
  EXPECT_EQ(c->entered_ordering_ptrs, nullptr);
  ASSERT_EQ(extent_of(c->fixed_ordering_ptrs), 1);
  EXPECT_EQ(elements<i64>(c->fixed_ordering_ptrs)[0], 0);
  // For a curve without phases the arrays may be null or lack storage; extent_of gives 0 here.
  for (iarray* h : {d->entered_name_ptrs, d->entered_constitution_ptrs, d->fixed_name_ptrs,
                    d->fixed_constitution_ptrs, d->fixed_ordering_ptrs})
    EXPECT_EQ(extent_of(h), 0);
}

// An unknown species stops composing that list with its error left set; the
// addresses are still built and the following curves are walked.
TEST_F(ExportTextAddresses, UnknownSpeciesLeavesTheErrorAndTheWalkGoesOn) {
  auto* c = new plot_data{};
  auto* d = new plot_data{};
  root->first = c;
  c->next = d;
  allocate_iarray_array(2, c->entered_constituents);
  // One group with one species whose number is not known to the system. The valid FE list after it
  // also ends with address 0, since composing stops at the first error.
  fill(holders(c->entered_constituents)[0], {1, 1, 99999});
  fill(holders(c->entered_constituents)[1], {1, 1, species("FE")});
  allocate_carray_array(1, d->fixed_names);
  put_text(holders(d->fixed_names)[0], "BCC");
  set_c_string_pointers(root, rez());
  EXPECT_NE(fel1.code, 0);
  // The address array still has one entry per phase despite the error, so the host can index it as
  // usual.
  ASSERT_EQ(extent_of(c->entered_constitution_ptrs), 2);
  EXPECT_EQ(elements<i64>(c->entered_constitution_ptrs)[0], 0);
  EXPECT_EQ(elements<i64>(c->entered_constitution_ptrs)[1], 0);
  // The second curve is handled although the error from the first is still set.
  ASSERT_EQ(extent_of(d->fixed_name_ptrs), 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(elements<i64>(d->fixed_name_ptrs)[0]), "BCC");
}

}  // namespace
}  // namespace vn::testing
