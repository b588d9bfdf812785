#include "screens/RecipeTreeView.h"

#include "platform/core/Node.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "rules/solver/Solver.h"

#include <algorithm>
#include <cmath>

namespace glyph {

namespace {

constexpr Color kInk{0.114f, 0.169f, 0.325f, 1}; // the game's navy
constexpr Color kChip{1, 1, 1, 1};
constexpr float kLine = 12;    // a link's width at full size
constexpr float kBadge = 46;   // a state's sign at full size
constexpr float kChipRim = 10; // the chip beyond its letter
constexpr Color kClear{1, 1, 1, 0};
// The result picture's window, where its letter shows: of its width, and its centre above
// the picture's centre, of its height.
constexpr float kWindow = 0.64f;
constexpr float kWindowRise = 0.147f;

const std::string kNoPicture;

const char* pictureOf(const RecipeNode& n) {
    switch (n.kind) {
    case BuildingKind::Supply:
        return "Building/Supply";
    case BuildingKind::Curve:
        return "Building/Curve";
    case BuildingKind::Flip:
        return "Building/Flip"; // clockwise: mirrored, as the map draws it
    case BuildingKind::Mirror:
        return n.state ? "Building/MirrorV" : "Building/MirrorH";
    case BuildingKind::Merge:
        return n.ports >= 3 ? "Building/Merge3" : "Building/Merge2";
    case BuildingKind::Result:
        return "Building/Result";
    }
    return "";
}

// A flip's turn and a mirror's axis in a sign beside the picture, so the state reads by
// shape, not by the picture alone.
const char* badgeOf(const RecipeNode& n) {
    if (n.kind == BuildingKind::Flip) {
        return n.state ? "\u21ba" : "\u21bb";
    }
    if (n.kind == BuildingKind::Mirror) {
        return n.state ? "\u2194" : "\u2195";
    }
    return nullptr;
}

Vec2 iconSize(const RecipeNode& n) {
    const Vec2 one = RecipeLayout::kIcon;
    if (n.kind == BuildingKind::Merge) {
        return {one.x * 1.5f, one.y};
    }
    if (n.kind == BuildingKind::Result) {
        return {one.x, one.y * 1.5f};
    }
    return one;
}

Node* part(Node& parent, const char* name) {
    Node* n = parent.createChild(name);
    n->setActive(false);
    return n;
}

// A bar from `a` to `b`, which share an x or a y.
void bar(Node& n, Vec2 a, Vec2 b, float width) {
    const Vec2 lo{std::min(a.x, b.x) - width / 2, std::min(a.y, b.y) - width / 2};
    const Vec2 hi{std::max(a.x, b.x) + width / 2, std::max(a.y, b.y) + width / 2};
    n.size = hi - lo;
    n.setAnchoredPosition((lo + hi) * 0.5f);
    n.setActive(true);
}

} // namespace

RecipeSource::RecipeSource() = default;
RecipeSource::~RecipeSource() = default;

void RecipeSource::build(const RuleTables& tables, std::vector<std::string> letterPictures) {
    solver_ = std::make_unique<content::Solver>(tables, content::shippedToolbar());
    pictures_ = std::move(letterPictures);
}

RecipeTree RecipeSource::treeFor(int letter) const {
    return solver_ ? recipeTree(*solver_, letter) : RecipeTree{};
}

const std::string& RecipeSource::letterPicture(int letter) const {
    if (letter < 0 || letter >= letterCount()) {
        return kNoPicture;
    }
    return pictures_[static_cast<std::size_t>(letter)];
}

RecipeTreeView::Slot& RecipeTreeView::slot(std::size_t i) {
    if (!links_) {
        // Every link under every picture, however the trees grow.
        links_ = node().createChild("Links");
        pictures_ = node().createChild("Buildings");
    }
    while (slots_.size() <= i) {
        Slot s;
        s.up = part(*links_, "LinkUp");
        s.across = part(*links_, "LinkAcross");
        s.into = part(*links_, "LinkInto");
        for (Node* line : {s.up, s.across, s.into}) {
            line->addComponent<Image>("", kInk)->raycastTarget = false;
        }
        s.building = part(*pictures_, "Building");
        s.building->addComponent<Image>()->raycastTarget = false;
        s.badge = part(*s.building, "State");
        s.badge->addComponent<TextLabel>("", kBadge)->color = kInk;
        s.letter = part(*pictures_, "Letter");
        s.letter->addComponent<Image>("Map/LetterLabel", kChip)->raycastTarget = false;
        Node* glyph = s.letter->createChild("Glyph");
        glyph->addComponent<Image>()->raycastTarget = false;
        slots_.push_back(s);
    }
    return slots_[i];
}

void RecipeTreeView::clear() {
    for (Slot& s : slots_) {
        for (Node* n : {s.building, s.letter, s.up, s.across, s.into}) {
            if (n) {
                n->setActive(false);
            }
        }
    }
    tree_ = {};
    layout_ = {};
    letter_ = -1;
}

void RecipeTreeView::show(int letter) {
    clear();
    if (!source) {
        return;
    }
    tree_ = source->treeFor(letter);
    if (tree_.nodes.empty()) {
        return;
    }
    letter_ = letter;
    layout_ = layoutRecipe(tree_, node().size);
    const float s = layout_.scale;
    const float rowGap = RecipeLayout::kRow * s;
    slot(tree_.nodes.size() - 1);
    for (std::size_t i = 0; i < tree_.nodes.size(); ++i) {
        const RecipeNode& n = tree_.nodes[i];
        Slot& sl = slots_[i];
        const Vec2 at = layout_.centres[i];
        const Vec2 icon = iconSize(n) * s;

        sl.building->size = icon;
        sl.building->setAnchoredPosition(at);
        // A clockwise flip is the counter-clockwise picture mirrored.
        const bool mirrored = n.kind == BuildingKind::Flip && !n.state;
        sl.building->setLocalScale({mirrored ? -1.0f : 1.0f, 1, 1});
        sl.building->getComponent<Image>()->picture = pictureOf(n);
        sl.building->setActive(true);
        if (const char* sign = badgeOf(n)) {
            auto* text = sl.badge->getComponent<TextLabel>();
            text->text = sign;
            text->fontSize = kBadge * s;
            sl.badge->size = Vec2{kBadge, kBadge} * s * 1.2f;
            // Beside the picture's lower right, whichever way the picture is turned.
            const Vec2 corner{(icon.x / 2 + kBadge * s * 0.45f) * (mirrored ? -1.0f : 1.0f),
                              -icon.y / 2 + kBadge * s * 0.5f};
            sl.badge->setAnchoredPosition(corner);
            sl.badge->setLocalScale({mirrored ? -1.0f : 1.0f, 1, 1}); // reads the right way
            sl.badge->setActive(true);
        } else {
            sl.badge->setActive(false);
        }

        // The letter it makes on the link up; a result shows the letter it wants in its
        // window, as on the map.
        Node* glyph = sl.letter->findChild("Glyph");
        glyph->getComponent<Image>()->picture = source->letterPicture(n.letter);
        sl.letter->setActive(true);
        if (n.parent < 0) {
            const Vec2 window{icon.x * kWindow, icon.x * kWindow};
            sl.letter->size = window;
            sl.letter->setAnchoredPosition({at.x, at.y + icon.y * kWindowRise});
            sl.letter->getComponent<Image>()->color = kClear;
            glyph->size = window;
            continue;
        }
        const float chip = (RecipeLayout::kLetter + 2 * kChipRim) * s;
        const Vec2 chipAt{at.x, at.y + rowGap / 2};
        sl.letter->size = {chip, chip};
        sl.letter->setAnchoredPosition(chipAt);
        sl.letter->getComponent<Image>()->color = kChip;
        glyph->size = Vec2{RecipeLayout::kLetter, RecipeLayout::kLetter} * s;

        const Vec2 to = layout_.centres[static_cast<std::size_t>(n.parent)];
        const float w = kLine * s;
        const float parentFoot =
            to.y - iconSize(tree_.nodes[static_cast<std::size_t>(n.parent)]).y * s / 2;
        bar(*sl.up, {at.x, at.y + icon.y / 2}, chipAt, w);
        bar(*sl.across, chipAt, {to.x, chipAt.y}, w);
        bar(*sl.into, {to.x, chipAt.y}, {to.x, parentFoot}, w);
    }
}

std::vector<const Node*> RecipeTreeView::drawnBuildings() const {
    std::vector<const Node*> out;
    for (std::size_t i = 0; i < tree_.nodes.size() && i < slots_.size(); ++i) {
        out.push_back(slots_[i].building);
    }
    return out;
}

} // namespace glyph
