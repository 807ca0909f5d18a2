#include "security/UKeyDecoder.h"

#include "base/DateTime.h"
#include "base/WholeNumber.h"
#include "security/TokenFormat.h"

namespace ko {
namespace {

namespace chrono = std::chrono;
using namespace token;

// By TStampPart.
using TStampParts = std::array<std::uint16_t, kStampFields.size()>;

TStampParts PartsOf(TDateTime moment) {
  const auto midnight = chrono::floor<chrono::days>(moment);
  const chrono::year_month_day date(midnight);
  const chrono::hh_mm_ss time(moment - midnight);
  const chrono::local_days newYear(date.year() / chrono::January / 1);

  TStampParts parts{};
  const auto set = [&](TStampPart part, auto value) {
    parts[part] = static_cast<std::uint16_t>(value);
  };
  set(kYear, int{date.year()});
  set(kMonth, unsigned{date.month()});
  set(kDay, unsigned{date.day()});
  set(kHour, time.hours().count());
  set(kMinute, time.minutes().count());
  set(kSecond, time.seconds().count());
  set(kDayOfYear, (midnight - newYear).count() + 1);
  set(kDayOfWeek, chrono::weekday(midnight).c_encoding() + 1);
  set(kConstant, kConstantField);
  return parts;
}

// Counts from 1, gives 0 for none, and looks no further than a character of code 0.
std::int32_t PositionOf(wchar_t separator, std::wstring_view text) {
  const size_t index = text.substr(0, text.find(L'\0')).find(separator);
  return index == text.npos ? 0 : static_cast<std::int32_t>(index + 1);
}

}  // namespace

std::wstring TKeyDecoder::Encode(std::wstring_view payload) const {
  if (payload.empty()) return {};
  std::wstring plainText(payload);
  AppendTimeStamp(plainText);

  std::wstring token;
  for (const wchar_t code : plainText + L'\0') token += std::to_wstring(Scramble(code));
  return token;
}

void TKeyDecoder::AppendTimeStamp(std::wstring& text) const {
  const TStampParts parts = PartsOf(Now() + kStampShift);
  wchar_t separator = L',';
  for (const TStampField& field : kStampFields) {
    text += separator + std::to_wstring(parts[field.Part] + field.Offset);
    separator = L'-';
  }
}

std::wstring TKeyDecoder::Decode(std::wstring_view token) const {
  std::wstring plainText;
  for (size_t start = 0; start < token.size(); start += kGroupLength) {
    plainText += Unscramble(StrToInt(token.substr(start, kGroupLength)));
  }
  if (!CheckTimeStamp(plainText)) return {};
  return plainText;
}

bool TKeyDecoder::CheckTimeStamp(std::wstring& plainText) const noexcept try {
  const std::int32_t comma = PositionOf(L',', plainText);
  if (comma == 0) return false;
  const TDateTime now = Now();

  TStampParts parts{};
  std::wstring_view rest = plainText;
  std::int32_t position = comma;
  for (const TStampField& field : kStampFields) {
    const bool dashFollows = NextStampField(rest, position);
    if (&field == &kStampFields.back()) {
      position = static_cast<std::int32_t>(rest.size() + 1);  // It takes all that is left.
    } else if (!dashFollows) {
      return false;
    }
    if (field.IsRead()) {
      const std::int64_t value = StampFieldValue(rest, position);
      parts[field.Part] = static_cast<std::uint16_t>(value - field.Offset);
    }
  }

  const TDateTime stamp = EncodeDateTime(parts[kYear], parts[kMonth], parts[kDay], parts[kHour],
                                         parts[kMinute], parts[kSecond]);
  if (HoursBetween(now, stamp) >= kFreshnessLimit) return false;
  plainText.resize(static_cast<size_t>(comma - 1));
  return true;
} catch (...) {
  return false;
}

bool TKeyDecoder::NextStampField(std::wstring_view& rest, std::int32_t& position) const {
  rest.remove_prefix(static_cast<size_t>(position));
  position = PositionOf(L'-', rest);
  return position != 0;
}

std::int32_t TKeyDecoder::StampFieldValue(std::wstring_view rest, std::int32_t position) const {
  return StrToInt(rest.substr(0, static_cast<size_t>(position - 1)));
}

}  // namespace ko
