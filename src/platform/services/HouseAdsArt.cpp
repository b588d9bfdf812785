#include "platform/services/HouseAdsArt.h"

#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/services/HouseAds.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/TextLabel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace glyph {

namespace {

constexpr Color kNavy{0.114f, 0.169f, 0.325f, 1};
constexpr Color kShade{0.03f, 0.05f, 0.1f, 0.82f};
constexpr Color kStrip{1.0f, 0.957f, 0.839f, 1};
constexpr Color kWhite{1, 1, 1, 1};
// Wider and taller than the canvas of any window the game opens.
constexpr Vec2 kAnyWindow{40000, 40000};
constexpr Vec2 kCard{860, 1300}; // inside the narrowest phone's 886 units
constexpr float kAdWidth = 1080; // the banner's ad, narrowed to a narrower window
constexpr Vec2 kClose{144, 144}; // 48 dp

Node* child(Node& parent, const char* name, Vec2 size, Vec2 at = {}) {
    Node* n = parent.createChild(name);
    n->size = size;
    n->setAnchoredPosition(at);
    return n;
}

TextLabel* text(Node& parent, const char* name, Vec2 size, Vec2 at, const char* content,
                float fontSize, Color colour) {
    auto* label = child(parent, name, size, at)->addComponent<TextLabel>("", fontSize);
    if (*content) {
        LocalizedText::set(*label, content);
    }
    label->color = colour;
    label->raycastTarget = false;
    return label;
}

// The rewarded ad's seconds, rewritten only when the whole second changes.
class RewardTimer : public Component {
public:
    HouseAds* sdk = nullptr;
    TextLabel* label = nullptr;

    // The countdown is never negative, so -1 forces a rewrite on the first update of a new
    // showing.
    void onEnable() override { shown_ = -1; }
    void onUpdate() override {
        // Rounded up: 4.2 seconds left reads 5, and 0 appears only when nothing is left.
        const int left = static_cast<int>(std::ceil(sdk->rewardLeft()));
        if (left != shown_) {
            shown_ = left;
            label->text = std::to_string(left);
        }
    }

private:
    int shown_ = -1;
};

// Keeps an ad's piece in the canvas's safe area: the banner's ad on its bottom edge,
// narrowed to a narrower window, or the card about its middle; again whenever the canvas
// goes over another screen or safe area.
class SafePlace : public Component {
public:
    bool strip = false; // the banner, else the card

    // Over a layer as big as the canvas, both about its middle.
    void place() {
        const Canvas* canvas = canvasOf();
        if (!canvas) {
            return;
        }
        screen_ = canvas->screenSize();
        insets_ = canvas->safeInsets();
        const Rect safe = canvas->safeRect();
        if (!strip) {
            node().setLocalPosition({safe.center().x, safe.center().y, 0});
            return;
        }
        const float bottom = safe.min.y + canvas->node().size.y / 2; // from the bottom edge
        node().setAnchoredPosition({0, bottom + HouseAdsArt::kBannerHeight / 2});
        const float s = std::min(1.0f, safe.size().x / kAdWidth);
        if (Node* content = node().findChild("Content")) {
            content->setLocalScale({s, s, 1});
            content->setLocalPosition({safe.center().x, 0, 0});
        }
    }

    void onUpdate() override {
        const Canvas* canvas = canvasOf();
        if (canvas && (canvas->screenSize() != screen_ || canvas->safeInsets() != insets_)) {
            place();
        }
    }

private:
    const Canvas* canvasOf() const {
        const Node* layer = node().parent();
        return layer ? layer->getComponentInParent<Canvas>() : nullptr;
    }

    Vec2 screen_;
    Insets insets_;
};

} // namespace

