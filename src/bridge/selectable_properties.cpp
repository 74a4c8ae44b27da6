// The parameter property types that the Java side's Gibbs energy system
// can list, by code and name. G and L share their code.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "bridge/java_side.hpp"

namespace vn {

namespace {

struct SelectableProperty {
  i64 code;
  std::string_view name;
};

constexpr std::array<SelectableProperty, 33> kSelectable = {{
    {1, "V0"},        {2, "VA"},        {3, "VB"},        {4, "VC"},        {5, "VK"},
    {6, "TC"},        {7, "TN"},        {8, "BM"},        {9, "MQ"},        {10, "MF"},
    {11, "DQ"},       {12, "DF"},       {13, "OQ"},       {14, "VS"},       {15, "G"},
    {15, "L"},        {19, "THCD"},     {22, "ELRS"},     {23, "ESPD"},     {24, "VISC"},
    {25, "GD"},       {28, "SIGM"},     {29, "XI"},       {30, "LNTHETA1"}, {31, "LNTHETA2"},
    {32, "LNTHETA3"}, {33, "LNTHETA4"}, {34, "LNTHETA5"}, {35, "THETAF1"},  {36, "THETAF2"},
    {37, "THETAF3"},  {38, "THETAF4"},  {39, "THETAF5"},
}};

}  // namespace

i64 api_java_get_no_of_selectable_properties() { return static_cast<i64>(kSelectable.size()); }

void api_java_get_selectable_property(i64 index, i64& code, std::string& name) {
  if (index < 0 || index >= static_cast<i64>(kSelectable.size())) return;
  const SelectableProperty& p = kSelectable[static_cast<std::size_t>(index)];
  code = p.code;
  const std::size_t width = name.size();
  name.assign(width, '\0');
  name.replace(0, std::min(width, p.name.size()), p.name.substr(0, std::min(width, p.name.size())));
}

}  // namespace vn
