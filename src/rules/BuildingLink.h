#pragma once

namespace glyph {

class BuildingBase;
class BuildingHost;
class Node;

// What the buildings know of a link: its two ends and the operations the link rules call.
// The map's `LineBase` is the one implementation; buildings keep their links as these, so
// the rules need nothing of the map.
class BuildingLink {
public:
    BuildingBase* from = nullptr;
    Node* fromPos = nullptr; // from->Out
    BuildingBase* to = nullptr;
    Node* toPos = nullptr; // the input port of `to` this link occupies, one of to->Ins

    // The letter the link carries: `from`'s output, 0 without a source.
    int letter() const;
    // The place of `toPos` in to->Ins, or -1.
    int toPortIndex() const;

    // Stores the ends, moves the link to the origin of its parent and draws it.
    virtual void Init(BuildingBase* from, Node* fromPos, BuildingBase* to, Node* toPos,
                      BuildingHost* gameManager) = 0;
    // Routes and draws the link anew (after one of its buildings moved).
    virtual void DrawLine() = 0;
    // The target frees the port, the segments go back to the pool, the tokens stop.
    virtual void OnRemove() = 0;
    // The link's scene object (what goes back to the pool).
    virtual Node& linkNode() = 0;
    // Called just before the link is cut: what it shows stays a moment and fades out.
    virtual void leaveFading() {}

protected:
    ~BuildingLink() = default;
};

} // namespace glyph
