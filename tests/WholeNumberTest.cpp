#include <gmock/gmock.h>

#include "base/WholeNumber.h"

namespace ko::test {
namespace {

using namespace std::literals;

TEST(WholeNumber, ReadsBlanksSignsAndBothBases) {
  const std::pair<std::wstring_view, std::int32_t> kCases[] = {
      {L"0", 0},
      {L"  +007", 7},
      {L"-12", -12},
      {L"2147483647", INT32_MAX},
      {L"-2147483648", INT32_MIN},
      {L"$fF", 255},
      {L"x1A", 26},
      {L"X1", 1},
      {L"-0x10", -16},
      {L"0X000000007FFFFFFF", INT32_MAX},
      {L"$FFFFFFFF", -1},
      {L"-$80000000", INT32_MIN},
      {L"12\0junk"sv, 12},
  };
  for (const auto& [text, value] : kCases) EXPECT_EQ(StrToInt(text), value) << text.data();
}

TEST(WholeNumber, RefusesEverythingElse) {
  for (const wchar_t* text :
       {L"",       L"  ",    L"-",          L"$",           L"0x",         L"1 ",
        L"\t1",    L"+-1",   L"- 1",        L"$-1",         L"1a",         L"$g",
        L"1x2",    L"00x1",  L"2147483648", L"-2147483649", L"$100000000", L"18446744073709551617",
        L"\xFF11", L"\x0131"}) {
    EXPECT_THROW(StrToInt(text), std::invalid_argument) << text;
  }
}

}  // namespace
}  // namespace ko::test
