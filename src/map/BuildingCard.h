#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Vec.h"

#include <array>
#include <span>

namespace glyph {

class BuildingBase;
class BuildingHost;
class FadeGroup;
class Image;
class Node;
class TextLabel;

// A long press on a map building (half a second with the finger still) shows a small card
// of what the building does: its input letter or letters, an arrow, its output letter;
// a flip or a mirror shows both of its states, the current one marked. The card stands
// over the building on the canvas and takes no presses.
//
// It closes as soon as the finger that opened it moves (the press goes on as a drag), at
// the next press anywhere, once its building is off the map, and a few seconds after
// the finger lifts.
class BuildingCard : public Component {
public:
    // One line of the card: up to three letters in (0 where none arrives yet), the letter
    // out (0 for none), the state it is for (-1 none, 0 false, 1 true), whether it is the
    // building's state now.
    struct Line {
        std::array<int, 3> ins{};
        int inCount = 0;
        int out = 0;
        int state = -1;
        bool current = true;
    };

    // The cells of one drawn line (template).
    struct Row {
        Node* node = nullptr;
        Image* mark = nullptr;               // behind the current state's line
        TextLabel* state = nullptr;          // the state's sign
        std::array<Image*, 3> ins{};         // letter pictures
        std::array<TextLabel*, 3> unknown{}; // "?" where no letter arrives
        std::array<TextLabel*, 2> plus{};
        TextLabel* arrow = nullptr;
        Image* out = nullptr;
        TextLabel* none = nullptr; // "?" for no letter out
    };

    BuildingHost* host = nullptr; // the map's manager
    Node* canvas = nullptr;       // the UI root the card stands on
    Node* panel = nullptr;        // template: the card
    Node* paper = nullptr;        // template: the white inside the card's navy rim
    FadeGroup* group = nullptr;   // template: the card's look; it takes no presses
    TextLabel* title = nullptr;   // template: what kind of building
    std::array<Row, 2> rows;      // template

    // A finger that moves farther than this from where it went down is dragging.
    static constexpr float kStillDp = 8;
    // Seconds the card stays after its finger lifts.
    static constexpr float kLingerSeconds = 3;
    static constexpr float kUnitsPerDp = 3;
    // Card size and cells in canvas units.
    static constexpr float kCell = 80;
    static constexpr float kSign = 64;
    static constexpr float kRowHeight = 96;
    static constexpr float kTitleHeight = 64;
    static constexpr float kWidth = 640;
    static constexpr float kMargin = 24;

    void onUpdate() override;
    // Closes the card now.
    void close();

    // The building the card is open for, or none.
    BuildingBase* openFor() const;
    std::span<const Line> lines() const { return {lines_.data(), lineCount_}; }
    // The card's lines for `b` as it is now.
    static std::size_t describe(BuildingBase& b, std::array<Line, 2>& out);
    // The card's title for `b`: its kind and what a tap does.
    static const char* titleFor(const BuildingBase& b);

private:
    void open(BuildingBase& b);
    void draw();
    void place(const BuildingBase& b);
    BuildingBase* pressedBuilding() const;

    BuildingBase* building_ = nullptr;
    Handle buildingHandle_;
    BuildingBase* tracked_ = nullptr; // the press being watched
    const BuildingBase* trackedCopy_ = nullptr;
    Vec2 pressAt_;
    bool moved_ = false;
    float linger_ = 0;
    std::array<Line, 2> lines_{};
    std::size_t lineCount_ = 0;
};

} // namespace glyph
