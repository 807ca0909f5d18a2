#pragma once

#include <chrono>
#include <cstdint>

namespace ko {

// A reading of the machine's wall clock; it carries no time zone.
using TDateTime = std::chrono::local_time<std::chrono::milliseconds>;

TDateTime Now();

// Throws std::out_of_range unless the parts name a real moment of the years 1 to 9999.
TDateTime EncodeDateTime(std::uint16_t year, std::uint16_t month, std::uint16_t day,
                         std::uint16_t hour, std::uint16_t minute, std::uint16_t second);

// Whole hours, in either direction.
std::chrono::hours HoursBetween(TDateTime a, TDateTime b);

}  // namespace ko
