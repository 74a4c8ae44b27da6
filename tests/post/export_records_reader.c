/* A graphical host's view of the in-memory diagram, written in C as such a
 * host would be: it is given the address of the root record and walks the
 * records by 8-byte word numbers only (word k of a record at address a is
 * at a + 8 (k - 1)), reading arrays through their 9-word handles. It writes
 * what it finds as text, one line per record, for the test to compare. */
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

typedef int64_t word;

static word at(word address, int k) { return ((const word*)(intptr_t)address)[k - 1]; }

static double real_at(word address, int k) {
  double r;
  memcpy(&r, (const word*)(intptr_t)address + (k - 1), sizeof r);
  return r;
}

/* Element i of the array behind the handle at `handle`, counted from its
 * lower bound. */
static word element_address(word handle, word i) {
  return at(handle, 1) + (i - at(handle, 9)) * at(handle, 8);
}

static double real_element(word handle, word i) {
  double r;
  memcpy(&r, (const void*)(intptr_t)element_address(handle, i), sizeof r);
  return r;
}

static word word_element(word handle, word i) {
  return *(const word*)(intptr_t)element_address(handle, i);
}

struct out {
  char* text;
  size_t size;
  size_t used;
};

static void put(struct out* o, const char* s) {
  size_t n = strlen(s);
  if (o->used + n + 1 > o->size) return;
  memcpy(o->text + o->used, s, n + 1);
  o->used += n;
}

static void put_handle(struct out* o, const char* name, word handle) {
  char line[200];
  if (handle == 0) {
    snprintf(line, sizeof line, " %s none", name);
  } else {
    snprintf(line, sizeof line, " %s[base %s length %lld offset %lld flags %lld rank %lld extent %lld stride %lld lower %lld]",
             name, at(handle, 1) != 0 ? "set" : "0", (long long)at(handle, 2),
             (long long)at(handle, 3), (long long)at(handle, 4), (long long)at(handle, 5),
             (long long)at(handle, 7), (long long)at(handle, 8), (long long)at(handle, 9));
  }
  put(o, line);
}

static void put_reals(struct out* o, word handle) {
  char item[40];
  word i;
  if (handle == 0 || (at(handle, 4) & 1) == 0) return;
  for (i = at(handle, 9); i < at(handle, 9) + at(handle, 7); ++i) {
    snprintf(item, sizeof item, " %g", real_element(handle, i));
    put(o, item);
  }
}

static void walk_curve(struct out* o, word c) {
  char line[200];
  snprintf(line, sizeof line, "curve capacity %lld invariant %lld (%s) block_start %lld",
           (long long)at(c, 10), (long long)at(c, 29), (at(c, 29) & 1) ? "true" : "false",
           (long long)at(c, 4));
  put(o, line);
  put_handle(o, "x", at(c, 7));
  put_reals(o, at(c, 7));
  put_handle(o, "y", at(c, 8));
  put_reals(o, at(c, 8));
  put_handle(o, "phases", at(c, 39));
  /* The inline array of legend texts of the entered phases: words 91-99. */
  snprintf(line, sizeof line, " entered_names[base %s extent %lld]",
           at(c, 91) != 0 ? "set" : "0", (long long)at(c, 91 + 6));
  put(o, line);
  put(o, "\n");
}

static void walk_label(struct out* o, word l) {
  char line[200];
  const char* text = (const char*)(intptr_t)(l + 8); /* words 2-65 */
  size_t nul = strlen(text);
  size_t blanks = 0, k;
  for (k = nul + 1; k < 512 && text[k] == ' '; ++k) ++blanks;
  snprintf(line, sizeof line, "label '%s' nul at %zu, %zu blanks after; number %lld at %g %g kind %lld\n",
           text, nul, blanks, (long long)at(l, 66), real_at(l, 68), real_at(l, 69),
           (long long)at(l, 75));
  put(o, line);
}

static void walk_primitive(struct out* o, word e) {
  char line[200];
  word i, n = at(e, 2);
  snprintf(line, sizeof line, "primitive %lld points kind %lld:", (long long)n, (long long)at(e, 3));
  put(o, line);
  for (i = 1; i <= n; ++i) {
    word text = word_element(at(e, 8), i);
    snprintf(line, sizeof line, " (%g, %g %s colour %lld text %s len %lld)",
             real_element(at(e, 4), i), real_element(at(e, 5), i),
             (word_element(at(e, 6), i) & 1) ? "move" : "draw",
             (long long)word_element(at(e, 10), i),
             text != 0 ? (const char*)(intptr_t)text : "none",
             (long long)word_element(at(e, 9), i));
    put(o, line);
  }
  put(o, "\n");
}

/* Walks the diagram at `root` (precord: 1 first curve, 6 first label,
 * 8 first primitive) into `text`; returns the number of records seen. */
int walk_diagram_in_c(word root, char* text, size_t size) {
  struct out o;
  int records = 0;
  word r;
  o.text = text;
  o.size = size;
  o.used = 0;
  if (size > 0) text[0] = '\0';
  for (r = at(root, 1); r != 0; r = at(r, 1), ++records) walk_curve(&o, r);
  for (r = at(root, 6); r != 0; r = at(r, 1), ++records) walk_label(&o, r);
  for (r = at(root, 8); r != 0; r = at(r, 1), ++records) walk_primitive(&o, r);
  return records;
}
