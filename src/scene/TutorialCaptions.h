#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vec.h"

#include <vector>

namespace glyph {

class GameManager;
class Node;

// The tutorial hints' captions, on a layer of the canvas of their own. Of the hints shown,
// a caption comes when the player needs it: a step's toolbar caption until its building is
// taken, the one that tells where it lands while it is held. The captions shown stand in the
// lesson's order, top to bottom, just above the toolbar and the controls along the bottom
// (and the hand that points into the toolbar), so they never cover them, wherever the
// layout has put those this frame.
class TutorialCaptions : public Component {
public:
    struct Entry {
        Node* hint = nullptr;    // the hint object; its caption shows only while it does
        Node* caption = nullptr; // the plate on this layer
        Node* text = nullptr;    // the plate's label
        Node* pointer = nullptr; // the hint's hand
        int level = 0;
        int step = 0;
        bool onToolbar = false; // its hand points into the toolbar: kept clear too
        bool whileHeld = false; // shown while the step's building is held, else until then
        // The plate's and its label's heights at the authored text size; the player's text
        // size makes both taller (none: the plate keeps its height).
        float plateHeight = 0;
        float textHeight = 0;
    };

    GameManager* game = nullptr;
    std::vector<Entry> entries; // in the lessons' order
    // What a caption stays clear of: the toolbar panel and the controls (those in the
    // layer's lower half count; the rest stand away from the captions anyway).
    std::vector<Node*> keepClear;
    // The band the captions may stand in, in the layer's units: the screen's safe area less
    // what stands beside them, set by the canvas layout. Empty: the whole layer less a margin.
    Rect column;

    void onUpdate() override { arrange(); }
    // Shows the captions wanted now and lays them out.
    void arrange();

private:
    bool wanted(const Entry& e) const;
};

} // namespace glyph
