#include "platform/number_text.h"

#include <charconv>
#include <locale>
#include <sstream>
#include <string>
#include <system_error>

namespace fb {

namespace detail {

// The classic locale's stream reads the same texts once what from_chars refuses up front is
// refused here.
bool parseDecimalWithStream(std::string_view text, float& out) {
  if (text.empty() || text.front() == '+' || text.front() == ' ' || text.front() == '\t' || text.front() == '\n' ||
      text.front() == '\r')
    return false;
  for (char c : text)
    if (c == 'x' || c == 'X') return false;  // from_chars reads no hexadecimal without being told to
  std::istringstream in{std::string(text)};
  in.imbue(std::locale::classic());
  float v = 0;
  in >> v;
  if (in.fail() || in.peek() != std::char_traits<char>::eof()) return false;
  out = v;
  return true;
}

}  // namespace detail

bool parseDecimal(std::string_view text, float& out) {
#if defined(__cpp_lib_to_chars)
  float v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return false;
  out = v;
  return true;
#else
  return detail::parseDecimalWithStream(text, out);
#endif
}

}  // namespace fb
