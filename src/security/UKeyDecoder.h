#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ko {

// Writes and reads user tokens (docs/token-format.md). It has no state, so any thread may call.
class TKeyDecoder {
 public:
  // The payload under a fresh stamp. An empty payload gives an empty token.
  std::wstring Encode(std::wstring_view payload) const;

  // The payload, or the empty text if the stamp is stale or damaged. Any text is safe to pass;
  // a digit group that is no number throws std::invalid_argument.
  std::wstring Decode(std::wstring_view token) const;

 private:
  void AppendTimeStamp(std::wstring& text) const;

  // Whether the stamp is fresh; if so, and only then, it is cut off the text.
  bool CheckTimeStamp(std::wstring& plainText) const noexcept;

  // Positions count from 1, and 0 is "none". This drops `rest` up to and including `position`, and
  // moves `position` to the next "-".
  bool NextStampField(std::wstring_view& rest, std::int32_t& position) const;

  // The number that stands before `position`.
  std::int32_t StampFieldValue(std::wstring_view rest, std::int32_t position) const;
};

}  // namespace ko
