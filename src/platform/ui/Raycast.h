#pragma once

#include "platform/core/Vec.h"

#include <string_view>
#include <vector>

namespace glyph {

class Graphic;
class Node;

// One element under a screen point. `tag` views the node's tag: both stay valid while
// the node lives and its tag is unchanged.
struct RaycastHit {
    Node* node = nullptr;
    Graphic* graphic = nullptr;
    std::string_view tag;
};

// Replaces `out` with every raycast target under `screenPoint` below `root`, topmost
// first. Draw order is pre-order (a node, then its children in order), so the topmost
// is the last drawn. A target is an active and enabled Image or TextLabel with
// raycastTarget whose (possibly rotated or scaled) rectangle holds the point, with no
// enclosing enabled RectClip that leaves the point outside and no enclosing enabled
// FadeGroup that has blocksRaycasts off. Colour and alpha play no part: an invisible
// panel is still hit. One hit per node at most. Allocates only to grow `out`.
void raycastAll(const Node& root, Vec2 screenPoint, std::vector<RaycastHit>& out);

} // namespace glyph
