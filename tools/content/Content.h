#pragma once

#include "LetterSet.h"

#include <string>
#include <vector>

namespace glyph::content {

// Inputs a merge building may have in the shipped toolbar: the two-input merge and the
// three-input merge.
inline constexpr int kMaxMergeInputs = 3;

// One file of shipped content, its path relative to assets/.
struct ContentFile {
    std::string path;
    std::string text;
};

// Everything the generator writes, in a fixed order: the letter model, the seven rule tables,
// and one picture per letter ("Pictures/Letters/letter_<id>.svg", 0 = no letter). Throws
// std::runtime_error when a level names a letter that the set does not hold.
std::vector<ContentFile> generateContent(const LetterSet& set);

// Writes the files under `assetsDir` and removes letter pictures of IDs the set no longer
// has. Throws std::runtime_error when a file cannot be written.
void writeContent(const std::string& assetsDir, const std::vector<ContentFile>& files);

} // namespace glyph::content
