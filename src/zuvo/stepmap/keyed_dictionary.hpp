// A string-keyed hash dictionary with singly linked bucket lists, written
// once for any value type. The Scheil module keeps its special
// temperatures (one real a key) and its averaged data (an array of reals a
// key) in two instances. Keys are compared as blank-padded texts of 20
// characters, case-sensitive; values are copied in and out.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

inline constexpr i64 kDictionaryBuckets = 4993;
inline constexpr std::size_t kDictionaryKeyLength = 20;

// The key as stored: cut to 20 characters and padded with blanks.
std::string dictionary_key(std::string_view key);

// The bucket (1 to 4993) of a key: h = 31 h + c over the bytes of the key
// without trailing blanks in wrapping 64-bit arithmetic, then
// |((h - 1) rem 4993) + 1|. The formula gives 0 for an empty key and for a
// few long keys whose sum wraps to a negative multiple of 4993; those use
// bucket 1, so that nothing outside the table is touched.
i64 dict_hashkey(std::string_view key, i64 length);

template <class V>
struct DictionaryEntry {
  std::unique_ptr<DictionaryEntry> next;
  std::string key;  // 20 characters
  V value;
};

template <class V>
struct KeyedDictionary {
  std::array<std::unique_ptr<DictionaryEntry<V>>, kDictionaryBuckets> buckets;
};

template <class V>
using DictionaryHandle = std::unique_ptr<KeyedDictionary<V>>;
template <class V>
using DictionaryList = std::unique_ptr<DictionaryEntry<V>>;

// List level. An entry owns its successor, so a list is freed from its head.
template <class V>
void list_create(DictionaryList<V>& head, std::string_view key, const V& value) {
  head = std::make_unique<DictionaryEntry<V>>();
  head->key = dictionary_key(key);
  head->value = value;
}

template <class V>
void list_destroy(DictionaryList<V>& head) {
  // Unlinked one entry at a time: a long list never recurses.
  while (head) head = std::move(head->next);
}

template <class V>
i64 list_count(const DictionaryList<V>& head) {
  i64 n = 0;
  for (const DictionaryEntry<V>* e = head.get(); e != nullptr; e = e->next.get()) ++n;
  return n;
}

template <class V>
DictionaryEntry<V>* list_next(const DictionaryEntry<V>* entry) {
  return entry->next.get();
}

template <class V>
void list_insert(DictionaryEntry<V>* entry, std::string_view key, const V& value) {
  auto added = std::make_unique<DictionaryEntry<V>>();
  added->key = dictionary_key(key);
  added->value = value;
  added->next = std::move(entry->next);
  entry->next = std::move(added);
}

template <class V>
void list_insert_head(DictionaryList<V>& head, std::string_view key, const V& value) {
  auto added = std::make_unique<DictionaryEntry<V>>();
  added->key = dictionary_key(key);
  added->value = value;
  added->next = std::move(head);
  head = std::move(added);
}

template <class V>
void list_delete_element(DictionaryList<V>& head, const DictionaryEntry<V>* entry) {
  DictionaryList<V>* link = &head;
  while (*link && link->get() != entry) link = &(*link)->next;
  if (*link) *link = std::move((*link)->next);
}

template <class V>
void list_get_data(const DictionaryEntry<V>* entry, std::string& key, V& value) {
  key = entry->key;
  value = entry->value;
}

template <class V>
void list_put_data(DictionaryEntry<V>* entry, std::string_view key, const V& value) {
  entry->key = dictionary_key(key);
  entry->value = value;
}

// Dictionary level. Every operation but dict_create needs a dictionary.
template <class V>
DictionaryEntry<V>* dict_get_elem(const DictionaryHandle<V>& dict, std::string_view key) {
  const std::string padded = dictionary_key(key);
  const i64 bucket = dict_hashkey(padded, static_cast<i64>(padded.size()));
  for (DictionaryEntry<V>* e = dict->buckets[static_cast<std::size_t>(bucket - 1)].get();
       e != nullptr; e = e->next.get()) {
    if (e->key == padded) return e;
  }
  return nullptr;
}

template <class V>
bool dict_has_key(const DictionaryHandle<V>& dict, std::string_view key) {
  return dict_get_elem(dict, key) != nullptr;
}

template <class V>
V dict_get_key(const DictionaryHandle<V>& dict, std::string_view key, const V& dict_null) {
  const DictionaryEntry<V>* e = dict_get_elem(dict, key);
  return e != nullptr ? e->value : dict_null;
}

// A new key goes into an empty bucket as its list, or right behind the
// bucket's first entry, so that the first entry of a bucket stays first.
template <class V>
void dict_add_key(DictionaryHandle<V>& dict, std::string_view key, const V& value) {
  if (DictionaryEntry<V>* e = dict_get_elem(dict, key)) {
    e->value = value;
    return;
  }
  const std::string padded = dictionary_key(key);
  auto& head = dict->buckets[static_cast<std::size_t>(
      dict_hashkey(padded, static_cast<i64>(padded.size())) - 1)];
  if (!head) {
    list_create(head, padded, value);
  } else {
    list_insert(head.get(), padded, value);
  }
}

template <class V>
void dict_create(DictionaryHandle<V>& dict, std::string_view key, const V& value) {
  dict = std::make_unique<KeyedDictionary<V>>();
  dict_add_key(dict, key, value);
}

template <class V>
void dict_destroy(DictionaryHandle<V>& dict) {
  if (dict) {
    for (auto& head : dict->buckets) list_destroy(head);
  }
  dict.reset();
}

template <class V>
void dict_delete_key(DictionaryHandle<V>& dict, std::string_view key) {
  const DictionaryEntry<V>* e = dict_get_elem(dict, key);
  if (e == nullptr) return;
  const std::string padded = dictionary_key(key);
  auto& head = dict->buckets[static_cast<std::size_t>(
      dict_hashkey(padded, static_cast<i64>(padded.size())) - 1)];
  list_delete_element(head, e);
}

}  // namespace vn
