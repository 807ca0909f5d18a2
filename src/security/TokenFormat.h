// The constants of the user token. Hosts write tokens with them (docs/token-format.md), so none of
// them may change.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>

namespace ko::token {

inline constexpr std::uint32_t kScrambleAddend = 317;
inline constexpr std::uint32_t kScrambleMask = 90;
inline constexpr std::size_t kGroupLength = 3;

inline constexpr std::chrono::hours kStampShift{1};
inline constexpr std::chrono::hours kFreshnessLimit{3};
inline constexpr int kBaseYear = 2000;
inline constexpr int kConstantField = 4;

// The reader converts the first six; the rest only fill their places.
enum TStampPart { kYear, kMonth, kDay, kHour, kMinute, kSecond, kDayOfYear, kDayOfWeek, kConstant };

struct TStampField {
  TStampPart Part;
  int Offset;  // What the writer adds to the part.

  constexpr bool IsRead() const { return Part <= kSecond; }
};

inline constexpr std::array<TStampField, 9> kStampFields{{
    {kSecond, 17},
    {kDayOfYear, 0},
    {kMonth, 11},
    {kConstant, 0},
    {kHour, 7},
    {kYear, -kBaseYear},
    {kDayOfWeek, 0},
    {kDay, 23},
    {kMinute, 31},
}};

constexpr std::uint32_t Scramble(wchar_t code) { return (code + kScrambleAddend) ^ kScrambleMask; }

constexpr wchar_t Unscramble(std::int32_t group) {
  return static_cast<wchar_t>((static_cast<std::uint32_t>(group) ^ kScrambleMask) -
                              kScrambleAddend);
}

static_assert(
    [] {
      for (wchar_t code = 0; code <= 255; ++code) {
        if (Scramble(code) < 100 || Scramble(code) > 999) return false;
      }
      return true;
    }(),
    "Every code from 0 to 255 must give three digits");
static_assert(std::chrono::abs(kStampShift) < kFreshnessLimit,
              "A token must be fresh when it is written");
static_assert(kStampFields.back().IsRead(),
              "A filler would swallow the real stamp behind a user id like \"admin,<stamp>\"");

}  // namespace ko::token
