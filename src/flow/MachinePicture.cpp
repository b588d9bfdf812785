/*
 * Turns the map of a won level into a picture and tells the player how that went. save() drives
 * it: it measures what the map draws, fills the card, hands map and card to the picture service as
 * two layers, and keeps the outcome in last_ until the next save or clear(). The free functions at
 * the top do the measuring and make text fit its rectangle. Messages for the banner go through
 * show(), which wraps them first and then picks the font size.
 */
#include "flow/MachinePicture.h"

#include "flow/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/services/Device.h"
#include "platform/services/Services.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "player/Texts.h"

#include <algorithm>
#include <cstdio>

namespace glyph {

namespace {

// Everything drawn under `node` that the player sees: a picture or a plain fill that is not
// clear, a text that is not empty.
void growBox(const Node& node, std::optional<Rect>& box) {
    // A node that is off takes its whole subtree out of the box, while a disabled component leaves
    // out only itself.
    if (!node.activeSelf()) {
        return;
    }
    bool drawn = false;
    for (const auto& c : node.components()) {
        if (!c->enabled()) {
            continue;
        }
        if (const auto* image = dynamic_cast<const Image*>(c.get())) {
            drawn = drawn || (image->color.a > 0 && node.size.x != 0 && node.size.y != 0);
        } else if (const auto* text = dynamic_cast<const TextLabel*>(c.get())) {
            drawn = drawn || !text->text.empty();
        }
    }
    if (drawn) {
        const Rect r = node.worldRect();
        box = box ? Rect{{std::min(box->min.x, r.min.x), std::min(box->min.y, r.min.y)},
                         {std::max(box->max.x, r.max.x), std::max(box->max.y, r.max.y)}}
                  : r;
    }
    // Children are visited even when this node draws nothing, so a plain parent still passes on
    // what hangs below it.
    for (const auto& child : node.children()) {
        growBox(*child, box);
    }
}

// The path with its file name on a line of its own: a folder and a name side by side are
// wider than a phone.
std::string brokenPath(const std::string& path) {
    // "/home/a/x.png" becomes "/home/a/" and "x.png"; a bare name, or a file directly under the
    // root, stays on one line.
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0
               ? path
               : path.substr(0, slash + 1) + "\n" + path.substr(slash + 1);
}

// Lines longer than `most` bytes broken after their last slash or at their last space
// within it (a long folder and a system's reason read on a phone); a line with neither
// stays whole.
std::string wrapped(const std::string& text, std::size_t most) {
    std::string out;
    std::size_t start = 0;
    // `<=` gives an empty text, or one ending in a newline, its last empty line; start then passes
    // the size and the loop ends.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        while (line.size() > most) {
            // The slash stays on the upper line, so it must be within the first `most` bytes; the
            // space is dropped, so it may sit just after them.
            const std::size_t slash = line.rfind('/', most - 1);
            const std::size_t space = line.rfind(' ', most);
            std::size_t cut = std::string::npos;
            if (slash != std::string::npos && slash > 0) {
                cut = slash + 1;
            }
            // The later of the two breaks wins. A space at position 0 is no break, as it would
            // only make an empty line.
            if (space != std::string::npos && space > 0 &&
                (cut == std::string::npos || space >= cut)) {
                cut = space;
            }
            if (cut == std::string::npos) {
                break;
            }
            out += line.substr(0, cut) + "\n";
            // The cut is never past `most`, which is less than the line's size here, so line[cut]
            // exists. With `most` 5, "/ab/cd ef" gives "/ab/" and "cd ef".
            line = line.substr(line[cut] == ' ' ? cut + 1 : cut);
        }
        out += line;
        if (end < text.size()) {
            out += '\n';
        }
        start = end + 1;
    }
    return out;
}

// Counts characters, not bytes: UTF-8 continuation bytes (10xxxxxx) are skipped, so an accented
// letter of two bytes counts once.
std::size_t longestLine(const std::string& text) {
    std::size_t longest = 0, now = 0;
    for (const char ch : text) {
        if (ch == '\n') {
            now = 0;
        } else if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) { // a character begins
            longest = std::max(longest, ++now);
        }
    }
    return longest;
}

// As large as `most`, smaller where a long line needs it to stay inside its rectangle: a
// character of the font is at most about 0.6 of its size wide.
void fitFont(TextLabel& label, float most) {
    constexpr float kWidest = 0.6f;
    // At least 1, so an empty text does not divide by zero. For example, 30 characters in a width
    // of 900 give 900 / (0.6 * 30) = 50.
    const std::size_t chars = std::max<std::size_t>(longestLine(label.text), 1);
    label.fontSize = std::min(most, label.node().size.x / (kWidest * static_cast<float>(chars)));
}

} // namespace

