#pragma once

#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/FadeGroup.h"

// Small null-safe helpers the level, the tutorial and the win's payoff share for switching,
// fading and sliding their nodes.
namespace glyph::motion {

inline void show(Node* n, bool on) {
    if (n) {
        n->setActive(on);
    }
}

// Stops every tween that moves `n`, without completing it.
inline void killTweens(World& world, Node* n) {
    if (n) {
        world.tweens().killTarget(n->handle());
    }
}

inline void killTweens(World& world, FadeGroup* g) {
    if (g) {
        killTweens(world, &g->node());
    }
}

inline Tween fadeTo(World& world, FadeGroup& g, float alpha, float seconds) {
    FadeGroup* fade = &g;
    return world.tweens().floatTo(
        g.node().handle(), [fade] { return fade->alpha(); }, [fade](float a) { fade->setAlpha(a); },
        alpha, seconds);
}

// Slides the anchored y alone, leaving x to whatever lays the node out. A slide for show:
// with reduced motion the node stands at `y` at once.
inline Tween anchoredYTo(World& world, Node& n, float y, float seconds) {
    Node* node = &n;
    return world.tweens()
        .floatTo(
            n.handle(), [node] { return node->anchoredPosition().y; },
            [node](float v) {
                node->setAnchoredPosition({node->anchoredPosition().x, v});
            },
            y, seconds)
        .forShow();
}

} // namespace glyph::motion
