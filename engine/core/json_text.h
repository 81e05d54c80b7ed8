#pragma once
// Reading JSON text into nlohmann::json, faster than its own parser for the game's data files.
// Scenes are mostly numbers (a terrain's heights), and nlohmann's lexer copies every character
// into two buffers and converts numbers through strtod. This reader takes the common form (ASCII,
// simple escapes, numbers std::from_chars reads exactly) straight into the same values; anything
// else (a \u escape, a byte above 0x7F, a duplicate key, a number out of range, deep nesting,
// an error) goes to nlohmann::json::parse, so the values and the errors are its own.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace gp {

// As nlohmann::json::parse(text): the same value, or the same exception thrown.
nlohmann::json parseJson(std::string_view text);

// "" when no object or array in the text lies deeper than `maxDepth`, else what is wrong. A
// linear look at the brackets outside strings, for refusing a document before it is parsed:
// copying or printing a value nested a hundred thousand deep overflows the stack.
std::string jsonNestingProblem(std::string_view text, int maxDepth);

}  // namespace gp
