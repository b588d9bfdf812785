/*
 * Fades out pieces handed over by cut links and returns them to the pool. take() lists a piece by
 * handle with age zero, and onUpdate() ages the list and lowers each alpha in a straight line.
 * finishAll() ends the fades early, restoring full alpha before despawning just as a finished fade
 * does.
 */
#include "map/LinkFader.h"

#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/pool/ObjectPool.h"
#include "platform/ui/FadeGroup.h"

#include <algorithm>

namespace glyph {

namespace {

FadeGroup* fadeOf(Node& piece) {
    if (auto* fade = piece.getComponent<FadeGroup>()) {
        return fade;
    }
    auto* fade = piece.addComponent<FadeGroup>(); // once per pooled piece, kept after
    fade->blocksRaycasts = false;
    return fade;
}

} // namespace

void LinkFader::take(Node& piece) {
    piece.setParent(&node(), true);
    fadeOf(piece)->setAlpha(1);
    fading_.push_back({piece.handle(), 0});
}

void LinkFader::onUpdate() {
    const float dt = world().time().deltaTime;
    std::size_t kept = 0;
    for (Piece& p : fading_) {
        Node* n = world().resolve(p.node);
        if (!n) {
            continue; // taken away with the level
        }
        p.age += dt;
        if (p.age >= kSeconds) {
            fadeOf(*n)->setAlpha(1); // the pool's next user sees it whole
            world().pool().despawn(n);
            continue;
        }
        fadeOf(*n)->setAlpha(1 - p.age / kSeconds);
        // Survivors move to the front in their old order. The kept index never passes the entry
        // being read, so nothing unread is overwritten, and the resize drops the leftovers.
        fading_[kept++] = p;
    }
    fading_.resize(kept);
}

void LinkFader::pieces(std::vector<Node*>& out) const {
    for (const Piece& p : fading_) {
        if (Node* n = world().resolve(p.node)) {
            out.push_back(n);
        }
    }
}

void LinkFader::finishAll() {
    for (const Piece& p : fading_) {
        if (Node* n = world().resolve(p.node)) {
            fadeOf(*n)->setAlpha(1);
            world().pool().despawn(n);
        }
    }
    fading_.clear();
}

} // namespace glyph
