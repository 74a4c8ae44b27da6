// Clearing the free words of a workspace held in lazily committed memory:
// every word written is cleared, and pages never written are not read into
// memory.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <vector>

#include "support/free_words.hpp"

namespace vn {
namespace {

TEST(FreeWords, WrittenWordsAreClearedAndUntouchedPagesStayOutOfMemory) {
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::size_t pages = 64;
  const std::size_t bytes = pages * page;
  void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(p, MAP_FAILED);
  auto* words = static_cast<i64*>(p);
  const Ws w(words);
  const auto per_page = static_cast<i64>(page / sizeof(i64));
  const i64 n = static_cast<i64>(pages) * per_page;
  // Words on pages 0, 10 (its first and last word) and 40, and the last
  // word; the range to clear starts inside page 0 after a word that stays.
  w[1] = 7;
  w[5] = -1;
  w[10 * per_page + 1] = 3;
  w[11 * per_page] = 4;
  w[40 * per_page + 17] = 5;
  w[n] = 6;
  clear_free_words(w, 2, n);
  EXPECT_EQ(w[1], 7);
  for (const i64 k : {i64{5}, 10 * per_page + 1, 11 * per_page, 40 * per_page + 17, n}) EXPECT_EQ(w[k], 0) << k;
  std::vector<unsigned char> resident(pages);
  ASSERT_EQ(::mincore(p, bytes, resident.data()), 0);
  int in_memory = 0;
  for (const unsigned char r : resident) in_memory += r & 1;
  EXPECT_EQ(in_memory, 4);  // the pages written, no more
  // A word just behind the range stays, the words of its block in the
  // range are cleared.
  w[2 * per_page + 3] = 8;
  w[2 * per_page + 4] = 2;
  clear_free_words(w, 2, 2 * per_page + 3);
  EXPECT_EQ(w[2 * per_page + 3], 0);
  EXPECT_EQ(w[2 * per_page + 4], 2);
  // An empty range changes nothing.
  w[3] = 9;
  clear_free_words(w, 4, 3);
  EXPECT_EQ(w[3], 9);
  ::munmap(p, bytes);
}

}  // namespace
}  // namespace vn