// Measured in world space and then taken back into the map's own units, so the player's pan and
// zoom do not change the framing.
std::optional<Rect> MachinePicture::machineBox() const {
    const Node* map = game_.mapHolder;
    if (!map) {
        return std::nullopt;
    }
    std::optional<Rect> world;
    for (const Node* holder :
         {game_.lineHolder, game_.buildingHolder, game_.buildingWinHolder, game_.linkEndHolder}) {
        if (holder && holder->isDescendantOf(map)) {
            growBox(*holder, world);
        }
    }
    if (!world) {
        return std::nullopt;
    }
    // The map is turned by nothing: its corners stay its corners.
    const Vec2 a = map->worldToLocal(world->min), b = map->worldToLocal(world->max);
    // Sorted again after the conversion, so min stays below max even if a scale on the way flips
    // an axis.
    return Rect{{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

// The free area is 960 by 930 pixels. A box of 1200 by 600 gets min(2, 0.8, 1.55) = 0.8 and is
// drawn 960 by 480; a side of zero length sets no limit.
Affine MachinePicture::framing(const Rect& box) {
    const Rect area{{kMargin, kMargin}, {kWidth - kMargin, kHeight - kBand - kMargin}};
    const Vec2 room = area.size();
    const Vec2 size = box.size();
    float s = kMostScale;
    if (size.x > 0) {
        s = std::min(s, room.x / size.x);
    }
    if (size.y > 0) {
        s = std::min(s, room.y / size.y);
    }
    const Vec2 from = box.center(), to = area.center();
    // Scales about the origin, then shifts so that the box's centre lands on the area's centre.
    return {s, 0, 0, s, to.x - s * from.x, to.y - s * from.y};
}

// Zero-padded fields, year first, make the names of one level sort by time. Two calls within the
// same second give the same name.
std::string MachinePicture::fileName(int levelNumber, const LocalDateTime& now, int dailyDay) {
    char what[40];
    if (dailyDay > 0) {
        std::snprintf(what, sizeof what, "daily-%08d", dailyDay);
    } else {
        std::snprintf(what, sizeof what, "level-%d", levelNumber);
    }
    char name[96];
    std::snprintf(name, sizeof name, "glyphmill-%s-%04d%02d%02d-%02d%02d%02d.png", what, now.year,
                  now.month, now.day, now.hour, now.minute, now.second);
    return name;
}

void MachinePicture::fillCard() {
    if (scene_.number && game_.levelNumberText) {
        // A daily has no number: its name says the day.
        scene_.number->text = game_.playingDaily()
                                  ? std::string()
                                  : fillIn(text(game_.world(), kNumberText),
                                           {{"number", game_.levelNumberText->text}});
    }
    if (scene_.name && game_.levelNameText) {
        scene_.name->text = game_.levelNameText->text;
        fitFont(*scene_.name, kNameFontSize);
    }
    const int stars = game_.winStars();
    // Each star is switched both on and off, so none is left over from an earlier win: 2 stars
    // light the first two and darken the third.
    for (std::size_t i = 0; i < scene_.gold.size(); ++i) {
        if (scene_.gold[i]) {
            scene_.gold[i]->setActive(static_cast<int>(i) < stars);
        }
    }
}

void MachinePicture::save() {
    if (!game_.isWin) {
        return;
    }
    World& world = game_.world();
    PictureService* pictures = world.services().pictures;
    const std::optional<Rect> box = machineBox();
    if (!pictures || !scene_.card || !box) {
        last_ = PictureSaved{};
        last_->error = !pictures ? "this backend draws no pictures" : "there is no machine to show";
        world.log().error("picture: " + last_->error);
        show(text(world, kNoPicturesText));
        return;
    }
    // The card must be filled before the save below, which draws it as a layer.
    fillCard();
    PictureRequest request;
    request.width = kWidth;
    request.height = kHeight;
    request.background = kBackground;
    // The map needs framing into pixels; the card is already laid out in them. It comes second, to
    // lie over the map.
    request.layers = {{game_.mapHolder, framing(*box)}, {scene_.card, Affine{}}};
    const LocalDateTime now =
        world.services().device ? world.services().device->localNow() : LocalDateTime{};
    // Without a daily puzzle the day stays 0, and fileName() falls back to the level's number. A
    // day packs as 2027 * 10000 + 1 * 100 + 2 = 20270102.
    const content::DailyPuzzle* daily = game_.playingDaily() ? game_.todaysDaily() : nullptr;
    request.name =
        fileName(game_.currentLevel() + 1, now,
                 daily ? daily->date.year * 10000 + daily->date.month * 100 + daily->date.day : 0);
    last_ = pictures->save(request);
    if (last_->ok) {
        world.log().info("picture saved to " + last_->where);
        show(fillIn(text(world, last_->download ? kDownloadedText : kSavedText),
                    {{"path", last_->download ? last_->where : brokenPath(last_->where)}}));
    } else {
        world.log().error("picture: " + last_->error);
        const std::string& why = last_->error;
        // These two reasons are the game's own sentences and go through text() like its other
        // messages; a reason from elsewhere is shown as it came.
        const bool ours = why == kNoPictureFolder || why == kNowhereToKeepPictures;
        show(fillIn(text(world, kFailedText), {{"reason", ours ? text(world, why) : why}}));
    }
}

void MachinePicture::clear() {
    last_.reset();
    show("");
}

void MachinePicture::show(const std::string& text) {
    TextLabel* line = scene_.bannerLine;
    if (!line) {
        return;
    }
    constexpr std::size_t kLongestLine = 44; // bytes: about the width of a phone's banner
    // Wrapping comes first because the font size follows from the longest line left. A line that
    // could not be broken is shrunk instead.
    line->text = wrapped(text, kLongestLine);
    fitFont(*line, kLineFontSize);
}

} // namespace glyph
