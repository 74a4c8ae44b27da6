#include "support/reused_text.hpp"

#include <memory>
#include <vector>

namespace vn {

namespace {

// The storage of the reused texts, one for each depth of nesting; the first
// `held` of them are in use.
struct ReusedTexts {
  std::vector<std::unique_ptr<std::string>> kept;
  std::size_t held = 0;
};

ReusedTexts& reused_texts() {
  static ReusedTexts texts;
  return texts;
}

}  // namespace

ReusedText::ReusedText(std::size_t width) {
  ReusedTexts& t = reused_texts();
  if (t.held == t.kept.size()) t.kept.push_back(std::make_unique<std::string>());
  text_ = t.kept[t.held++].get();
  text_->assign(width, ' ');
}

ReusedText::~ReusedText() { --reused_texts().held; }

}  // namespace vn
