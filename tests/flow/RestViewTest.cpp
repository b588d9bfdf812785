// The resting view's arithmetic: the part of the screen the map shows through, the room a
// level needs, and the scale and place that show it.
#include "flow/RestView.h"

#include <gtest/gtest.h>

#include <vector>

using namespace glyph;

namespace {

constexpr Box kScreen{{-540, -960}, {540, 960}};

bool inside(const Box& inner, const Box& outer) {
    return inner.min.x >= outer.min.x - 1e-3f && inner.min.y >= outer.min.y - 1e-3f &&
           inner.max.x <= outer.max.x + 1e-3f && inner.max.y <= outer.max.y + 1e-3f;
}

Box onScreen(const Box& map, const RestPose& pose) {
    return {map.min * pose.scale + pose.position, map.max * pose.scale + pose.position};
}

TEST(RestView, EachObstacleIsCutAwayByTheSideThatKeepsMost) {
    struct Case {
        const char* name;
        std::vector<Box> obstacles;
        Box free;
    };
    const Case cases[] = {
        {"nothing in the way", {}, kScreen},
        {"a toolbar along the bottom", {{{-540, -960}, {540, -660}}}, {{-540, -660}, {540, 960}}},
        {"a top row and a toolbar",
         {{{-500, 780}, {500, 940}}, {{-540, -960}, {540, -660}}},
         {{-540, -660}, {540, 780}}},
        {"a column of controls on the left in landscape",
         {{{-540, -960}, {-300, 960}}},
         {{-300, -960}, {540, 960}}},
        {"a small button in a corner keeps the long side",
         {{{400, -960}, {540, -800}}},
         {{-540, -800}, {540, 960}}},
        {"off the screen", {{{600, 0}, {700, 100}}}, kScreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Box free = freeArea(kScreen, c.obstacles);
        EXPECT_EQ(free.min, c.free.min);
        EXPECT_EQ(free.max, c.free.max);
    }
}

TEST(RestView, TheRoomOfALevelShowsWholeAndAsLargeAsItFits) {
    const Box area{{-443, -700}, {443, 800}}; // a 20:9 phone less its toolbar and top row
    struct Case {
        const char* name;
        int results;
        int par;
        float top;
    };
    const Case cases[] = {
        {"one result, par 3", 1, 3, 120},
        {"two results, par 5", 2, 5, 120},
        {"four results, par 16", 4, 16, 120},
        {"no room kept above", 3, 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelRoom room;
        const float half = 50.0f * static_cast<float>(c.results);
        room.results = {{-half, 400}, {half, 550}};
        room.par = c.par;
        room.top = c.top;
        const RestPose pose = fitRest(room, area, 1, 2);
        const Box box = levelRoom(room, area);
        const Box shown = onScreen(box, pose);
        EXPECT_TRUE(inside(shown, {area.min, {area.max.x, area.max.y - c.top}}))
            << shown.min.x << "," << shown.min.y << " " << shown.max.x << "," << shown.max.y;
        EXPECT_TRUE(inside(room.results, box));
        // Room for par cells below the results.
        EXPECT_GE(box.width() * (room.results.min.y - box.min.y),
                  static_cast<float>(c.par) * kRoomCell * kRoomCell - 1);
        // As large as fits: a touch larger would not fit (or the most is reached).
        if (pose.scale < 2) {
            const float tighter = pose.scale * 1.01f;
            EXPECT_TRUE(box.width() * tighter > area.width() ||
                        box.height() * tighter > area.height() - c.top);
        }
    }
}

TEST(RestView, ATinyLevelStopsAtTheMostAndAHugeOneKeepsItsResultsInView) {
    const Box area{{-443, -700}, {443, 800}};
    LevelRoom tiny;
    tiny.results = {{-50, 400}, {50, 550}};
    tiny.par = 1;
    EXPECT_FLOAT_EQ(fitRest(tiny, area, 1, 2).scale, 2);

    LevelRoom huge;
    huge.results = {{-200, 400}, {200, 550}};
    huge.par = 36;
    huge.top = 120;
    const RestPose pose = fitRest(huge, area, 1, 2);
    EXPECT_FLOAT_EQ(pose.scale, 1);
    const Box results = onScreen(huge.results, pose);
    EXPECT_TRUE(inside(results, {area.min, {area.max.x, area.max.y - huge.top}}));
    EXPECT_NEAR(results.max.y, area.max.y - huge.top, 1e-3f) << "the results stand at the top";

    // What already stands on the map is in the room too (a tutorial's guide far below).
    LevelRoom guided = tiny;
    guided.placed = {{-50, -100}, {50, 0}};
    const Box shown = onScreen(guided.placed, fitRest(guided, area, 1, 2));
    EXPECT_TRUE(inside(shown, area));
}

// The rest's area on a portrait screen: centred on the middle line whatever a control in a
// corner cuts, beside a caption where one stands, the one that shows the room largest.
TEST(RestView, TheRestAreaStaysCentredBesideAControlAndMakesRoomForACaption) {
    const Box toolbar{{-540, -960}, {540, -660}};
    const Box topRow{{-520, 800}, {520, 940}};
    const Box help{{-520, 620}, {-380, 780}};     // under the top row's left button
    const Box hint{{380, -640}, {520, -500}};     // just above the toolbar at the right
    const Box caption{{-520, -640}, {300, -540}}; // a lesson's caption above the toolbar
    LevelRoom room;
    room.results = {{-50, 400}, {50, 550}};
    room.par = 2;
    room.top = 120;
    room.side = 114;
    struct Case {
        const char* name;
        std::vector<Box> frame;
        std::vector<Box> captions;
        Box clearOf; // what the area keeps clear of besides the frame
    };
    const Case cases[] = {
        {"a help button in one corner", {toolbar, topRow, help}, {}, {}},
        {"a hint in the other, lower down", {toolbar, topRow, help, hint}, {}, {}},
        {"a caption above the toolbar", {toolbar, topRow, help, hint}, {caption}, caption},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Box area = restArea(kScreen, c.frame, c.captions, room, 2);
        ASSERT_FALSE(area.empty());
        EXPECT_FLOAT_EQ(area.centre().x, 0) << area.min.x << " .. " << area.max.x;
        for (const Box& o : c.frame) {
            EXPECT_FALSE(area.min.x < o.max.x && o.min.x < area.max.x && area.min.y < o.max.y &&
                         o.min.y < area.max.y);
        }
        EXPECT_FALSE(!c.clearOf.empty() && area.min.y < c.clearOf.max.y &&
                     area.max.y > c.clearOf.min.y && area.min.x < c.clearOf.max.x &&
                     area.max.x > c.clearOf.min.x);
        // The room fits with its letters and as large as the free height and width allow.
        const RestPose pose = fitRest(room, area, 1, 2);
        const Box shown = onScreen(levelRoom(room, area), pose);
        EXPECT_TRUE(inside(shown, {{area.min.x + room.side, area.min.y},
                                   {area.max.x - room.side, area.max.y - room.top}}));
    }
    // Beside a column of captions at the left of a landscape screen, the area is moved over.
    const Box wide{{-1280, -720}, {1280, 720}};
    const Box column{{-1260, -300}, {-440, 300}};
    const Box area = restArea(wide, {}, std::vector<Box>{column}, room, 2);
    EXPECT_GE(area.min.x, column.max.x);
}

} // namespace

namespace {

// A finished machine framed in the part of the screen the win banner leaves open: as large
// as fits up to the most, centred; too large for the least, its results kept in view.
TEST(RestView, AFinishedMachineIsFramedCentredOrWithItsResultsInView) {
    const Box area{{-400, -300}, {400, 700}}; // 800 x 1000, centred on (0, 200)
    struct Case {
        const char* name;
        Box machine;
        Box results;
        float scale;
        bool whole; // the machine fits and is centred
    };
    const Case cases[] = {
        {"a small one stops at the most",
         {{-100, 0}, {100, 550}},
         {{-50, 400}, {50, 550}},
         1.5f,
         true},
        {"a wide one shrinks to the width",
         {{-450, 0}, {450, 550}},
         {{-50, 400}, {50, 550}},
         800.0f / 900,
         true},
        {"too tall keeps its results at the top",
         {{-100, -1500}, {100, 550}},
         {{-50, 400}, {50, 550}},
         0.8f,
         false},
        {"too wide keeps results off its middle in view",
         {{-200, 0}, {1500, 550}},
         {{1300, 400}, {1500, 550}},
         0.8f,
         false},
        {"results larger than the area stand in its middle",
         {{-800, 0}, {800, 550}},
         {{-800, 400}, {800, 550}},
         0.8f,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RestPose pose = frameMachine(c.machine, c.results, area, 0.8f, 1.5f);
        EXPECT_NEAR(pose.scale, c.scale, 1e-4f);
        const Box machine = onScreen(c.machine, pose);
        const Box results = onScreen(c.results, pose);
        if (c.whole) {
            EXPECT_TRUE(inside(machine, area));
            EXPECT_NEAR(machine.centre().x, area.centre().x, 1e-3f);
            EXPECT_NEAR(machine.centre().y, area.centre().y, 1e-3f);
        } else if (c.results.width() * pose.scale <= area.width()) {
            EXPECT_TRUE(inside(results, area));
        } else {
            EXPECT_NEAR(results.centre().x, area.centre().x, 1e-3f);
        }
    }
    // Too tall: the machine's top, its results, at the area's top.
    const RestPose tall = frameMachine(cases[2].machine, cases[2].results, area, 0.8f, 1.5f);
    EXPECT_NEAR(onScreen(cases[2].machine, tall).max.y, area.max.y, 1e-3f);
}

} // namespace
