#pragma once
// Reading JSON text into nlohmann::json, the values the scene loader and the field setters read.
// simdjson reads the text (a scene is mostly numbers, a terrain's heights, which nlohmann's lexer
// takes several times as long over), and its document becomes the same values nlohmann's parser
// would give: the same number types (integers unsigned unless negative), a repeated key's last
// value. What simdjson refuses (any error, an integer beyond 64 bits, a number beyond a double)
// and the one value it reads differently (a negative zero) go to nlohmann::json::parse, so those
// values and every error, with its line and column, are nlohmann's.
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
