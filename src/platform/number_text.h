// Decimal numbers in data files (rosters, scene texts): a point as the separator whatever the
// machine's locale says, the whole text a number, nothing else accepted.
#pragma once

#include <string_view>

namespace fb {

// The text as a float, with the rules of std::from_chars: no leading blank or '+', an optional
// exponent, the whole text consumed, the value in range. Texts of infinity or NaN may be read or
// refused: callers that want a finite value check it. Writes out only on success.
bool parseDecimal(std::string_view text, float& out);

namespace detail {
// The same through the classic locale's stream, for C++ libraries without a floating-point
// from_chars (the browser build's); built everywhere so that the tests hold both to one table.
bool parseDecimalWithStream(std::string_view text, float& out);
}  // namespace detail

}  // namespace fb
