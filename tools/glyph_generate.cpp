// Writes the shipped content from the letter model: glyph_generate <assets dir>
#include "Content.h"

#include <exception>
#include <iostream>

// Builds the letter set and generates the whole content before writing starts; an exception from
// any step ends the run with a message on stderr and exit code 1.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: glyph_generate <assets dir>\n";
        return 2;
    }
    try {
        const auto set = glyph::content::LetterSet::closureOfI();
        glyph::content::writeContent(argv[1], glyph::content::generateContent(set));
        std::cout << set.size() - 1 << " letters written to " << argv[1] << "\n";
    } catch (const std::exception& e) {
        std::cerr << "glyph_generate: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
