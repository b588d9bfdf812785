#pragma once

#include <string>

namespace glyph {

// Loads the rule tables from `dir` (empty: the shipped assets), prints them as JSON and
// returns 0, or prints the data error and returns 1.
int runCheckContent(const std::string& dir, const std::string& shippedAssetsDir);

} // namespace glyph
