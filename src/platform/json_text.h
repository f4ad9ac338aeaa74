// Parsing JSON text from files we do not control (saves, scenes, prefabs, scenarios, settings):
// a document nested deeper than kMaxJsonDepth is refused before the parser sees it, since
// copying or walking such a tree recurses once per level and a few hundred kilobytes of
// brackets would overflow the stack.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace fb {

inline constexpr int kMaxJsonDepth = 128;

// The deepest nesting of arrays and objects in `text` (brackets inside strings do not count),
// stopping early once it passes `limit`; `at` is the byte where the limit was passed.
int jsonDepth(std::string_view text, int limit, std::size_t* at = nullptr);

// The parsed document, or a discarded value with `error` saying why ("nested deeper than 128
// levels at byte 130", "not valid JSON at byte 17").
nlohmann::json parseJsonText(std::string_view text, std::string& error);

}  // namespace fb
