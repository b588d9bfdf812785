#pragma once

#include "platform/core/Vec.h"
#include "platform/services/LocalDateTime.h"
#include "platform/services/PictureService.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace glyph {

class GameManager;
class Node;
class TextLabel;

// The parts of the scene a machine's picture is made of (from the scene): the card drawn
// over the map, authored in the picture's pixels from its lower-left corner and kept under
// a parent that is off, so the screen never shows it; and the banner's line that says
// where the last picture went.
struct PictureScene {
    Node* card = nullptr;
    TextLabel* number = nullptr; // "Level 4"
    TextLabel* name = nullptr;
    std::array<Node*, 3> gold{}; // the stars earned, over their slots
    TextLabel* bannerLine = nullptr;
};

// A picture of the finished machine, saved from the win banner: the map framed to the
// machine's buildings and links (the controls left out), the level's number, name and the
// stars the win earned drawn on a band over it, at a fixed size, through the game's own
// drawing. The backend keeps it (a new file in the player's pictures folder, a download in
// the browser); the banner shows where it went, or why it could not.
class MachinePicture {
public:
    explicit MachinePicture(GameManager& game) : game_(game) {}

    // Portrait, 4 : 5: what a phone's gallery and most places a player shares to show whole.
    static constexpr int kWidth = 1080;
    static constexpr int kHeight = 1350;
    static constexpr float kBand = 300;    // the band with the number, name and stars, on top
    static constexpr float kMargin = 60;   // around the machine, in pixels
    static constexpr float kMostScale = 2; // pixels per map unit: a small machine stays a size
    // The map's own colour behind the machine where its backdrop ends.
    static constexpr Color kBackground{0.18f, 0.22f, 0.345f, 1};

    void setScene(const PictureScene& scene) { scene_ = scene; }
    const PictureScene& scene() const { return scene_; }

    // The box around everything of the machine the map draws, in map units: buildings with
    // their letter chips, links and the letters on them. Nothing when the map is empty.
    std::optional<Rect> machineBox() const;
    // Map units to picture pixels: `box` as large as fits (up to kMostScale) in the part of
    // the picture below the band, less the margins, centred there.
    static Affine framing(const Rect& box);
    // "glyphmill-level-4-20270102-063012.png": the number is the one the player sees, the
    // time the device's local clock; nothing taken from the level's data. A daily's picture
    // is "glyphmill-daily-20270102-…" after the puzzle's own day (`dailyDay`, YYYYMMDD).
    static std::string fileName(int levelNumber, const LocalDateTime& now, int dailyDay = 0);

    // Draws the machine of the level won and has it kept; the outcome goes on the banner's
    // line and in one log line. Nothing happens without a win to show.
    void save();
    // The last save's outcome on this banner (none since the win began).
    const std::optional<PictureSaved>& last() const { return last_; }
    // A new win, or the level goes: the banner's line is cleared.
    void clear();

    // The card's number line and the banner's texts (one sentence each, a placeholder for the path
    // or the reason).
    static constexpr const char* kNumberText = "Level {number}";
    static constexpr const char* kSavedText = "Picture saved to\n{path}";
    static constexpr const char* kDownloadedText = "Picture downloaded as\n{path}";
    static constexpr const char* kFailedText = "The picture could not be saved:\n{reason}";
    static constexpr const char* kNoPicturesText = "Pictures cannot be made here";
    // The banner's line at its largest, in canvas units; the card's name, in pixels.
    static constexpr float kLineFontSize = 36;
    static constexpr float kNameFontSize = 72;

private:
    void fillCard();
    void show(const std::string& text);

    GameManager& game_;
    PictureScene scene_;
    std::optional<PictureSaved> last_;
};

} // namespace glyph
