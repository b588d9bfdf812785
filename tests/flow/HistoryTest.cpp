// Undo and redo: every kind of step the player makes puts the map back exactly and forward
// again, quietly but for one sound of its own; the history's bounds (a new step drops the
// redo steps, a level start empties it, the tutorials keep none, a win ends it); and what
// must do no harm: a press under way, many presses at once, an empty history, a step the
// map cannot be put back to.

#include "flow/HistoryFixture.h"

#include "platform/core/Log.h"
#include "rules/BuildingMerge.h"
#include "screens/GUIDialogBase.h"

#include <functional>

namespace glyph::test {
namespace {

// The map of most cases, in drawing order (by y, then x): a second supply and a free flip
// on the row below, a supply feeding a flip above them, the result at the top.
//   0 S2 (-300,-300)   1 G (0,-300)   2 S1 (-300,0) -> 3 F (0,0)   4 result (0,475)
void basicMap(HistoryTest& t) {
    t.placeAt<BuildingSupply>("BuildingSupply", {-300, -300, 0});
    t.placeAt<BuildingFlip>("BuildingFlip", {0, -300, 0});
    auto* s1 = t.placeAt<BuildingSupply>("BuildingSupply", {-300, 0, 0});
    auto* f = t.placeAt<BuildingFlip>("BuildingFlip", {0, 0, 0});
    s1->AutoLink(f);
    t.gm->SortBuilding();
}

struct StepCase {
    const char* name;
    std::function<void(HistoryTest&)> setUp;
    std::function<void(HistoryTest&)> act;
};

void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

const StepCase kSteps[] = {
    {"Placed", [](HistoryTest& t) { t.tool("BuildingFlip", -400); },
     [](HistoryTest& t) {
         t.drag({-400, HistoryTest::kToolbarY, 0}, {-200, -200, 0});
     }},
    {"Moved", basicMap,
     [](HistoryTest& t) {
         t.drag({0, 0, 0}, {300, 150, 0});
     }},
    {"RemovedWithItsLinks",
     [](HistoryTest& t) {
         basicMap(t);
         auto* merge = t.placeAt<BuildingMerge>("BuildingMerge2", {300, 200, 0});
         t.gm->buildingGames.at(3)->AutoLink(merge);
     },
     [](HistoryTest& t) {
         t.drag({0, 0, 0}, {0, HistoryTest::kZoneY, 0});
     }},
    {"FlipClicked", basicMap,
     [](HistoryTest& t) {
         t.click({0, 0, 0});
     }},
    {"MirrorClicked",
     [](HistoryTest& t) {
         auto* s = t.placeAt<BuildingSupply>("BuildingSupply", {-300, 0, 0});
         s->AutoLink(t.placeAt<BuildingMirror>("BuildingMirror", {0, 0, 0}));
     },
     [](HistoryTest& t) {
         t.click({0, 0, 0});
     }},
    {"LinkMade", basicMap,
     [](HistoryTest& t) {
         t.drag({-300, -300, 0}, {0, -300, 0});
     }},
    {"LinkCutByDroppingAgain", basicMap,
     [](HistoryTest& t) {
         t.drag({-300, 0, 0}, {0, 0, 0});
     }},
    {"LinkCutByTheReverseDrop", basicMap,
     [](HistoryTest& t) {
         t.drag({0, 0, 0}, {-300, 0, 0});
     }},
    {"LinkMovedToAnotherBuilding", basicMap,
     [](HistoryTest& t) {
         t.drag({-300, 0, 0}, {0, -300, 0});
     }},
    // The merge reads its letters in the order its links were made, not in port order.
    {"MergeLinksKeepTheirOrder",
     [](HistoryTest& t) {
         auto* s1 = t.placeAt<BuildingSupply>("BuildingSupply", {-300, 0, 0});
         auto* s2 = t.placeAt<BuildingSupply>("BuildingSupply", {300, 0, 0});
         auto* m = t.placeAt<BuildingMerge>("BuildingMerge2", {0, -300, 0});
         s1->AutoLink(m, m->Ins[1]);
         s2->AutoLink(m, m->Ins[0]);
     },
     [](HistoryTest& t) {
         t.drag({-300, 0, 0}, {-300, HistoryTest::kZoneY, 0});
     }},
};

class HistoryStep : public HistoryTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(HistoryStep, UndoPutsTheMapBackAndRedoForwardAgain) {
    GetParam().setUp(*this);
    gm->SortBuilding(); // as every drop leaves the map
    frames(2);
    const std::string before = mapText();
    GetParam().act(*this);
    frames(40); // shakes and looks run out
    const std::string after = mapText();
    ASSERT_NE(before, after);
    ASSERT_EQ(gm->history().undoCount(), 1u);
    EXPECT_EQ(strays(), "");

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const std::size_t heard = journal.events().size();
        ASSERT_TRUE(gm->Undo());
        EXPECT_EQ(mapText(), before);
        EXPECT_EQ(strays(), "");
        // One soft sound of its own, none of placing or linking.
        std::vector<std::string> sounds;
        for (std::size_t i = heard; i < journal.events().size(); ++i) {
            sounds.push_back(journal.events()[i].clip);
        }
        EXPECT_EQ(sounds, std::vector<std::string>{"ButtonClick"});
        EXPECT_EQ(gm->history().undoCount(), 0u);
        EXPECT_EQ(gm->history().redoCount(), 1u);
        frames(20);
        ASSERT_TRUE(gm->Redo());
        EXPECT_EQ(mapText(), after);
        EXPECT_EQ(strays(), "");
        frames(20);
    }
    // The letters run again on the restored map, and nothing is left behind by them.
    frames(200);
    EXPECT_EQ(strays(), "");
}

INSTANTIATE_TEST_SUITE_P(EveryKind, HistoryStep, ::testing::ValuesIn(kSteps),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HistoryTest, StepsUndoInTurnAndANewStepDropsTheRedoOnes) {
    basicMap(*this);
    gm->SortBuilding();
    std::vector<std::string> maps{mapText()};
    click({0, 0, 0});
    maps.push_back(mapText());
    drag({0, 0, 0}, {300, 150, 0});
    maps.push_back(mapText());
    drag({-300, -300, 0}, {0, -300, 0});
    maps.push_back(mapText());
    ASSERT_EQ(gm->history().undoCount(), 3u);
    // Many undos in one frame: each step once, then nothing.
    for (int i = 0; i < 5; ++i) {
        gm->Undo();
    }
    EXPECT_EQ(mapText(), maps[0]);
    EXPECT_EQ(gm->history().redoCount(), 3u);
    EXPECT_FALSE(gm->Undo());
    // The keys: Ctrl+Y redoes, Ctrl+Shift+Z too (both are Redo), Ctrl+Z undoes.
    key(Key::Y, KeyMods::Ctrl);
    EXPECT_EQ(mapText(), maps[1]);
    key(Key::Z, KeyMods::Ctrl | KeyMods::Shift);
    EXPECT_EQ(mapText(), maps[2]);
    key(Key::Z, KeyMods::Ctrl);
    EXPECT_EQ(mapText(), maps[1]);
    // A new step drops the one undone after it.
    click({-300, -300, 0} /* a supply: a click on it changes nothing */);
    EXPECT_EQ(gm->history().redoCount(), 2u);
    click({0, 0, 0});
    EXPECT_EQ(gm->history().undoCount(), 2u);
    EXPECT_EQ(gm->history().redoCount(), 0u);
    EXPECT_FALSE(gm->Redo());
    ASSERT_TRUE(gm->Undo());
    EXPECT_EQ(mapText(), maps[1]);
}

// The step is the press's, not the delete zone's: the zone shown and hidden around a change
// makes none, and a drag that a second finger ends makes exactly one.
TEST_F(HistoryTest, AStepIsAPressNotTheDeleteZone) {
    basicMap(*this);
    auto* flip = placeAt<BuildingFlip>("BuildingFlip", {300, -300, 0});
    gm->SortBuilding();
    gm->ShowDeleteZone(true, 1, false);
    flip->Click();
    gm->ShowDeleteZone(false, 0, false);
    EXPECT_EQ(gm->history().undoCount(), 0u) << "the zone's look is no step";

    const std::string before = mapText();
    press({0, 0, 0});
    moveTo({300, 150, 0});
    frames(30);
    press({300, 300, 0}, 1);
    EXPECT_EQ(gm->history().undoCount(), 1u) << "the second finger ended the press";
    lift({300, 150, 0});
    lift({300, 300, 0}, 1);
    EXPECT_EQ(gm->history().undoCount(), 1u) << "the lift after it ends nothing more";
    ASSERT_TRUE(gm->Undo());
    EXPECT_EQ(mapText(), before);
}

// A drop refused for want of a free port changes nothing: the dropped building keeps its
// link, and there is no step to undo.
TEST_F(HistoryTest, ADropRefusedForWantOfAFreePortIsNoStep) {
    basicMap(*this);
    gm->buildingGames.at(0)->AutoLink(gm->buildingGames.at(1)); // G's port taken
    gm->SortBuilding();
    frames(2);
    const std::string before = mapText();
    drag({-300, 0, 0}, {0, -300, 0}); // S1, which feeds F, onto G
    frames(40);
    EXPECT_EQ(mapText(), before);
    EXPECT_EQ(gm->history().undoCount(), 0u);
    EXPECT_EQ(strays(), "");
}

TEST_F(HistoryTest, TheControlsFollowTheHistory) {
    const auto looks = [this] {
        return std::to_string(gm->BtnUndo->node().activeSelf()) +
               std::to_string(gm->BtnUndo->interactable()) +
               std::to_string(gm->BtnRedo->node().activeSelf()) +
               std::to_string(gm->BtnRedo->interactable());
    };
    EXPECT_EQ(looks(), "1010"); // shown, nothing to undo or redo
    placeAt<BuildingFlip>("BuildingFlip", {0, 0, 0});
    click({0, 0, 0});
    EXPECT_EQ(looks(), "1110");
    gm->Undo();
    EXPECT_EQ(looks(), "1011");
    // A level start empties the history.
    gm->StartGame(false);
    EXPECT_EQ(gm->history().undoCount() + gm->history().redoCount(), 0u);
    EXPECT_EQ(looks(), "1010");
    // The tutorials keep no history and hide the controls; their keys do nothing.
    start(2);
    EXPECT_EQ(looks(), "0000");
    gm->tutorial().ResetTutorial();
    auto* f = placeAt<BuildingFlip>("BuildingFlip", {-600, -300, 0});
    click({-600, -300, 0});
    ASSERT_FALSE(f->state); // the click happened
    EXPECT_EQ(gm->history().undoCount(), 0u);
    key(Key::Z, KeyMods::Ctrl);
    EXPECT_FALSE(f->state);
}

TEST_F(HistoryTest, KeysDoNothingWhileADialogIsOpen) {
    placeAt<BuildingFlip>("BuildingFlip", {0, 0, 0});
    click({0, 0, 0});
    const std::string changed = mapText();
    auto* dialog = world.createNode("PopupUI")->addComponent<GUIDialogBase>();
    ui->popupUI = dialog;
    key(Key::Z, KeyMods::Ctrl);
    EXPECT_EQ(mapText(), changed);
    dialog->node().setActive(false);
    key(Key::Z, KeyMods::Ctrl);
    EXPECT_NE(mapText(), changed);
}

TEST_F(HistoryTest, NothingHappensDuringAPressOrWithAnEmptyHistory) {
    basicMap(*this);
    gm->SortBuilding();
    const std::string start = mapText();
    EXPECT_FALSE(gm->Undo());
    EXPECT_FALSE(gm->Redo());
    EXPECT_EQ(mapText(), start);
    click({0, 0, 0});
    const std::string clicked = mapText();
    // A drag under way: the keys and controls wait for it to end.
    press({0, 0, 0});
    moveTo({300, 150, 0});
    EXPECT_FALSE(gm->Undo());
    key(Key::Z, KeyMods::Ctrl);
    frames(30);
    lift({300, 150, 0});
    EXPECT_EQ(gm->history().undoCount(), 2u);
    EXPECT_EQ(strays(), "");
    ASSERT_TRUE(gm->Undo());
    EXPECT_EQ(mapText(), clicked);
    EXPECT_EQ(gm->tempHolder->childCount(), 0u);
    for (const LogLine& line : world.log().lines()) {
        EXPECT_NE(line.level, LogLevel::Error) << line.text;
    }
}

TEST_F(HistoryTest, ARedoThatCompletesTheLastResultWinsOnce) {
    setTargets(3, {1});
    start(3);
    placeAt<BuildingSupply>("BuildingSupply", {0, 200, 0});
    gm->SortBuilding();
    const std::string unlinked = mapText();
    MapSnapshot before = gm->snapshotMap();
    MapSnapshot after = before;
    after.links.push_back({0, 1, 0}); // the supply into the result
    gm->history().record(before, after);
    ASSERT_TRUE(gm->Undo());
    EXPECT_EQ(mapText(), unlinked);
    EXPECT_FALSE(gm->isWin);
    ASSERT_TRUE(gm->Redo());
    EXPECT_FALSE(gm->isWin) << "the letter is still on its way";
    arrive();
    EXPECT_TRUE(gm->isWin);
    EXPECT_EQ(count("level_win level 3"), 1);
    EXPECT_EQ(gm->snapshotMap(), after);
    // After the win, and while its banner closes, the controls do nothing.
    EXPECT_FALSE(gm->Undo());
    frames(30);
    key(Key::Z, KeyMods::Ctrl);
    EXPECT_FALSE(gm->Undo());
    frames(120);
    EXPECT_EQ(count("level_win level 3"), 1);
    EXPECT_EQ(gm->snapshotMap(), after);
}

TEST_F(HistoryTest, AHintIsNotUndone) {
    setTargets(3, {1, kUnreachable});
    start(3);
    placeAt<BuildingFlip>("BuildingFlip", {0, 0, 0});
    click({0, 0, 0});
    gm->OnHint(); // the first result is complete for good
    const auto* hinted = static_cast<BuildingResult*>(gm->buildingResults[0]);
    ASSERT_TRUE(hinted->isCompleted);
    ASSERT_TRUE(gm->Undo());
    EXPECT_TRUE(hinted->isCompleted);
    ASSERT_TRUE(gm->Redo());
    EXPECT_TRUE(hinted->isCompleted);
}

// A step whose map breaks a rule of the map is not put back: one error line, the map as it
// was, that step gone and the rest of the history still working.
struct BadMap {
    const char* name;
    std::function<void(MapSnapshot&)> spoil;
};

void PrintTo(const BadMap& c, std::ostream* os) {
    *os << c.name;
}

const BadMap kBadMaps[] = {
    {"PortTakenTwice",
     [](MapSnapshot& m) {
         m.links.push_back({0, 3, 0});
     }},
    {"OutputTakenTwice",
     [](MapSnapshot& m) {
         m.links.push_back({2, 1, 0});
     }},
    {"NoSuchPort",
     [](MapSnapshot& m) {
         m.links.push_back({0, 1, 1});
     }},
    {"LinkFromNoOutput",
     [](MapSnapshot& m) {
         m.links.push_back({4, 1, 0});
     }},
    {"LinkToNoBuilding",
     [](MapSnapshot& m) {
         m.links.push_back({0, 9, 0});
     }},
    {"Loop",
     [](MapSnapshot& m) {
         m.links = {{3, 1, 0}, {1, 3, 0}};
     }},
    {"OutsideTheMap",
     [](MapSnapshot& m) {
         m.buildings[1].position = {1500, -300};
     }},
    {"OverAnother",
     [](MapSnapshot& m) {
         m.buildings[0].position = {-300, 0};
     }},
    {"UnknownKind", [](MapSnapshot& m) { m.buildings[1].kind = "BuildingNone"; }},
    {"NotABuilding", [](MapSnapshot& m) { m.buildings[1].kind = "Line"; }},
    {"NotTheLevelsResult",
     [](MapSnapshot& m) {
         m.buildings[4].position = {200, 475};
     }},
    {"ResultMissing", [](MapSnapshot& m) { m.buildings.pop_back(); }},
};

class HistoryBadMap : public HistoryTest, public ::testing::WithParamInterface<BadMap> {};

TEST_P(HistoryBadMap, IsNotPutBackAndTheHistoryGoesOn) {
    basicMap(*this);
    gm->SortBuilding();
    MapSnapshot spoilt = gm->snapshotMap();
    ASSERT_EQ(spoilt.fault(), "");
    GetParam().spoil(spoilt);
    click({0, 0, 0}); // one good step first
    const std::string now = mapText();
    gm->history().record(spoilt, gm->snapshotMap());
    world.log().clear();
    EXPECT_FALSE(gm->Undo());
    EXPECT_EQ(mapText(), now);
    ASSERT_EQ(world.log().lines().size(), 1u);
    EXPECT_EQ(world.log().lines()[0].level, LogLevel::Error);
    EXPECT_EQ(world.log().lines()[0].text.rfind("Undo: the map is not put back: ", 0), 0u)
        << world.log().lines()[0].text;
    EXPECT_EQ(strays(), "");
    // The bad step is gone; the good one undoes and redoes.
    EXPECT_EQ(gm->history().undoCount(), 1u);
    EXPECT_EQ(gm->history().redoCount(), 0u);
    ASSERT_TRUE(gm->Undo());
    EXPECT_NE(mapText(), now);
    ASSERT_TRUE(gm->Redo());
    EXPECT_EQ(mapText(), now);
    // The same map as a redo: refused and dropped alike.
    gm->history().record(gm->snapshotMap(), spoilt);
    gm->Undo();
    world.log().clear();
    EXPECT_FALSE(gm->Redo());
    EXPECT_EQ(mapText(), now);
    ASSERT_EQ(world.log().lines().size(), 1u);
    EXPECT_EQ(world.log().lines()[0].text.rfind("Redo: the map is not put back: ", 0), 0u);
    EXPECT_EQ(gm->history().redoCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Faults, HistoryBadMap, ::testing::ValuesIn(kBadMaps),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GameHistory, KeepsTheNewestStepsUpToItsBound) {
    GameHistory h;
    const auto map = [](float x) {
        MapSnapshot m;
        m.buildings.push_back({"BuildingFlip", {x, 0}, {100, 100}, 1, 1, true, false});
        return m;
    };
    const std::size_t n = GameHistory::kMaxSteps + 50;
    for (std::size_t i = 0; i < n; ++i) {
        h.record(map(static_cast<float>(i)), map(static_cast<float>(i + 1)));
    }
    EXPECT_GE(GameHistory::kMaxSteps, 200u);
    EXPECT_EQ(h.undoCount(), GameHistory::kMaxSteps);
    for (std::size_t i = 0; i < GameHistory::kMaxSteps; ++i) {
        h.undone();
    }
    ASSERT_NE(h.undoTarget(), h.redoTarget());
    EXPECT_EQ(h.undoTarget(), nullptr);
    EXPECT_EQ(h.redoTarget()->buildings[0].position.x, 51.0f); // the oldest kept, redone
}

} // namespace
} // namespace glyph::test
