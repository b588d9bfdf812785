#include "scene/LevelListScreen.h"

#include "flow/GameManager.h"
#include "platform/core/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/StateSwitcher.h"
#include "platform/ui/TextLabel.h"
#include "scene/CanvasLayout.h"
#include "scene/Widgets.h"
#include "screens/LevelUI.h"
#include "screens/LevelUIItem.h"

#include <array>
#include <cstddef>
#include <string>

namespace glyph {

namespace {

using namespace widgets;

constexpr Vec2 kBackdrop = kAnyWindow;
constexpr Vec2 kItemSize{400, 150};
constexpr float kItemColumn = 210; // two columns, 820 wide in all
constexpr float kItemRow = 170;
constexpr Vec2 kTabSize{260, 144};
constexpr float kTabsY = 160; // the tabs of pages 1 to 3, over the page they show
constexpr float kPageZeroTabY = 665;
// The list's extent in the panel: from page 0's tab down to the foot of a four-row page.
constexpr float kListTop = kPageZeroTabY + kTabSize.y / 2;
constexpr float kListBottom = kTabsY - kTabSize.y / 2 - 20 - 4 * kItemRow;
// Each entry is the number of levels on the pages before it, so pages hold 4, 8, 8 and the rest.
// The captions count from 1 and these from 0, so both tables must change together.
constexpr int kFirstOfPage[LevelUI::kPageCount] = {0, 4, 12, 20};
constexpr const char* kPageCaption[LevelUI::kPageCount] = {"1 - 4", "5 - 12", "13 - 20", "21 - 28"};

// One level button, the next in its page's two columns; `level` names it for scripts.
Node* levelButton(Node& container, int level) {
    const int slot = static_cast<int>(container.childCount());
    const float x = slot % 2 == 0 ? -kItemColumn : kItemColumn;
    const float y = container.size.y / 2 - kItemRow / 2 - kItemRow * static_cast<float>(slot / 2);
    Button* b = button(container, ("Level" + std::to_string(level)).c_str(), "LevelList/Level1",
                       kItemSize, {x, y});
    Node& n = b->node();
    auto* item = n.addComponent<LevelUIItem>();

    // The number sits in the chip on the left; a locked level shows a lock there instead.
    item->numberText = label(n, "Number", {76, 70}, {-130, 0}, 40, kNavy);
    Node* lock = child(n, "Lock", {52, 58}, {-130, 0});
    lock->addComponent<Image>("LevelList/Lock")->raycastTarget = false;
    item->TitleText = label(n, "TitleText", {260, 110}, {45, 0}, 28, kNavy);
    item->TitleText->font = TextFont::Display;

    Node* tick = child(n, "Tick", {64, 64}, {kItemSize.x / 2 - 22, kItemSize.y / 2 - 18});
    tick->addComponent<Image>("LevelList/Tick")->raycastTarget = false;
    tick->setActive(false);
    item->doneCheckMark = tick;
    // Along the foot, under the name, once the level is won without a hint: three stars, the
    // ones its best win earned in gold.
    Node* row = child(n, "Stars", {132, 40}, {45, -kItemSize.y / 2 + 28});
    for (std::size_t i = 0; i < item->stars.size(); ++i) {
        const std::string name = "Star" + std::to_string(i + 1);
        Node* slot = child(*row, name.c_str(), {40, 40}, {44 * (static_cast<float>(i) - 1), 0});
        slot->addComponent<Image>("UI/StarEmpty")->raycastTarget = false;
        Node* earned = child(*slot, "Earned", slot->size);
        earned->addComponent<Image>("UI/ParStar")->raycastTarget = false;
        earned->setActive(false);
        item->stars[i] = earned;
    }
    row->setActive(false);
    item->starRow = row;

    // A frame around the button of the level the player is at.
    Node* current = child(n, "Current", kItemSize + Vec2{28, 28});
    current->addComponent<Image>("LevelList/Current")->raycastTarget = false;
    current->setActive(false);
    item->currentMark = current;

    auto* looks = n.addComponent<StateSwitcher>();
    auto* body = n.getComponent<Image>();
    looks->addLook().picture(body, "LevelList/Level0").show(lock);
    for (int look = 1; look <= 3; ++look) {
        looks->addLook()
            .picture(body, "LevelList/Level" + std::to_string(look))
            .show(&item->numberText->node());
    }
    item->visualState = looks;
    b->addListener([item] { item->OnClick(); });
    return &n;
}

// Look 0 is a page that is not shown, look 1 the one that is. The listener passes the page number
// back to the list, and the returned switcher lets the list change the look.
StateSwitcher* pageTab(Node& panel, LevelUI& list, int page, Vec2 at) {
    Button* b =
        button(panel, ("BtnPage" + std::to_string(page)).c_str(), "LevelList/Tab0", kTabSize, at);
    TextLabel* caption =
        label(b->node(), "Caption", {kTabSize.x - 30, kTabSize.y - 20}, {}, 40, kNavy);
    caption->text = kPageCaption[page];
    auto* looks = b->node().addComponent<StateSwitcher>();
    auto* body = b->node().getComponent<Image>();
    looks->addLook().picture(body, "LevelList/Tab0");
    looks->addLook().picture(body, "LevelList/Tab1");
    b->addListener([&list, page] { list.OnBtnLevelClick(page); });
    return looks;
}

} // namespace

LevelUI* buildLevelListScreen(GameManager& gm, Node& canvas) {
    Node* node = child(canvas, "LevelUI", Canvas::kReferenceResolution);
    auto* list = node->addComponent<LevelUI>();
    list->fadeNode = node->addComponent<FadeGroup>();
    list->ruleTables = &gm.ruleTables();
    // Opaque, so nothing of the home screen underneath takes a press.
    child(*node, "Backdrop", kBackdrop)->addComponent<Image>("", kPaper);
    Node* panel = child(*node, "Panel", Canvas::kReferenceResolution);
    list->scaleNote = panel;

    Button* back = button(*panel, "BtnBack", "LevelList/BtnBack", {144, 144}, {});
    back->addListener([list] { list->OnBack(); });
    Button* settings = button(*panel, "BtnSettings", "UI/BtnSetting", {144, 144}, {});
    settings->addListener([list] { list->OnSetting(); });
    TextLabel* title = label(*panel, "TitleText", {500, 110}, {}, 80, kNavy);
    LocalizedText::set(*title, "Levels");
    title->font = TextFont::Display;
    // The list about the safe area's middle, its top row in the safe area's top corners.
    canvasLayout(canvas).add([node, panel, back, settings, title](const LayoutArea& a) {
        using namespace layout;
        node->size = a.canvas;
        // The list stands in the middle of the height the top row leaves, so a tall phone's
        // extra height is shared above and below it rather than left as a band at the foot.
        const float half = kTarget / 2;
        const float rowTop = a.safe.max.y - kMargin;
        const float listMiddle = (a.safe.min.y + kMargin + rowTop - kTarget - kGap) / 2;
        const Vec2 c{a.safe.center().x, listMiddle - (kListTop + kListBottom) / 2};
        panel->setLocalPosition(Vec3{c, 0});
        const float top = rowTop - half - c.y;
        back->node().setAnchoredPosition({a.safe.min.x + kMargin + half - c.x, top});
        settings->node().setAnchoredPosition({a.safe.max.x - kMargin - half - c.x, top});
        title->node().setAnchoredPosition({0, top});
    });

    // Page 0 under its own header tab, then the three tabs over the page they show.
    list->visualStatesBtn[0] = pageTab(*panel, *list, 0, {0, kPageZeroTabY});
    list->visualStatesBtn[0]->setState(1); // page 0 is always shown
    list->levelUIItemParents[0] = child(*panel, "Page0", {820, 2 * kItemRow}, {0, 415});
    for (int page = 1; page < LevelUI::kPageCount; ++page) {
        const float x = 280 * static_cast<float>(page - 2);
        list->visualStatesBtn[static_cast<std::size_t>(page)] =
            pageTab(*panel, *list, page, {x, kTabsY});
        Node* container =
            child(*panel, ("Page" + std::to_string(page)).c_str(), {820, 4 * kItemRow},
                  {0, kTabsY - kTabSize.y / 2 - 20 - 2 * kItemRow});
        container->setActive(false);
        list->levelUIItemParents[static_cast<std::size_t>(page)] = container;
    }
    std::array<Node*, LevelUI::kPageCount> containers = list->levelUIItemParents;
    list->levelUIItemPrefab = [containers](Node& container) -> Node* {
        for (std::size_t page = 0; page < containers.size(); ++page) {
            if (containers[page] == &container) {
                return levelButton(container,
                                   kFirstOfPage[page] + static_cast<int>(container.childCount()));
            }
        }
        return nullptr;
    };

    node->setActive(false);
    return list;
}

} // namespace glyph
