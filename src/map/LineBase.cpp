#include "map/LineBase.h"

namespace glyph {

// Placeholder until the map lands in full.
void LineBase::Init(BuildingBase* f, Node* fp, BuildingBase* t, Node* tp, BuildingHost* gm) {
    from = f;
    fromPos = fp;
    to = t;
    toPos = tp;
    gameManager = gm;
}
void LineBase::DrawLine() {}
void LineBase::OnRemove() {}
void LineBase::DrawCase0(int, int, int, int) {}
void LineBase::DrawCase1(int, int, int, int) {}
void LineBase::DrawCase2(int, int, int, int) {}
void LineBase::RotateLine() {}
void LineBase::checkNextLine() {}
void LineBase::checkPreviousLine() {}

} // namespace glyph
