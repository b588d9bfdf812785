#include "scene/HomeScreen.h"

#include "flow/GameManager.h"
#include "map/Line.h"
#include "map/LineBaseUI.h"
#include "map/LineRoute.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/pool/ObjectPool.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/StateSwitcher.h"
#include "platform/ui/TextLabel.h"
#include "player/Texts.h"
#include "player/UserModel.h"
#include "rules/GameplayConfig.h"
#include "scene/CanvasLayout.h"
#include "scene/Widgets.h"
#include "screens/HomeUI.h"
#include "screens/UIMatchHeightHelper.h"

#include <initializer_list>
#include <span>

namespace glyph {

namespace {

using namespace widgets;

constexpr float kCell = GameplayConfig::GridSize;
constexpr float kConveyorScale = 1.8f; // a home conveyor's cell is 90 units
constexpr Vec2 kBackdrop = kAnyWindow;

// The line under the daily's caption; "{n}" is the streak in days.
constexpr const char* kDailyNew = "New today";
constexpr const char* kDailyStreak = "{n}-day streak";
constexpr const char* kDailyStreaks = "{n}-day streak"; // the plural, the same in English
constexpr const char* kDailyWon = "Won today";

// The daily's button under the level list, as wide as it; clear of the ad banner's 165 units.
constexpr Vec2 kRowButton{520, 150};
constexpr float kRowY = -705;

// Today's line for the daily's button; empty when there is no puzzle today.
std::string dailyLine(GameManager& gm) {
    const content::DailyPuzzle* daily = gm.todaysDaily();
    if (!daily) {
        return {};
    }
    const UserModel* model = UserModel::instanceIn(gm.world());
    if (model && model->dailyStreak.won(daily->date)) {
        return text(gm.world(), kDailyWon);
    }
    const int streak = model ? model->dailyStreak.on(daily->date) : 0;
    return streak > 0 ? countText(gm.world(), kDailyStreak, kDailyStreaks, streak)
                      : text(gm.world(), kDailyNew);
}

struct Cell {
    int x;
    int y;
};

// The map's own backdrop, so the home screen reads as the mill floor.
void backdrop(Node& home) {
    Node* floor = child(home, "Backdrop", kBackdrop);
    floor->addComponent<Image>("", Color{0.18f, 0.22f, 0.345f, 1}); // the tiles' own ground
    constexpr float kTile = 500;
    // Four rows of eight tiles cover x from -2000 to 2000 and y from -1000 to 1000. The added half
    // puts each tile's centre in the middle of its square: column -4 is centred at -1750.
    for (int row = -2; row < 2; ++row) {
        for (int col = -4; col < 4; ++col) {
            Node* tile = child(*floor, "Tile", {kTile, kTile},
                               {kTile * (static_cast<float>(col) + 0.5f),
                                kTile * (static_cast<float>(row) + 0.5f)});
            tile->addComponent<Image>("Map/GridTile")->raycastTarget = false;
        }
    }
}

// A conveyor laid along `path` (grid cells, each next to the one before), with the looks
// a routed link gives its segments, carrying letter `letter`.
LineBaseUI* conveyor(Node& parent, const char* name, Vec2 at, std::span<const Cell> path,
                     int letter) {
    Node* n = child(parent, name, {}, at);
    n->setLocalScale({kConveyorScale, kConveyorScale, 1});
    n->addComponent<UIMatchHeightHelper>(); // the rows run nearly edge to edge
    auto* line = n->addComponent<LineBaseUI>();
    line->outputID = letter;
    ObjectPool& pool = parent.world().pool();
    for (const Cell& c : path) {
        Node* s = pool.spawn("Line", n, false);
        s->setLocalPosition({kCell * static_cast<float>(c.x), kCell * static_cast<float>(c.y), 0});
        line->lines.push_back(s->getComponent<Line>());
    }
    const std::size_t count = line->lines.size();
    for (std::size_t k = 0; k < count; ++k) {
        // The last segment keeps the way of the one before it.
        const std::size_t from = k + 1 < count ? k : k - 1;
        const Vec3 here = line->lines[from]->node().localPosition();
        const Vec3 next = line->lines[from + 1]->node().localPosition();
        line->lines[k]->setRotation(segmentDirection(here.x, here.y, next.x, next.y));
    }
    for (std::size_t k = 0; k < count; ++k) {
        const int look =
            k + 1 < count ? cornerLook(line->lines[k]->curZ, line->lines[k + 1]->curZ) : 0;
        const bool afterTurn = k > 0 && isTurnLook(line->lines[k - 1]->visualState->state());
        line->lines[k]->visualState->setState(afterTurn ? look + 3 : look);
    }
    return line;
}

Button* captioned(Node& parent, const char* name, const char* picture, Vec2 size, Vec2 at,
                  const char* caption, float fontSize, float textX) {
    Button* b = button(parent, name, picture, size, at);
    TextLabel* text =
        label(b->node(), "Caption", {size.x - 200, size.y - 30}, {textX, 0}, fontSize, kNavy);
    LocalizedText::set(*text, caption);
    return b;
}

} // namespace

HomeUI* buildHomeScreen(Node& canvas, GameManager& gm) {
    Node* node = child(canvas, "HomeUI", Canvas::kReferenceResolution);
    auto* home = node->addComponent<HomeUI>();
    home->fadeNode = node->addComponent<FadeGroup>();
    backdrop(*node);
    Node* panel = child(*node, "Panel", Canvas::kReferenceResolution);
    home->scaleNote = panel;

    Node* plate = child(*panel, "Title", {820, 240}, {0, 560});
    plate->addComponent<Image>("Home/TitlePlate");
    TextLabel* title = label(*plate, "TitleText", {700, 150}, {0, 22}, 124, kNavy);
    title->text = "GlyphMill"; // the game's name, the same in every language
    title->font = TextFont::Display;

    // Two belts through the middle of the floor: one bends down and back, the other
    // crosses under it the other way.
    static constexpr Cell kUpper[] = {{-4, 1},  {-3, 1}, {-2, 1}, {-1, 1}, {-1, 0},
                                      {-1, -1}, {0, -1}, {1, -1}, {1, 0},  {1, 1},
                                      {2, 1},   {3, 1},  {4, 1}};
    static constexpr Cell kLower[] = {{4, -1},  {3, -1},  {2, -1},  {1, -1}, {0, -1},
                                      {-1, -1}, {-2, -1}, {-3, -1}, {-4, -1}};
    home->lineBaseUIs.push_back(conveyor(*panel, "ConveyorUpper", {0, 190}, kUpper, 1));
    home->lineBaseUIs.push_back(conveyor(*panel, "ConveyorLower", {0, -130}, kLower, 8));

    Button* play =
        captioned(*panel, "BtnPlay", "Home/BtnPlay", {520, 170}, {0, -360}, "Play", 84, 60);
    play->addListener([home] { home->OnPlay(); });
    Button* levels =
        captioned(*panel, "BtnLevels", "Home/BtnLevels", {520, 150}, {0, -535}, "Levels", 64, 50);
    levels->addListener([home] { home->OnLevel(); });
    Button* daily = button(*panel, "BtnDaily", "Home/BtnDaily", kRowButton, {0, kRowY});
    TextLabel* dailyCaption =
        label(daily->node(), "Caption", {kRowButton.x - 40, 60}, {0, 18}, 52, kNavy);
    LocalizedText::set(*dailyCaption, "Daily");
    home->dailyStatus =
        label(daily->node(), "Status", {kRowButton.x - 40, 40}, {0, -32}, 30, kNavy);
    home->dailyButton = daily;
    daily->addListener([home] { home->OnDaily(); });
    home->openDaily = [&gm] {
        if (!gm.todaysDaily()) {
            return false;
        }
        gm.StartDaily();
        return gm.playingDaily();
    };
    home->dailyLine = [&gm] { return dailyLine(gm); };
    Button* settings = button(*panel, "BtnSettings", "UI/BtnSetting", {144, 144}, {});
    settings->addListener([home] { home->OnSetting(); });

    Button* book = button(*panel, "BtnBook", "UI/BtnBook", {144, 144}, {});
    book->addListener([home] { home->OnBook(); });

    // The menu about the safe area's middle, settings in its top right corner and the book
    // of letters in its top left.
    Node* corner = &settings->node();
    Node* bookCorner = &book->node();
    canvasLayout(canvas).add([node, panel, corner, bookCorner](const LayoutArea& a) {
        using namespace layout;
        node->size = a.canvas;
        panel->setLocalPosition(Vec3{a.safe.center(), 0});
        const Vec2 at{a.safe.max.x - kMargin - kTarget / 2, a.safe.max.y - kMargin - kTarget / 2};
        corner->setAnchoredPosition(at - a.safe.center());
        const Vec2 left{a.safe.min.x + kMargin + kTarget / 2, at.y};
        bookCorner->setAnchoredPosition(left - a.safe.center());
    });
    node->setActive(false);
    return home;
}

} // namespace glyph
