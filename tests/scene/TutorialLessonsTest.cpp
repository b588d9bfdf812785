// The lessons' table against the game it teaches: the scene's toolbar, the shipped level
// table and the map. A step that names the wrong toolbar building, a guide off the grid
// or on a result, or a link to a building the lesson does not have would each play a
// lesson the game cannot keep.
#include "flow/TutorialLessons.h"
#include "flow/ResultRow.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"
#include "rules/GridSnap.h"
#include "scene/BuildingTemplates.h"
#include "screens/TutorialUI.h"
#include "screens/UIManager.h"
#include "support/HeadlessScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace {

using namespace glyph;

struct Box {
    Vec3 at;
    Vec2 size;
};

bool overlap(const Box& a, const Box& b) {
    return std::fabs(a.at.x - b.at.x) * 2 < a.size.x + b.size.x &&
           std::fabs(a.at.y - b.at.y) * 2 < a.size.y + b.size.y;
}

TEST(TutorialLessons, AgreeWithTheToolbarTheLevelsAndTheMap) {
    test::HeadlessScene scene(kGuidedLevels); // every toolbar building in its slot
    GameManager& gm = *scene.gm;
    const BuildingShape& supply = *findBuildingShape("BuildingSupply");
    const BuildingShape& result = *findBuildingShape("BuildingResult");
    const float firstRowY = gm.buildingUIs.at(0)->node().localPosition().y;
    EXPECT_EQ(tutorialLesson(-1), nullptr);
    EXPECT_EQ(tutorialLesson(kGuidedLevels), nullptr);

    for (int level = 0; level < kGuidedLevels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const TutorialLesson* lesson = tutorialLesson(level);
        ASSERT_NE(lesson, nullptr);
        const std::vector<int>* targets = gm.ruleTables().LevelConfig.find(level);
        ASSERT_NE(targets, nullptr);
        ASSERT_FALSE(lesson->steps.empty());

        // What stands on the map: the results, the supplies, then each step's guide.
        std::vector<Box> taken;
        const int n = static_cast<int>(targets->size());
        for (int r = 0; r < n; ++r) {
            taken.push_back({Vec3{resultPosition(r, n)}, result.size});
        }
        const auto place = [&](const BuildingShape& shape, Vec3 at) {
            EXPECT_TRUE(gm.isInMap(at, shape.size)) << shape.name;
            EXPECT_EQ(snapToGrid(at.x, shape.snapoffset.x), at.x) << shape.name << " off the grid";
            EXPECT_EQ(snapToGrid(at.y, shape.snapoffset.y), at.y) << shape.name << " off the grid";
            const Box box{at, shape.size};
            for (const Box& other : taken) {
                EXPECT_FALSE(overlap(box, other))
                    << shape.name << " at " << at.x << "," << at.y << " overlaps";
            }
            taken.push_back(box);
        };
        for (const Vec3& at : lesson->supplies) {
            place(supply, at);
        }

        std::size_t buildings = lesson->supplies.size(); // the tutorial's, as the links count
        for (std::size_t i = 0; i < lesson->steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            const LessonStep& s = lesson->steps[i];
            if (!s.isDrop()) {
                EXPECT_TRUE(s.links.empty());
                continue;
            }
            ASSERT_LT(static_cast<std::size_t>(s.tool), gm.buildingUIs.size());
            const BuildingBase& tool = *gm.buildingUIs[static_cast<std::size_t>(s.tool)];
            EXPECT_EQ(tool.BuildingName, s.building);
            EXPECT_EQ(s.secondRow, tool.node().localPosition().y != firstRowY);
            const BuildingShape* shape = findBuildingShape(s.building);
            ASSERT_NE(shape, nullptr);
            place(*shape, s.spot);
            ++buildings;
            for (const LessonLink& link : s.links) {
                EXPECT_LT(link.from, buildings);
                EXPECT_LT(link.to, buildings);
                EXPECT_NE(link.from, link.to);
            }
        }

        // Every step has a page and a hint; a hand on the toolbar points at a step's tool.
        EXPECT_GE(lesson->pages.size(), lesson->steps.size());
        std::vector<bool> hinted(lesson->steps.size(), false);
        for (const LessonHint& h : lesson->hints) {
            ASSERT_GE(h.step, 0);
            ASSERT_LT(static_cast<std::size_t>(h.step), lesson->steps.size());
            hinted[static_cast<std::size_t>(h.step)] = true;
            if (h.onToolbar) {
                EXPECT_TRUE(lesson->steps[static_cast<std::size_t>(h.step)].isDrop()) << h.caption;
            }
        }
        EXPECT_EQ(hinted, std::vector<bool>(lesson->steps.size(), true));
    }
}

// The help button opens the page of the step running, counted across the lessons in a
// row; once a lesson is through (-1), or past its last step, its last page.
TEST(TutorialLessons, TheHelpButtonOpensTheRunningStepsPage) {
    struct Case {
        int level, step;
        int page;
        const char* title;
    };
    const Case cases[] = {
        {0, 0, 0, "Your first building"}, {0, 1, 1, "Link it up"},
        {0, -1, 1, "Link it up"},         {1, 0, 2, "Turn a letter"},
        {1, 1, 3, "Join two letters"},    {1, -1, 4, "Finish the line"},
        {1, 5, 4, "Finish the line"},     {2, 0, 5, "Bend a letter"},
        {2, -1, 6, "Finish the line"},
    };
    for (int level = 0; level < kGuidedLevels; ++level) {
        test::HeadlessScene scene(level);
        UIManager& ui = *UIManager::Instance;
        auto& dialog = dynamic_cast<TutorialUI&>(*ui.tutorialUI);
        ASSERT_EQ(dialog.tuts.size(), 8u); // the lessons' seven, the reference last
        Button& help = *scene.gm->tutorial().BtnHelp->getComponent<Button>();
        for (const Case& c : cases) {
            if (c.level != level) {
                continue;
            }
            SCOPED_TRACE("level " + std::to_string(c.level) + " step " + std::to_string(c.step));
            scene.gm->tutorial().TutorialStep = c.step;
            help.invoke();
            std::vector<int> shown;
            for (std::size_t i = 0; i < dialog.tuts.size(); ++i) {
                if (dialog.tuts[i]->activeSelf()) {
                    shown.push_back(static_cast<int>(i));
                }
            }
            ASSERT_EQ(shown, std::vector<int>{c.page});
            const Node* title = dialog.tuts[static_cast<std::size_t>(c.page)]->findChild("Title");
            ASSERT_NE(title, nullptr);
            EXPECT_EQ(title->getComponent<TextLabel>()->text, c.title);
            ui.HideTutorialUI();
        }
    }
}

} // namespace
