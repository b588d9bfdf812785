/*
 * Tests the naming scanner in two ways. Small snippets, one per table row, go through scanNames
 * and must give either no fault or exactly one with the expected name, and a separate test pins
 * the line number. The last test then runs the same scanner over the project's own source folders
 * and turns each fault into a test failure, so the snippets vouch for the rules that the tree is
 * held to.
 */
#include "naming/NameScan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace glyph::naming {
namespace {

struct Case {
    const char* label;
    const char* source;
    const char* faultName; // the name reported, or nullptr for none
};

// GoogleTest prints a parameter through this operator, so a failing case shows its label instead
// of raw bytes.
std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.label;
}

class NameScanCase : public ::testing::TestWithParam<Case> {};

TEST_P(NameScanCase, ReportsWhatBreaksTheNaming) {
    const Case& c = GetParam();
    const std::vector<NameFault> faults = scanNames(c.source);
    // The message calls front() on a list that is empty when the check passes. That is sound
    // because EXPECT_TRUE evaluates the streamed text only on failure.
    if (c.faultName == nullptr) {
        EXPECT_TRUE(faults.empty()) << faults.front().name << ": " << faults.front().rule;
    } else {
        // ASSERT leaves the test here on a wrong count, so faults[0] below exists. A snippet must
        // therefore break one rule once.
        ASSERT_EQ(faults.size(), 1u);
        EXPECT_EQ(faults[0].name, c.faultName);
    }
}

// Some rows guard the tokenizer: in CharLiteralQuote, a '"' taken for the start of a string would
// swallow the rest of the line and hide caculate.
const Case kCases[] = {
    {"ReservedMember", "int _CharID = 0;", "_CharID"},
    {"DoubleUnderscore", "void stop__now();", "stop__now"},
    {"CompilerNames", "auto f = __FILE__; int l = __LINE__; __builtin_trap();", nullptr},
    {"LowerUnderscoreIsFine", "int _output = 0;", nullptr},
    {"MisspeltInCode", "Node* tempHodler = nullptr;", "tempHodler"},
    {"MisspeltCapitalised", "void StopAinm();", "StopAinm"},
    {"WordsThatOnlyLookMisspelt", "void RemoveInGoLine(); bool DataInMemory();", nullptr},
    {"ForeignNames", "_Exit(1); sysconf(_SC_CLK_TCK); __m128i v; __atomic_load_n(p, 0);", nullptr},
    {"StandardProtocolTypes", "struct promise_type { }; class const_iterator { };", nullptr},
    {"MisspeltInStringIsKept", "find(\"tempHodler\"); log(\"Recieved\");", nullptr},
    {"MisspeltInRawString", "auto s = R\"x(caculateOutput \" )x\";", nullptr},
    {"MisspeltInComment", "// SpawnCharater once\n/* preSpawnIbuilding */ int a;", nullptr},
    {"CharLiteralQuote", "char q = '\"'; int caculate = 0;", "caculate"},
    {"TypeInSnakeCase", "struct line_holder { int a; };", "line_holder"},
    {"TypeInCamelCase", "class tokenRun final : public Base {};", "tokenRun"},
    {"EnumClassLower", "enum class direction : int { Up };", "direction"},
    {"TypeDeclarationsAreNotChecked",
     "struct stat st; class sqlite3_file; friend struct fmt_x; struct tm* when;", nullptr},
    {"TemplateParameters", "template <class T, typename U, class view_t> void f();", nullptr},
    {"SpecialisationNotChecked", "template <> struct hash<Vec2> { };", nullptr},
    {"PascalTypesPass", "struct TutorialStep { }; enum class Dir : int { A };", nullptr},
    {"NamespaceUpper", "namespace Glyph { }", "Glyph"},
    {"NestedNamespacePasses", "namespace glyph::naming { }", nullptr},
    {"LineOfTheFault", "int a;\n\nint _Bad;", "_Bad"},
};

// Labels become test names, so each must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Snippets, NameScanCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(NameScan, ReportsTheLine) {
    const std::vector<NameFault> faults = scanNames("int a;\n\nint _Bad;\n");
    ASSERT_EQ(faults.size(), 1u);
    // Two newlines precede _Bad and counting starts at 1, which gives 3.
    EXPECT_EQ(faults[0].line, 3);
}

// Every source of the project follows the naming, so a new identifier that does not is
// caught here with its file and line.
TEST(Naming, TheWholeTreeFollowsIt) {
    namespace fs = std::filesystem;
    const fs::path root = GLYPH_SOURCE_DIR;
    std::size_t files = 0;
    for (const char* folder : {"src", "tests", "tools", "bench", "fuzz"}) {
        // The iterator throws if a listed folder does not exist, which fails the test.
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const fs::path& p = entry.path();
            if (!entry.is_regular_file() || (p.extension() != ".h" && p.extension() != ".cpp")) {
                continue;
            }
            // This folder's own table spells the faults it must catch.
            if (p.parent_path().filename() == "naming") {
                continue;
            }
            std::ifstream in(p, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            ++files;
            for (const NameFault& f : scanNames(text.str())) {
                ADD_FAILURE() << fs::relative(p, root).string() << ":" << f.line << ": " << f.name
                              << ": " << f.rule;
            }
        }
    }
    // With no files scanned the loop would report nothing and pass, so at least 101 must have been
    // read.
    EXPECT_GT(files, 100u) << "the sources were not found under " << root;
}

} // namespace
} // namespace glyph::naming
