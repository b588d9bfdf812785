// Solves every shipped level: glyph_solve <assets dir> [<notes file>]
// With a notes file it also writes the pars beside the level table. Exits 1 when a level
// cannot be won.
#include "ContentNotes.h"

#include <fstream>
#include <iostream>

// Loads the content, builds one solver on its tables and prints a cheapest tree for each target of
// each winnable level. The same solver then supplies the notes and the par table when a second
// argument is given. An unwinnable level does not stop the run: the later levels are still solved,
// both files are still written, and the final exit code is 1.
int main(int argc, char** argv) {
    using namespace glyph::content;
    if (argc != 2 && argc != 3) {
        std::cerr << "usage: glyph_solve <assets dir> [<notes file>]\n";
        return 2;
    }
    std::string error;
    const auto content = loadShippedContent(argv[1], error);
    if (!content) {
        std::cerr << "glyph_solve: " << error << "\n";
        return 1;
    }
    // The solver keeps a reference to these tables, so content must outlive it.
    const Solver solver(content->tables, shippedToolbar());
    bool allWon = true;
    for (const LevelSolution& s : solver.solveAll()) {
        std::cout << "level " << s.index << ": ";
        if (!s.winnable) {
            std::cout << "CANNOT BE WON\n";
            allWon = false;
            continue;
        }
        std::cout << s.buildings << " buildings:";
        for (int t : s.targets) {
            std::cout << " " << content->letters[t].name << "=" << solver.describe(t);
        }
        std::cout << "\n";
    }
    if (argc == 3) {
        std::ofstream out(argv[2], std::ios::binary);
        out << contentNotes(*content, solver);
        if (!out) {
            std::cerr << "glyph_solve: cannot write " << argv[2] << "\n";
            return 1;
        }
        // Pars go under the assets directory, wherever the notes file is, and only once the notes
        // stream reports no error.
        const std::string parPath =
            std::string(argv[1]) + "/Config/" + std::string(glyph::kParFile) + ".csv";
        std::ofstream par(parPath, std::ios::binary);
        par << parTable(solver);
        if (!par) {
            std::cerr << "glyph_solve: cannot write " << parPath << "\n";
            return 1;
        }
    }
    return allWon ? 0 : 1;
}
