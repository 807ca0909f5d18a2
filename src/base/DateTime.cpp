#include "base/DateTime.h"

#include <windows.h>

#include <stdexcept>

namespace ko {

namespace chrono = std::chrono;

TDateTime Now() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return EncodeDateTime(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond) +
         chrono::milliseconds(now.wMilliseconds);
}

TDateTime EncodeDateTime(std::uint16_t year, std::uint16_t month, std::uint16_t day,
                         std::uint16_t hour, std::uint16_t minute, std::uint16_t second) {
  // The calendar types keep only 8 bits of a month or a day, so ok() alone would pass month 257.
  const bool inRange = year >= 1 && year <= 9999 && month <= 12 && day <= 31 && hour < 24 &&
                       minute < 60 && second < 60;
  const auto date = chrono::year(year) / chrono::month(month) / chrono::day(day);
  if (!inRange || !date.ok()) throw std::out_of_range("Invalid date or time");
  return chrono::local_days(date) + chrono::hours(hour) + chrono::minutes(minute) +
         chrono::seconds(second);
}

chrono::hours HoursBetween(TDateTime a, TDateTime b) {
  return chrono::floor<chrono::hours>(chrono::abs(a - b));
}

}  // namespace ko
