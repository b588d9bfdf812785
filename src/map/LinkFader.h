#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <vector>

namespace glyph {

class Node;

// Where the pieces of a cut link go: they stay where they were drawn, fade out over
// kSeconds and then go back to the pool. It sits on the holder drawn over the buildings,
// so a cut link is seen going even where it ran under them.
class LinkFader : public Component {
public:
    static constexpr float kSeconds = 0.45f;

    LinkFader() { fading_.reserve(64); }

    // Takes a pooled piece (a segment or a port cap) over from its link.
    void take(Node& piece);
    // Pieces still fading.
    std::size_t fading() const { return fading_.size(); }
    // The pieces still fading, appended to `out` (for checks of the pool's count).
    void pieces(std::vector<Node*>& out) const;

    void onUpdate() override;
    // A level taken apart: every piece goes back at once.
    void finishAll();

private:
    struct Piece {
        Handle node;
        float age = 0;
    };
    std::vector<Piece> fading_;
};

} // namespace glyph