HouseAdsArt::HouseAdsArt(Node& layer, HouseAds& sdk)
    : world_(layer.world()), layer_(layer.handle()) {
    // The banner: a strip across any window, the ad itself in its middle.
    Node* banner = child(layer, "Banner", {kAnyWindow.x, kBannerHeight});
    banner->anchor = {0.5f, 0};
    banner->addComponent<Image>("", kStrip);
    Node* content = child(*banner, "Content", {kAdWidth, kBannerHeight});
    child(*content, "Ad", {kAdWidth, kBannerHeight})->addComponent<Image>("Ads/Banner");
    text(*content, "Text", {680, 120}, {-20, 0}, "GlyphMill: a new letter mill every day", 32,
         kNavy);
    text(*content, "Badge", {48, 26}, {504, 55}, "Ad", 20, kStrip);
    banner->addComponent<SafePlace>()->strip = true;
    banner->setActive(false);
    banner_ = banner->handle();

    Node* cover = child(layer, "FullScreen", kAnyWindow);
    cover->addComponent<Image>("", kShade); // takes every tap meant for the game below
    Node* card = child(*cover, "Card", kCard);
    card->addComponent<Image>("Ads/Card");
    card->addComponent<SafePlace>();
    TextLabel* title = text(*card, "Title", {800, 110}, {0, 540}, "", 76, kNavy);
    title->text = "GlyphMill"; // a name, the same in every language
    title->font = TextFont::Display;
    body_ = text(*card, "Body", {800, 220}, {0, -280}, "", 44, kNavy)->node().handle();
    // "Play on" closes the ad as the close button does, and is offered with it.
    Node* playOn = child(*card, "BtnPlayOn", {500, 140}, {0, -500});
    playOn->addComponent<Image>("Ads/PlayOn");
    playOn->addComponent<Button>()->addListener([&sdk] { sdk.close(); });
    text(*playOn, "Action", {460, 120}, {}, "Play on", 56, kWhite);
    playOn_ = playOn->handle();
    Node* timer = child(*card, "Timer", {140, 140}, {370, 570});
    timer->addComponent<Image>("Ads/Timer")->raycastTarget = false;
    auto* countdown = timer->addComponent<RewardTimer>();
    countdown->sdk = &sdk;
    countdown->label = text(*timer, "Seconds", {120, 120}, {}, "", 60, kWhite);
    timer_ = timer->handle();
    Node* close = child(*card, "BtnClose", kClose, {350, 570});
    close->addComponent<Image>("Ads/Close");
    close->addComponent<Button>()->addListener([&sdk] { sdk.close(); });
    close_ = close->handle();
    cover->setActive(false);
    cover_ = cover->handle();
}

HouseAdsArt::~HouseAdsArt() = default;

Node* HouseAdsArt::at(Handle h) const {
    return world_.resolve(h);
}

void HouseAdsArt::setActive(Handle h, bool active) const {
    if (Node* n = at(h)) {
        n->setActive(active);
    }
}

// Runs at each showing, so the layer follows a parent whose size has changed since the last one.
void HouseAdsArt::fitLayer() {
    Node* layer = at(layer_);
    if (layer && layer->parent()) {
        layer->size = layer->parent()->size;
        layer->setLocalPosition({0, 0, 0});
    }
}

void HouseAdsArt::showBanner(bool visible) {
    if (visible) {
        fitLayer();
        if (Node* banner = at(banner_)) {
            banner->getComponent<SafePlace>()->place();
        }
    }
    setActive(banner_, visible);
}

void HouseAdsArt::showFullScreen(const char* format) {
    fitLayer();
    if (Node* cover = at(cover_)) {
        if (Node* card = cover->findChild("Card")) {
            card->getComponent<SafePlace>()->place();
        }
    }
    const bool rewarded = std::strcmp(format, "rewarded") == 0;
    setBody(rewarded ? "Your reward is on its way" : "Every level is a little letter machine");
    setActive(timer_, rewarded);
    setActive(close_, !rewarded);
    setActive(playOn_, !rewarded);
    setActive(cover_, true);
}

void HouseAdsArt::hideFullScreen() {
    setActive(cover_, false);
}

void HouseAdsArt::rewardEarned() {
    setBody("Reward earned");
    setActive(timer_, false);
    setActive(close_, true);
    setActive(playOn_, true);
}

void HouseAdsArt::setBody(const char* line) const {
    if (Node* n = at(body_)) {
        if (auto* label = n->getComponent<TextLabel>()) {
            LocalizedText::set(*label, line);
        }
    }
}

} // namespace glyph
