// The monkey's checks must see each kind of broken state: one small fault put into the real
// scene per case, and the clean level as the baseline.

#include "monkey/Invariants.h"
#include "support/HeadlessScene.h"

#include "map/Character.h"
#include "map/LineBase.h"
#include "platform/pool/ObjectPool.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace glyph::test {
namespace {

using Fault = std::function<void(HeadlessScene&)>;

// The expected text may occur anywhere in the joined report, so a fault that breaks several
// invariants at once still passes its case.
struct Case {
    const char* name;
    Fault fault;
    const char* expected; // a piece of the line that reports it
    bool released = true;
};

// A level from the regular ones: a result building in place, deleting allowed.
constexpr int kLevel = 5;

// Ends each line with a newline, which lets a test match the end of a message, and gives an empty
// string when nothing is broken.
std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) {
        all += l + "\n";
    }
    return all;
}

std::vector<std::string> check(HeadlessScene& s, bool released) {
    // New peaks for each call, so one check's counts don't carry over to another.
    monkey::PoolPeaks peaks;
    return monkey::checkInvariants(s.world(), *s.gm, peaks, released);
}

// A second link into a port that already carries one, listed at both ends as a real one is.
void secondLinkIntoPort(HeadlessScene& s) {
    BuildingBase* a = s.place("BuildingSupply", {-200, 0, 0});
    BuildingBase* b = s.place("BuildingSupply", {200, 0, 0});
    BuildingBase* result = s.gm->buildingResults.at(0);
    a->AutoLink(result);
    auto* extra = s.gm->SpawnItem<LineBase>("LineBase", s.gm->lineHolder);
    // Aimed at input 0, so the case depends on AutoLink having put the first link into that same
    // port.
    extra->Init(b, b->Out, result, result->Ins.at(0), s.gm);
    // Listing the link at both ends keeps the listing rules intact and leaves the shared port as
    // the fault under test.
    b->outGoLines.push_back(extra);
    result->inGoLines.push_back(extra);
}

TEST(MonkeyInvariants, ACleanLevelHoldsThemAll) {
    HeadlessScene s(kLevel);
    BuildingBase* a = s.place("BuildingSupply", {-200, 0, 0});
    a->AutoLink(s.gm->buildingResults.at(0));
    for (int i = 0; i < 120; ++i) { // tokens start running along the link
        s.world().frame(HeadlessScene::kFrame);
    }
    // Comparing the text with an empty string, instead of testing for emptiness, prints the broken
    // lines when the test fails.
    EXPECT_EQ(joined(check(s, true)), "");
}

TEST(MonkeyInvariants, EachFaultIsReported) {
    const Case cases[] = {
        {"overlap",
         [](HeadlessScene& s) {
             s.place("BuildingSupply", {0, 0, 0});
             // The centres are 50 apart, and the case relies on that being too close for two of
             // these buildings.
             s.place("BuildingSupply", {50, 0, 0});
         },
         "overlaps"},
        {"outside the map",
         [](HeadlessScene& s) {
             s.place("BuildingSupply", {1500, 0, 0});
         },
         "lies outside the map"},
        {"two links in one port", secondLinkIntoPort, "carries two links"},
        {"a link its target does not list",
         [](HeadlessScene& s) {
             BuildingBase* a = s.place("BuildingSupply", {-200, 0, 0});
             a->AutoLink(s.gm->buildingResults.at(0));
             // The source still lists the link, so the count at the target is 0 where 1 is
             // required.
             s.gm->buildingResults.at(0)->inGoLines.clear();
         },
         "is not listed once by it"},
        {"a port showing the wrong look",
         [](HeadlessScene& s) {
             BuildingBase* result = s.gm->buildingResults.at(0);
             // No link has been made in this case, so the port should show sprite 0.
             result->InsImage.at(0)->picture = s.gm->dotInSprite[1];
         },
         "is free but shows the linked look"},
        {"a token nobody owns",
         [](HeadlessScene& s) { s.gm->SpawnNode("Character", s.gm->lineHolder); },
         "copies of Character are out of the pool, 0 owned"},
        {"a token in two lists",
         [](HeadlessScene& s) {
             BuildingBase* a = s.place("BuildingSupply", {-200, 0, 0});
             a->AutoLink(s.gm->buildingResults.at(0));
             auto* link = dynamic_cast<LineBase*>(a->outGoLines.at(0));
             Character* token = link->SpawnCharacter();
             // The link's list already holds the token it spawned, so this second entry brings the
             // tally to 2.
             a->characters.push_back(token);
         },
         "is owned by 2 lists"},
        {"a copy left in the drag holder",
         [](HeadlessScene& s) { s.gm->SpawnNode("BuildingSupply", s.gm->tempHolder); },
         "the drag holder keeps BuildingSupply"},
        {"a copy of no press under way",
         [](HeadlessScene& s) { s.gm->SpawnNode("BuildingSupply", s.gm->tempHolder); },
         "the copy of no press under way", false},
        {"a zoom past the clamp",
         [](HeadlessScene& s) {
             // Scaled evenly, so the clamp is what fails and not the rule that both axes match.
             s.gm->mapHolder->setLocalScale({5, 5, 5});
         },
         "is outside the zoom clamp"},
        {"a pan past the limits",
         [](HeadlessScene& s) {
             s.gm->mapHolder->setAnchoredPosition({5000, 0});
             // The drag holder moves along with the map, so the two still agree and the pan limit
             // is what gets reported.
             s.gm->tempHolder->setAnchoredPosition({5000, 0});
         },
         "beyond the limits of scale"},
        {"the drag holder off the map",
         [](HeadlessScene& s) {
             s.gm->tempHolder->setAnchoredPosition({100, 0});
         },
         "the drag holder is not on the map's placement"},
        {"a press left over",
         [](HeadlessScene& s) {
             // The flag alone is enough, with no dragged copy, because the case is checked as
             // released.
             s.place("BuildingSupply", {0, 0, 0})->isMouseDown = true;
         },
         "is still pressed after a release"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case, so one fault can't show up in the next case's report.
        HeadlessScene s(kLevel);
        c.fault(s);
        const std::string broken = joined(check(s, c.released));
        EXPECT_NE(broken.find(c.expected), std::string::npos) << broken;
    }
}

TEST(MonkeyInvariants, APoolPastItsBoundIsReported) {
    HeadlessScene s(kLevel);
    // The bound is a strict comparison: 4000 copies pass and 4001 fail. Prewarmed copies are
    // enough, because idle ones are counted as well.
    s.world().pool().prewarm("Line", monkey::kMaxCopiesPerTemplate + 1);
    const std::string broken = joined(check(s, true));
    // The message about the bound ends right after the template name, while the one about unowned
    // copies goes on with "are out of the pool". The newline in the search tells them apart.
    EXPECT_NE(broken.find(" copies of Line\n"), std::string::npos)
        << broken; // the bound, not a leak
}

} // namespace
} // namespace glyph::test
