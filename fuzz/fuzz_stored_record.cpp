// The stored-record readers: the player record ("UserData") and the bests ("Best"). Any
// stored text is either a record, which written again and read back is the same record
// and the same text, or refused with a reason, the record then left as it was.
#include "FuzzCheck.h"

#include "player/BestRecord.h"
#include "player/UserData.h"
#include "rules/GameplayConfig.h"
#include "rules/tables/Config.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

using namespace glyph;
using glyph::fuzz::check;

namespace {

bool sameRecord(const UserData& a, const UserData& b) {
    // The scale bit for bit: a round trip that moves it by one step is a change.
    return a.IsSound == b.IsSound && a.IsMusic == b.IsMusic &&
           a.levelCompleted == b.levelCompleted && a.CurrentLevel == b.CurrentLevel &&
           a.isFirstPlay == b.isFirstPlay &&
           std::memcmp(&a.BaseMapScale, &b.BaseMapScale, sizeof(float)) == 0;
}

void fuzzUserData(std::string_view text) {
    // Not the defaults, so that "left as it was" is seen.
    UserData record;
    record.IsMusic = false;
    record.CurrentLevel = 3;
    record.levelCompleted = {1, 0, 1};
    const UserData before = record;
    const std::string why = readUserData(text, record);
    if (!why.empty()) {
        check(sameRecord(record, before), "refused record changed", why);
        return;
    }
    check(record.CurrentLevel >= 0 && record.CurrentLevel < Config::totalLevel, "CurrentLevel");
    check(record.BaseMapScale >= GameplayConfig::ZoomClamp.x &&
              record.BaseMapScale <= GameplayConfig::ZoomClamp.y,
          "BaseMapScale");
    const std::string written = userDataText(record);
    UserData again;
    const std::string whyAgain = readUserData(written, again);
    check(whyAgain.empty(), "written record refused", written + " : " + whyAgain);
    check(sameRecord(record, again), "record changed by a round trip", written);
    check(userDataText(again) == written, "text changed by a round trip", written);
}

void fuzzBest(std::string_view text) {
    BestRecord best{{0, 5}};
    const std::string why = readBestRecord(text, Config::totalLevel, best);
    if (!why.empty()) {
        check(best.empty(), "refused bests kept");
        return;
    }
    for (const auto& [level, count] : best) {
        check(level >= 0 && level < Config::totalLevel && count >= 1, "best entry");
    }
    const std::string written = bestRecordText(best);
    BestRecord again;
    const std::string whyAgain = readBestRecord(written, Config::totalLevel, again);
    check(whyAgain.empty(), "written bests refused", written + " : " + whyAgain);
    check(again == best, "bests changed by a round trip", written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    fuzzUserData(text);
    fuzzBest(text);
    return 0;
}
