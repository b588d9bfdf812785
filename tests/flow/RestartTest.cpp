// The restart control: it takes the player's buildings and links off the map and keeps the
// level's results as they are, as one step that one undo puts back exactly; it does nothing
// where there is nothing to take or while the map is not the player's to change.

#include "flow/HistoryFixture.h"

#include "rules/BuildingMerge.h"

#include <functional>

namespace glyph::test {
namespace {

class RestartTest : public HistoryTest {
public:
    RestartTest() {
        gm->BtnRestart = gm->GameplayUI->node().createChild("BtnRestart")->addComponent<Button>();
        setTargets(3, {kUnreachable, kUnreachable});
        start(3);
    }

    // Supplies feeding a flip and a merge, one of them into the first result.
    void buildMap() {
        auto* s1 = placeAt<BuildingSupply>("BuildingSupply", {-300, 0, 0});
        auto* s2 = placeAt<BuildingSupply>("BuildingSupply", {300, 0, 0});
        auto* f = placeAt<BuildingFlip>("BuildingFlip", {-300, -300, 0});
        auto* m = placeAt<BuildingMerge>("BuildingMerge2", {0, 200, 0});
        s1->AutoLink(f);
        s2->AutoLink(m);
        m->AutoLink(gm->buildingResults.at(0));
        gm->SortBuilding();
    }
    std::string control() const {
        return std::to_string(gm->BtnRestart->node().activeSelf()) +
               std::to_string(gm->BtnRestart->interactable());
    }
};

TEST_F(RestartTest, ClearsThePlayersMapKeepingTheResultsAndOneUndoBringsItBack) {
    buildMap();
    gm->OnHint(); // the first result is complete for good
    frames(30);   // and its sound is heard
    const std::string before = mapText();
    const MapSnapshot map = gm->snapshotMap();
    const std::vector<BuildingBase*> results = gm->buildingResults;
    const std::size_t heard = journal.events().size();

    ASSERT_TRUE(gm->OnRestart());
    frames(40);
    EXPECT_EQ(gm->buildingGames, results); // the same result buildings, nothing else
    EXPECT_EQ(gm->PlacedBuildings(), 0);
    EXPECT_TRUE(gm->snapshotMap().links.empty());
    EXPECT_TRUE(static_cast<BuildingResult*>(results[0])->isCompleted) << "the hint is kept";
    EXPECT_EQ(strays(), "");
    EXPECT_EQ(journal.events().size(), heard + 1); // one soft sound, none of taking apart
    EXPECT_EQ(journal.events().back().clip, "ButtonClick");
    EXPECT_EQ(gm->history().undoCount(), 1u);
    EXPECT_EQ(control(), "10"); // nothing left to clear

    ASSERT_TRUE(gm->Undo());
    EXPECT_EQ(mapText(), before);
    EXPECT_EQ(gm->snapshotMap(), map);
    EXPECT_EQ(strays(), "");
    EXPECT_EQ(control(), "11");
    ASSERT_TRUE(gm->Redo());
    EXPECT_EQ(gm->buildingGames, results);
    ASSERT_TRUE(gm->Undo());
    EXPECT_EQ(mapText(), before);
    frames(200);
    EXPECT_EQ(strays(), "");
}

TEST_F(RestartTest, TheControlFollowsTheMap) {
    EXPECT_EQ(control(), "10"); // shown from level 3, nothing to clear
    tool("BuildingFlip", -400);
    drag({-400, kToolbarY, 0}, {-200, -200, 0});
    frames(40);
    EXPECT_EQ(control(), "11");
    gm->Undo(); // the flip goes again
    EXPECT_EQ(control(), "10");
    gm->Redo();
    EXPECT_EQ(control(), "11");
    gm->OnRestart();
    EXPECT_EQ(control(), "10");
    start(2); // the tutorials keep no history
    EXPECT_EQ(control(), "00");
}

struct NotNowCase {
    const char* name;
    std::function<void(RestartTest&)> setUp;
};

void PrintTo(const NotNowCase& c, std::ostream* os) {
    *os << c.name;
}

const NotNowCase kNotNow[] = {
    {"NothingPlaced", [](RestartTest&) {}},
    {"PressUnderWay",
     [](RestartTest& t) {
         t.buildMap();
         t.press({-300, -300, 0});
         t.moveTo({-200, -400, 0});
     }},
    {"LevelWon",
     [](RestartTest& t) {
         t.setTargets(3, {1});
         t.start(3);
         t.feed(0, {0, 200, 0});
         ASSERT_TRUE(t.gm->isWin);
     }},
    {"Tutorial",
     [](RestartTest& t) {
         t.start(2);
         t.gm->tutorial().ResetTutorial();
         t.placeAt<BuildingFlip>("BuildingFlip", {-600, -300, 0});
     }},
};

class RestartNotNow : public RestartTest, public ::testing::WithParamInterface<NotNowCase> {};

TEST_P(RestartNotNow, LeavesTheMapAndTheHistoryAlone) {
    GetParam().setUp(*this);
    const MapSnapshot map = gm->snapshotMap();
    const std::size_t steps = gm->history().undoCount();
    EXPECT_FALSE(gm->OnRestart());
    EXPECT_EQ(gm->snapshotMap(), map);
    EXPECT_EQ(gm->history().undoCount(), steps);
}

INSTANTIATE_TEST_SUITE_P(Cases, RestartNotNow, ::testing::ValuesIn(kNotNow),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace glyph::test
