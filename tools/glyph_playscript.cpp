// Writes a headless script that plays one level to its win through the toolbar:
// glyph_playscript <assets dir> <level> [<screenshot file>]
// glyph_playscript <assets dir> --date YYYY-MM-DD [<screenshot file>] (that day's daily puzzle)
// Exits 2 for a bad command line, 1 when the content cannot be read or the level has no
// solution that fits the screen; the error is one line on stderr.
#include "PlayScript.h"
#include "base/CalendarDate.h"
#include "base/PrintableText.h"
#include "base/WorkClock.h"

#include <charconv>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    using namespace glyph;
    const bool daily = argc >= 3 && std::string(argv[2]) == "--date";
    const int shotAt = daily ? 4 : 3;
    if (argc != shotAt && argc != shotAt + 1) {
        std::cerr << "usage: glyph_playscript <assets dir> <level> | --date YYYY-MM-DD "
                     "[<screenshot file>]\n";
        return 2;
    }
    const std::string shot = argc == shotAt + 1 ? argv[shotAt] : "";
    if (argc == shotAt + 1 &&
        (shot.empty() || shot.find_first_of(" \t\r\n#") != std::string::npos)) {
        std::cerr << "glyph_playscript: bad screenshot file \"" << printableLine(shot)
                  << "\" (expected one word, no spaces or #)\n";
        return 2;
    }
    if (daily) {
        const std::string dateText = argv[3];
        const auto date = parseDailyDate(dateText);
        if (!date) {
            std::cerr << "glyph_playscript: bad --date \"" << printableLine(dateText)
                      << "\" (expected a real date YYYY-MM-DD from 2000-01-01 to 2200-12-31)\n";
            return 2;
        }
        std::string error;
        const auto content = content::loadShippedContent(argv[1], error);
        if (!content) {
            std::cerr << "glyph_playscript: " << printableLine(error) << "\n";
            return 1;
        }
        const content::Solver solver(content->tables, content::shippedToolbar());
        // Timed as the game times it, so the tool makes the day's puzzle the game makes.
        const content::DailyOutcome made =
            content::makeDailyPuzzle(solver, content->tables.letterCount, *date, workMs);
        if (!made.puzzle) {
            std::cerr << "glyph_playscript: no daily puzzle on " << date->text() << ": " << made.why
                      << "\n";
            return 1;
        }
        const auto script = play::playDailyScript(solver, *made.puzzle, shot, error);
        if (!script) {
            std::cerr << "glyph_playscript: " << printableLine(error) << "\n";
            return 1;
        }
        std::cout << script->text;
        return std::cout ? 0 : 1;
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
