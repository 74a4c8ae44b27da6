// The in-memory diagram's records: the arrays behind their handles, their
// release, and a C host walking a built diagram by word numbers.
#include <gtest/gtest.h>

#include <string>

#include "post/rova3_post.hpp"

// Checks the storage behind the diagram's handles and then lets a C function read a whole diagram
// through raw addresses. The first two tests follow holders through creation, reallocation and
// release, including null holders and arrays whose elements are holders themselves. The last one
// links curves, a label and a primitive under the global root and compares the text written by
// walk_diagram_in_c with the expected layout. That text depends on the word position of each field
// read, so moving a field in a record breaks it.
extern "C" int walk_diagram_in_c(std::int64_t root, char* text, std::size_t size);

namespace vn::testing {
namespace {

using namespace rova3_post_t;

TEST(DiagramHandles, ReallocationKeepsSameCountAndEmptiesNegativeOnes) {
  iarray* h = nullptr;
  reallocate_iarray(h, 3);  // a null holder is created by its first reallocation
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->flags, 5);
  EXPECT_EQ(h->element_length, 8);
  EXPECT_EQ(h->stride, 8);
  EXPECT_EQ(h->lower_bound, 1);
  EXPECT_EQ(h->extent, 3);
  // elements gives a plain pointer counted from 0, although the handle's lower bound is 1: v[0] is
  // element 1 for the host.
  i64* v = elements<i64>(h);
  v[0] = 7;
  v[2] = 9;
  const i64 base = h->base_address;
  // An unchanged count must neither move nor clear the storage; the address and both values prove
  // it.
  reallocate_iarray(h, 3);
  EXPECT_EQ(h->base_address, base);
  EXPECT_EQ(elements<i64>(h)[0], 7);
  EXPECT_EQ(elements<i64>(h)[2], 9);

  // A negative count gives an empty array that still has storage: the lowest flag bit stays set.
  // That differs from a released array, whose bit is clear and whose address is 0.
  reallocate_iarray(h, -1);
  EXPECT_EQ(h->extent, 0);
  EXPECT_EQ(h->flags & 1, 1);

  carray* t = nullptr;
  // Six characters and the closing NUL make an extent of 7; carray_text leaves the NUL out again.
  store_carray_text(t, "FCC_A1");
  EXPECT_EQ(t->element_length, 1);
  EXPECT_EQ(t->extent, 7);
  EXPECT_EQ(carray_text(t), "FCC_A1");
  EXPECT_EQ(elements<char>(t)[6], '\0');

