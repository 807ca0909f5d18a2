#include <gmock/gmock.h>

#include "Published.h"
#include "host/UserToken.h"
#include "security/UKeyDecoder.h"
#include "support/ImportHook.h"

namespace ko::test {
namespace {

using namespace std::literals;

std::wstring Scrambled(std::wstring_view plainText) {
  std::wstring token;
  for (const wchar_t code : plainText) token += std::to_wstring((code + 317) ^ 90);
  return token;
}

class KeyDecoder : public testing::Test {
 protected:
  void SetClock(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second, WORD ms = 0) {
    Clock = {year, month, 0, day, hour, minute, second, ms};
  }

  const TKeyDecoder Codec{};
  SYSTEMTIME Clock{2025, 12, 0, 31, 23, 45, 8, 0};  // That of the documented example.
  int ClockReads = 0;

 private:
  TImportHook FClock = HOOK(GetModuleHandleW(nullptr), GetLocalTime, [this](SYSTEMTIME* now) {
    *now = Clock;
    ++ClockReads;
  });
};

TEST_F(KeyDecoder, WritesAndReadsTheDocumentedTokenAcrossAYearsEnd) {
  EXPECT_EQ(Codec.Encode(L"alice"), kDocumentedToken);
  EXPECT_EQ(Codec.Decode(kDocumentedToken), L"alice");
  EXPECT_EQ(ClockReads, 2);
  EXPECT_EQ(example::UserToken(L"alice"), kDocumentedToken);
}

TEST_F(KeyDecoder, WritesTokensThatWereWorkedOutElsewhere) {
  SetClock(2024, 12, 31, 9, 0, 59, 999);
  EXPECT_EQ(Codec.Encode(L"\xFF\x01-"),
            L"614356304307302297304298297297304309298304299304308302304309299304298304296299304298"
            L"308359");
  SetClock(2024, 2, 28, 23, 0, 0);
  EXPECT_EQ(Codec.Encode(L"\x20AC"),
            L"8627307308302304297311304308298304299304302304309299304296304296309304298308359");
  EXPECT_THAT(Codec.Encode(L"\xFFFF"),
              testing::ResultOf([](auto t) { return t.substr(0, 5); }, L"65894"));
}

TEST_F(KeyDecoder, EmptyTextsStayEmptyWithoutAClock) {
  EXPECT_EQ(Codec.Encode(L""), L"");
  EXPECT_EQ(Codec.Decode({}), L"");
  EXPECT_EQ(ClockReads, 0);
}

TEST_F(KeyDecoder, AcceptsFromTwoHoursBeforeUntilFourHoursAfter) {
  const std::pair<SYSTEMTIME, std::wstring> kCases[] = {
      {{2025, 12, 0, 31, 21, 45, 8, 0}, L""},     {{2025, 12, 0, 31, 21, 45, 8, 1}, L"alice"},
      {{2026, 1, 0, 1, 3, 45, 7, 999}, L"alice"}, {{2026, 1, 0, 1, 3, 45, 8, 0}, L""},
      {{2027, 1, 0, 1, 0, 45, 8, 0}, L""},
  };
  for (const auto& [now, payload] : kCases) {
    Clock = now;
    EXPECT_EQ(Codec.Decode(kDocumentedToken), payload) << now.wHour << ':' << now.wMilliseconds;
  }
}

TEST_F(KeyDecoder, ReadsOnlyAWholeStamp) {
  const std::pair<std::wstring_view, bool> kCases[] = {
      {L"u,25-1-12-4-7-26-5-24-76\0"sv, true},
      {L"u,25-1-12-4-7-26-5-24-76", true},
      {L"u,25--12-any,thing-7-26-\xE9-24-76", true},
      {L"u,0025-1-+12-4- 7-$1A-5-24-76", true},
      {L"u,25-1-12-4-7-65562-5-24-76", true},  // A part counts with its low 16 bits.
      {L"u25-1-12-4-7-26-5-24-76", false},
      {L"u,", false},
      {L"u,25-1-12-4-7-26-5-24", false},
      {L"u,25-1-12-4-7-26-5-24-", false},
      {L"u,25-1-12-4-7-26-5-24-76-1", false},
      {L"u,-1-12-4-7-26-5-24-76", false},
      {L"u,25-1-12-4-7-2\xB2-5-24-76", false},
      {L"u,$80000000-1-12-4-7-26-5-24-2147483647", false},
      {L"u\0,25-1-12-4-7-26-5-24-76"sv, false},
      {L"u,25-1\0-12-4-7-26-5-24-76"sv, false},
  };
  for (const auto& [plainText, accepted] : kCases) {
    EXPECT_EQ(Codec.Decode(Scrambled(plainText)), accepted ? L"u" : L"") << plainText.data();
  }
}

TEST_F(KeyDecoder, RefusesAnImpossibleMomentThatWouldRollOverToAFreshOne) {
  SetClock(2026, 3, 1, 0, 0, 0);
  ASSERT_EQ(Codec.Decode(Scrambled(L"u,17-0-14-4-7-26-0-24-31")), L"u");
  for (const wchar_t* plainText : {
           L"u,77-0-14-4-7-26-0-24-31",   // Second 60.
           L"u,17-0-14-4-7-26-0-24-91",   // Minute 60.
           L"u,17-0-13-4-31-26-0-51-31",  // Hour 24 of 28 February.
           L"u,17-0-13-4-7-26-0-52-31",   // 29 February.
           L"u,17-0-14-4-30-26-0-23-31",  // Day 0.
           L"u,17-0-14-4-7-26-0-280-31",  // Day 257.
           L"u,17-0-26-4-7-25-0-24-31",   // Month 15 of 2025.
           L"u,17-0-270-4-7-26-0-24-31",  // Month 259.
       }) {
    EXPECT_EQ(Codec.Decode(Scrambled(plainText)), L"") << plainText;
  }
}

TEST_F(KeyDecoder, AUserIdWithAStampOfItsOwnIsNotSomeoneElses) {
  EXPECT_EQ(Codec.Decode(Codec.Encode(L"admin,25-1-12-4-7-26-5-24-76")), L"");
}

TEST_F(KeyDecoder, EveryGroupThatIsANumberGivesACharacter) {
  const std::wstring stamp = Scrambled(L",25-1-12-4-7-26-5-24-76\0"sv);
  EXPECT_EQ(Codec.Decode(L"999 12+12-12$1F" + stamp + L"7"), L"\x0280\xFF19\xFF19\xFE71\xFF08");
}

TEST_F(KeyDecoder, AGroupThatIsNoNumberFailsAndIsNamed) {
  const std::pair<std::wstring, std::string> kCases[] = {
      {L"4521x2499", "1x2"},
      {kDocumentedToken + L"z"s, "z"},
      {L"452\0"s + L"12", ""},
      {L"4\xFF15\x0032", "4?2"},
  };
  for (const auto& row : kCases) {
    EXPECT_THAT([&] { Codec.Decode(row.first); },
                testing::ThrowsMessage<std::invalid_argument>("'" + row.second +
                                                              "' is not a valid integer value"));
  }
}

TEST_F(KeyDecoder, MillionsOfCharactersOfEveryCodeReadBack) {
  std::wstring payload;
  for (wchar_t code = 1; code <= 255; ++code) payload += code == L',' ? L'-' : code;
  std::wstring token = Scrambled(payload);
  ASSERT_EQ(Codec.Decode(Codec.Encode(payload)), payload);

  while (token.size() < 3'000'000) {
    token += token;
    payload += payload;
  }
  EXPECT_EQ(Codec.Decode(token), L"");
  EXPECT_TRUE(Codec.Decode(token + Scrambled(L",25-1-12-4-7-26-5-24-76")) == payload);
}

}  // namespace
}  // namespace ko::test
