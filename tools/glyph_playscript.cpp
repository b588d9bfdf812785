// Writes a headless script that plays one level to its win through the toolbar:
// glyph_playscript <assets dir> <level> [<screenshot file>]
// Exits 2 for a bad command line, 1 when the content cannot be read or the level has no
// solution that fits the screen; the error is one line on stderr.
#include "PlayScript.h"
#include "base/PrintableText.h"

#include <charconv>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    using namespace glyph;
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: glyph_playscript <assets dir> <level> [<screenshot file>]\n";
        return 2;
    }
    const std::string levelText = argv[2];
    int level = -1;
    const auto [end, ec] =
        std::from_chars(levelText.data(), levelText.data() + levelText.size(), level);
    if (levelText.empty() || ec != std::errc() || end != levelText.data() + levelText.size() ||
        level < 0) {
        std::cerr << "glyph_playscript: bad level \"" << printableLine(levelText)
                  << "\" (expected a level index, digits only)\n";
        return 2;
    }
    const std::string shot = argc == 4 ? argv[3] : "";
    if (argc == 4 && (shot.empty() || shot.find_first_of(" \t\r\n#") != std::string::npos)) {
        std::cerr << "glyph_playscript: bad screenshot file \"" << printableLine(shot)
                  << "\" (expected one word, no spaces or #)\n";
        return 2;
    }
    std::string error;
    const auto content = content::loadShippedContent(argv[1], error);
    if (!content) {
        std::cerr << "glyph_playscript: " << printableLine(error) << "\n";
        return 1;
    }
    if (content->tables.LevelConfig.find(level) == nullptr) {
        std::cerr << "glyph_playscript: bad level \"" << levelText
                  << "\" (expected a level index, 0 to " << content->tables.LevelConfig.size() - 1
                  << ")\n";
        return 2;
    }
    const content::Solver solver(content->tables, content::shippedToolbar());
    const auto script = play::playScript(solver, level, shot, error);
    if (!script) {
        std::cerr << "glyph_playscript: " << printableLine(error) << "\n";
        return 1;
    }
    std::cout << script->text;
    return std::cout ? 0 : 1;
}