  // Releasing storage keeps the holder, without storage; a second release
  // and a release of null change nothing.
  deallocate_iarray(h);
  EXPECT_EQ(h->base_address, 0);
  EXPECT_EQ(h->flags & 1, 0);
  deallocate_iarray(h);
  deallocate_carray(nullptr);
  plot_data* none = nullptr;
  deallocate_plot_data(none);
  precord* no_root = nullptr;
  deallocate_precord(no_root);
  // deallocate_iarray frees the elements but not the holder, so the holder needs its own delete.
  // For the text below the order matters, as the holder carries the address of the storage.
  delete h;
  deallocate_carray(t);
  delete t;
}

TEST(DiagramHandles, ArraysOfHoldersAreFreshHoldersWithoutStorage) {
  plot_data* c = new plot_data{};
  allocate_carray_array(2, c->entered_names);
  // An element is itself a handle of nine 8-byte words, hence 72 bytes.
  EXPECT_EQ(c->entered_names.element_length, 72);
  ASSERT_EQ(c->entered_names.extent, 2);
  auto* names = elements<carray>(&c->entered_names);
  EXPECT_EQ(names[0].base_address, 0);
  // A named pointer is needed because store_carray_text takes it by reference and can create a
  // holder through it.
  carray* first = &names[0];
  store_carray_text(first, "LIQUID");
  allocate_carray_array(2, c->entered_names);  // same count: kept
  EXPECT_EQ(carray_text(&elements<carray>(&c->entered_names)[0]), "LIQUID");
  // Changing the count replaces the holders, so "LIQUID" is lost; texts must be stored after the
  // final count is set.
  allocate_carray_array(3, c->entered_names);  // new count: fresh holders
  EXPECT_EQ(elements<carray>(&c->entered_names)[0].base_address, 0);
  store_carray_text(first = &elements<carray>(&c->entered_names)[1], "BCC_A2");
  allocate_iarray_array(1, c->fixed_constituents);
  iarray* k = &elements<iarray>(&c->fixed_constituents)[0];
  reallocate_iarray(k, 4);
  deallocate_plot_data(c);  // everything owned goes with it (ASan watches)
  EXPECT_EQ(c, nullptr);
}

// A diagram of one never-filled curve, one invariant curve, a label and a
// primitive, as a host receives it.
TEST(DiagramHandles, ACHostWalksTheRecordsByWordNumbers) {
  root = new precord{};
  plot_data* empty = new plot_data{};
  plot_data* curve = new plot_data{};
  empty->next = curve;
  // The host starts from `first` and follows `next`, so a curve missing from this chain would not
  // be seen.
  root->first = empty;
  root->last = curve;
  curve->capacity = 3;
  // kTrue is stored as -1, as the expected text shows; the host tests just the lowest bit.
  curve->invariant = kTrue;
  curve->block_start = kTrue;
  reallocate_parray(curve->x_values, 3);
  reallocate_parray(curve->y_values, 3);
  for (int i = 0; i < 3; ++i) {
    elements<double>(curve->x_values)[i] = 1.0 + i;
    elements<double>(curve->y_values)[i] = 0.5 * i;
  }
  root->labels = new label_data{};
  // The text has 13 characters, so the NUL sits at index 13 and 512 - 14 = 498 blanks fill the
  // rest of the field.
  set_fixed_text(root->labels->label_text, kLabelTextChars, "LIQUID+FCC_A1");
  root->labels->label_number = 2;
  root->labels->label_x = 0.25;
  root->labels->label_y = 0.75;
  root->labels->label_kind = 1;

  // Two texts of 80 characters each: "AB" padded with 78 blanks, and a blank one that is recorded
  // with address 0 and length 0.
  std::string texts = std::string("AB") + std::string(78, ' ') + std::string(80, ' ');
  const double x[] = {0.0, 1.5}, y[] = {0.0, 2.0};
  const i64 move[] = {kTrue, kFalse}, zero[] = {0, 0}, colour[] = {3, 4};
  const double size[] = {0.3, 0.3};
  i64 n = 2;
  postgexp(n, x, y, move, zero, 0, texts.data(), colour, zero, zero, size, size, zero, zero, zero,
           80);

  char text[4000];
  // Two curves, one label and one primitive make 4. The count does not depend on the buffer, since
  // the walker drops a piece that does not fit and goes on.
  EXPECT_EQ(walk_diagram_in_c(reinterpret_cast<std::int64_t>(root), text, sizeof text), 4);
  EXPECT_EQ(std::string(text),
            "curve capacity 0 invariant 0 (false) block_start 0 x none y none phases none"
            " entered_names[base 0 extent 0]\n"
            "curve capacity 3 invariant -1 (true) block_start -1"
            " x[base set length 8 offset 0 flags 5 rank 1 extent 3 stride 8 lower 1] 1 2 3"
            " y[base set length 8 offset 0 flags 5 rank 1 extent 3 stride 8 lower 1] 0 0.5 1"
            " phases none entered_names[base 0 extent 0]\n"
            "label 'LIQUID+FCC_A1' nul at 13, 498 blanks after; number 2 at 0.25 0.75 kind 1\n"
            "primitive 2 points kind 0: (0, 0 move colour 3 text AB len 2)"
            " (1.5, 2 draw colour 4 text none len 0)\n");
  deallocate_precord(root);
  EXPECT_EQ(root, nullptr);
}

}  // namespace
}  // namespace vn::testing
