/*
 * Builds looks as lists of node handles and image overrides, and applies one in a fixed order:
 * hide the other looks' nodes, show the chosen look's nodes, then write its overrides. Nodes are
 * kept as handles and resolved at each use, so setState passes over a node that no longer
 * resolves. When handles are renewed, the stored ones have to be carried over before the next
 * setState, or they would no longer lead to their nodes.
 */
#include "platform/ui/StateSwitcher.h"

#include "platform/core/World.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <string>

namespace glyph {

StateSwitcher::Look& StateSwitcher::Look::show(Node* node) {
    if (node && std::find(nodes_.begin(), nodes_.end(), node->handle()) == nodes_.end()) {
        nodes_.push_back(node->handle());
    }
    return *this;
}

// Finds the image's entry or appends an empty one, so picture() and color() on the same image fill
// one Override. The reference points into the vector and a later append may move it, so callers
// use it at once.
StateSwitcher::Look::Override& StateSwitcher::Look::overrideFor(Image* image) {
    for (Override& o : overrides_) {
        if (o.image == image) {
            return o;
        }
    }
    overrides_.push_back({image->node().handle(), image, std::nullopt, std::nullopt});
    return overrides_.back();
}

StateSwitcher::Look& StateSwitcher::Look::picture(Image* image, std::string pictureName) {
    if (image) {
        overrideFor(image).picture = std::move(pictureName);
    }
    return *this;
}

StateSwitcher::Look& StateSwitcher::Look::color(Image* image, Color colour) {
    if (image) {
        overrideFor(image).color = colour;
    }
    return *this;
}

StateSwitcher::Look& StateSwitcher::addLook() {
    return looks_.emplace_back();
}

void StateSwitcher::setState(int state) {
    // Recorded before the range check, so state() returns the last value asked for even when no
    // look matches it.
    state_ = state;
    World& w = world();
    const bool inRange = state >= 0 && state < lookCount();
    const Look* chosen = inRange ? &looks_[static_cast<std::size_t>(state)] : nullptr;
    const auto inChosen = [chosen](Handle h) {
        return chosen &&
               std::find(chosen->nodes_.begin(), chosen->nodes_.end(), h) != chosen->nodes_.end();
    };
    for (const Look& l : looks_) {
        if (&l == chosen) {
            continue;
        }
        for (Handle h : l.nodes_) {
            // A node shared with the chosen look is left alone here, so it is not switched off and
            // on again within one call.
            if (Node* n = w.resolve(h); n && !inChosen(h)) {
                n->setActive(false);
            }
        }
    }
    if (!chosen) {
        w.log().warning("StateSwitcher " + node().path() + ": state " + std::to_string(state) +
                        " is out of range (" + std::to_string(lookCount()) + " looks)");
        return;
    }
    for (Handle h : chosen->nodes_) {
        if (Node* n = w.resolve(h)) {
            n->setActive(true);
        }
    }
    for (const Look::Override& o : chosen->overrides_) {
        // The image pointer cannot tell whether its node is gone, so the handle is resolved before
        // the pointer is used.
        if (!w.resolve(o.node)) {
            continue;
        }
        if (o.picture) {
            o.image->picture = *o.picture;
        }
        if (o.color) {
            o.image->color = *o.color;
        }
    }
}

void StateSwitcher::onHandlesRenewed() {
    const World& w = world();
    for (Look& l : looks_) {
        for (Handle& h : l.nodes_) {
            h = w.carryOver(h);
        }
        for (Look::Override& o : l.overrides_) {
            o.node = w.carryOver(o.node);
        }
    }
}

} // namespace glyph
