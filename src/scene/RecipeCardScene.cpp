/*
 * Builds the recipe card and describes its tree for the dump. The builder puts a RecipeCard on the
 * root of a shared dialog frame, fills the panel with words, a tree view and two buttons, and
 * gives the card a callback that works out the wanted letter from the manager's state at each
 * call. Taps on the buttons and the backdrop go to the card's own methods, and the dump reads that
 * same card through recipeTreeJson while it is open.
 */
#include "scene/RecipeCardScene.h"

#include "flow/GameManager.h"
#include "platform/core/Node.h"
#include "platform/headless/HeadlessHooks.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/TextLabel.h"
#include "rules/BuildingBase.h"
#include "rules/solver/Solver.h"
#include "scene/DialogFrame.h"
#include "scene/Widgets.h"
#include "screens/RecipeCard.h"
#include "screens/RecipeTreeView.h"

#include <nlohmann/json.hpp>

namespace glyph {

namespace {

using namespace widgets;
using namespace recipecard;

// The card's words.
struct CardTexts {
    const char* title;
    const char* subtitle;
    const char* complete;
};
constexpr CardTexts kTexts{"Recipe", "Build this letter like this:", "Complete it"};

constexpr Vec2 kCompleteSize{520, 144};
constexpr Vec2 kCloseSize{144, 144};

} // namespace

// No node is skipped, so a position in the array is the node's index in the tree and `parent` can
// be followed directly; a negative parent becomes null.
nlohmann::json recipeTreeJson(const RecipeTreeView& view) {
    nlohmann::json nodes = nlohmann::json::array();
    for (const RecipeNode& n : view.tree().nodes) {
        nlohmann::json j = {{"kind", content::kindName(n.kind)},
                            {"letter", n.letter},
                            {"parent", n.parent < 0 ? nlohmann::json() : nlohmann::json(n.parent)}};
        if (n.kind == BuildingKind::Merge) {
            j["ports"] = n.ports;
        }
        if (n.kind == BuildingKind::Flip || n.kind == BuildingKind::Mirror) {
            j["state"] = n.state;
        }
        nodes.push_back(std::move(j));
    }
    return nodes;
}

RecipeCard* buildRecipeCard(GameManager& gm, Node& canvas, const RecipeSource& recipes,
                            HeadlessHooks* headless) {
    const DialogFrame frame = buildDialogFrame(canvas, "RecipeCard", "Popup/CardPanel", kPanelSize);
    auto* card = frame.root->addComponent<RecipeCard>();
    card->fadeNode = frame.fade;
    card->scaleNote = frame.panel;
    Node& panel = *frame.panel;

    // A tap beside the card closes it.
    if (Node* shade = frame.root->findChild("Backdrop")) {
        auto* outside = shade->addComponent<Button>();
        outside->setTargetGraphic(nullptr);
        outside->addListener([card] { card->Close(); });
    }
    const float top = kPanelSize.y / 2;
    LocalizedText::set(*label(panel, "Title", {520, 100}, {0, top - 100}, 66, kNavy), kTexts.title);
    LocalizedText::set(*label(panel, "Subtitle", {720, 70}, {0, top - 185}, 40, kNavy),
                       kTexts.subtitle);
    // Offsets run from the panel's centre, with y upward: top is 700, so the box is centred at 700
    // - 240 - 480 = -20 and reaches down to -500. The button below it ends at -516, which leaves
    // 16 between them.
    Node* box = child(panel, "Tree", kTreeBox, {0, top - 240 - kTreeBox.y / 2});
    card->tree = box->addComponent<RecipeTreeView>();
    // The view keeps a pointer, so the recipes may be filled after this call but must outlive the
    // view.
    card->tree->source = &recipes;

    Button* complete = button(panel, "BtnComplete", "Popup/BtnYes", kCompleteSize,
                              {0, -top + 40 + kCompleteSize.y / 2});
    LocalizedText::set(
        *label(complete->node(), "CompleteText", {kCompleteSize.x - 190, 90}, {55, 0}, 48, kNavy),
        kTexts.complete);
    complete->addListener([card] { card->OnComplete(); });
    Button* close = button(panel, "BtnClose", "Settings/BtnClose", kCloseSize,
                           {kPanelSize.x / 2 - 30 - kCloseSize.x / 2, top - 30 - kCloseSize.y / 2});
    close->addListener([card] { card->Close(); });

    GameManager* g = &gm;
    // Gives -1 when no letter is wanted: outside play, after a win, before the first level past
    // the tutorial, or with every result complete. Otherwise the first unfinished result in list
    // order decides: with a complete one, a null and an unfinished one making 7, it returns 7.
    card->wantedLetter = [g]() -> int {
        if (!g->isPlaying || g->isWin ||
            g->currentLevel() < GameManager::kFirstLevelAfterTutorial) {
            return -1;
        }
        for (BuildingBase* r : g->buildingResults) {
            if (r && !r->isComplete()) {
                return r->outputID();
            }
        }
        return -1;
    };
    if (headless) {
        // A closed card keeps the same keys, with a null letter and scale and an empty tree, so
        // nothing the view still holds is reported.
        headless->dump.add("hint", [card](nlohmann::json& out) {
            const bool open = card->isOpen();
            out = {{"card", open},
                   {"letter", open ? nlohmann::json(card->letter()) : nlohmann::json()},
                   {"tree", open ? recipeTreeJson(*card->tree) : nlohmann::json::array()},
                   {"scale", open ? nlohmann::json(card->tree->layout().scale) : nlohmann::json()}};
        });
    }
    return card;
}

} // namespace glyph
