/*
 * Builds the node tree of the building card once, hidden, and hands the card component pointers to
 * the parts it will fill and show later. The component sits on a holder node and the visible panel
 * is a child of it, so hiding the panel leaves the component's own node active. Every row gets all
 * its parts up front, and no row is given a position here.
 */
#include "scene/BuildingCardScene.h"

#include "flow/GameManager.h"
#include "map/BuildingCard.h"
#include "platform/core/Node.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "scene/Widgets.h"

#include <string>

namespace glyph {

namespace {

using namespace widgets;

Image* still(Node& parent, const char* name, const char* picture, Vec2 size, Color colour) {
    Node* n = child(parent, name, size);
    auto* image = n->addComponent<Image>(picture, colour);
    image->raycastTarget = false;
    return image;
}

// The height is fixed at one cell, so a sign that is also one cell wide has the same box as a
// picture.
TextLabel* sign(Node& parent, const char* name, const char* text, float width) {
    TextLabel* t = label(parent, name, {width, BuildingCard::kCell}, {}, 48, kNavy);
    t->text = text;
    return t;
}

} // namespace

BuildingCard* buildBuildingCard(GameManager& gm, Node& canvas) {
    Node* holder = child(canvas, "BuildingCardHolder", {});
    auto* card = holder->addComponent<BuildingCard>();
    card->host = &gm;
    card->canvas = &canvas;

    Node* panel = child(*holder, "BuildingCard", {BuildingCard::kWidth, 300});
    card->panel = panel;
    card->group = panel->addComponent<FadeGroup>();
    // Together with `raycastTarget` off on the pictures, this keeps the card from taking presses
    // meant for what lies under it.
    card->group->blocksRaycasts = false;
    card->group->interactable = false;
    auto* rim = panel->addComponent<Image>("", kNavy);
    rim->raycastTarget = false;
    // The rim is the panel's own image, so the paper, as a child, is drawn over it. The card keeps
    // the paper's node rather than its image.
    card->paper = &still(*panel, "Paper", "", {}, {1, 1, 1, 1})->node();
    card->title =
        label(*panel, "Title",
              {BuildingCard::kWidth - 2 * BuildingCard::kMargin, BuildingCard::kTitleHeight}, {},
              40, kNavy);

    const float c = BuildingCard::kCell;
    // The loops run over the card's own arrays, so their sizes are set in one place.
    for (std::size_t r = 0; r < card->rows.size(); ++r) {
        BuildingCard::Row& row = card->rows[r];
        row.node = child(*panel, ("Row" + std::to_string(r)).c_str(),
                         {BuildingCard::kWidth, BuildingCard::kRowHeight});
        // Made first in the row so that the signs and pictures lie over it. It is 8 wider than the
        // title and 8 lower than the row.
        row.mark = still(
            *row.node, "Current", "",
            {BuildingCard::kWidth - 2 * BuildingCard::kMargin + 8, BuildingCard::kRowHeight - 8},
            {0.98f, 0.86f, 0.45f, 1});
        row.state = sign(*row.node, "State", "", BuildingCard::kSign);
        for (std::size_t i = 0; i < row.ins.size(); ++i) {
            row.ins[i] =
                still(*row.node, ("In" + std::to_string(i)).c_str(), "", {c, c}, {1, 1, 1, 1});
            // Each input has both a picture and a question mark of equal size, made as a pair
            // under one index.
            row.unknown[i] = sign(*row.node, ("Unknown" + std::to_string(i)).c_str(), "?", c);
        }
        for (std::size_t i = 0; i < row.plus.size(); ++i) {
            row.plus[i] =
                sign(*row.node, ("Plus" + std::to_string(i)).c_str(), "+", BuildingCard::kSign);
        }
        row.arrow = sign(*row.node, "Arrow", "\u2192", BuildingCard::kSign);
        row.out = still(*row.node, "Out", "", {c, c}, {1, 1, 1, 1});
        row.none = sign(*row.node, "None", "?", c);
    }
    panel->setActive(false);
    return card;
}

} // namespace glyph
