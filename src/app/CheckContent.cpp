/*
 * Checks a content folder by loading its rule tables and printing them to stdout as JSON, with
 * errors going to stderr as one line and status 1. The folder is first tested for being a
 * directory, then reduced to the assets root that the table loader starts from.
 */
#include "app/CheckContent.h"

#include "base/PrintableText.h"
#include "rules/tables/RuleTables.h"
#include "rules/tables/RuleTablesJson.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace glyph {

int runCheckContent(const std::string& dir, const std::string& shippedAssetsDir) {
    namespace fs = std::filesystem;
    if (!dir.empty()) {
        std::error_code ec;
        const fs::file_status status = fs::status(dir, ec);
        if (!fs::is_directory(status)) {
            // An existing plain file sets no error code, so the reason is supplied here.
            const std::error_code why = ec ? ec : std::make_error_code(std::errc::not_a_directory);
            const std::string line = printableLine("glyphmill: cannot read the content folder " +
                                                   dir + ": " + why.message());
            std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
            return 1;
        }
    }
    fs::path root = fs::path(dir.empty() ? shippedAssetsDir : dir).lexically_normal();
    if (!root.has_filename()) {
        root = root.parent_path(); // "assets/Config/" names "assets/Config"
    }
    // Level designers may name the Config folder itself rather than the assets folder.
    std::error_code ec;
    // "x/Config" becomes "x", and a bare "Config", having no parent path, becomes ".". A folder
    // that itself contains a Config folder stays as it is.
    if (!fs::is_directory(root / "Config", ec) && root.filename() == "Config") {
        root = root.has_parent_path() ? root.parent_path() : fs::path(".");
    }
    RuleTables tables;
    if (auto error = loadRuleTables(directoryTextLoader(root.string()), tables)) {
        const std::string line = error->message();
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        return 1;
    }
    std::printf("%s\n", toJson(tables).dump(2).c_str());
    return 0;
}

} // namespace glyph
