#pragma once

namespace glyph {

class BuildingBase;

// What the rules read of a link: its two ends. The map's `LineBase` is one; buildings keep
// their links as these, so the rules need nothing of the map.
class BuildingLink {
public:
    BuildingBase* from = nullptr;
    BuildingBase* to = nullptr;
    int toPos = 0; // index of the input port in to->Ins

    // The letter the link carries: `from`'s output, 0 without a source.
    int letter() const;

protected:
    ~BuildingLink() = default;
};

} // namespace glyph
