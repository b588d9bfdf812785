#include "scene/AdsScene.h"

#include "flow/GameManager.h"
#include "platform/core/World.h"
#include "platform/headless/HeadlessHooks.h"
#include "platform/services/AdsSdk.h"
#include "platform/services/Services.h"
#include "player/UserModel.h"
#include "scene/LevelScreen.h"
#include "screens/RecipeCard.h"
#include "screens/UIManager.h"
#include "services/AdsManager.h"
#include "services/NewPlayerAds.h"

#include <nlohmann/json.hpp>

namespace glyph {

namespace {

// Follows the screens: the banner is asked for while the home screen or the level list is
// up (a dialog over them included), and hidden otherwise. A request before the manager is ready is
// dropped, so the wish is sent again once it is.
class BannerFollower : public Component {
public:
    UIManager* ui = nullptr;
    AdsManager* ads = nullptr;

    void onUpdate() override {
        const bool wanted = up(ui->homeUI) || up(ui->levelUI);
        if (ads->isInitialize == sentReady_ && wanted == sent_) {
            return;
        }
        sentReady_ = ads->isInitialize;
        sent_ = wanted;
        ads->ShowBanner(wanted);
    }

private:
    static bool up(const GUIDialogBase* dialog) {
        return dialog && dialog->node().activeInHierarchy() && !dialog->fadingOut();
    }

    bool sent_ = false;
    bool sentReady_ = false;
};

nlohmann::json adsDump(const AdsManager& ads) {
    nlohmann::json shown = nlohmann::json::array();
    if (ads.sdk) {
        for (const ShownAd& ad : ads.sdk->shown()) {
            shown.push_back({{"t", ad.t}, {"format", ad.format}});
        }
    }
    return {
        {"initialized", ads.isInitialize},
        {"banner",
         {{"created", ads.bannerView != nullptr},
          {"shown", ads.isShowBanner},
          {"retry", ads.bannerRetry}}},
        {"interstitial",
         {{"loaded", ads.interstitial && ads.interstitial->IsLoaded()},
          {"countdown", ads.InterAdCountDown},
          {"retry", ads.InterRetry}}},
        {"rewarded",
         {{"loaded", ads.rewardedAd && ads.rewardedAd->IsLoaded()}, {"retry", ads.RewardedRetry}}},
        {"shown", std::move(shown)}};
}

} // namespace

AdsManager* buildAds(UIManager& ui, Node& canvas, HeadlessHooks* headless) {
    World& world = canvas.world();
    Node* node = world.createNode("AdsManager");
    auto* ads = node->addComponent<AdsManager>();
    auto* follower = node->addComponent<BannerFollower>();
    follower->ui = &ui;
    follower->ads = ads;
    if (headless) {
        headless->dump.add("ads", [ads](nlohmann::json& out) { out = adsDump(*ads); });
    }
    return ads;
}

void addHouseAdsLayer(Node& canvas) {
    World& world = canvas.world();
    if (AdsSdk* sdk = world.services().ads) {
        Node* layer = world.createNode("HouseAds", &canvas);
        layer->size = canvas.size;
        sdk->setOverlay(layer);
    }
}

void wireAdControls(LevelControls& controls, GameManager& gm, AdsManager& ads, RecipeCard& card) {
    GameManager* g = &gm;
    AdsManager* a = &ads;
    RecipeCard* c = &card;
    // The recipe is free; the card's "Complete it" is the hint, at its price.
    controls.onHint = [g, c] {
        if (!g->isPlaying || g->isWin ||
            g->currentLevel() < GameManager::kFirstLevelAfterTutorial) {
            return; // nothing left to complete
        }
        c->Open(UIManager::instanceIn(g->world()));
    };
    card.onComplete = [g, a] {
        if (!g->isPlaying || g->isWin) {
            return;
        }
        UIManager* ui = UIManager::instanceIn(g->world());
        if (!a->rewardedReady() || !ui || !ui->popupUI) {
            g->OnHint(); // no ad would show: the hint comes at once
            return;
        }
        // The ad shows only on the player's yes; a no (or the back key) costs nothing and
        // gives nothing. Either answer an ad gives brings the hint.
        // Two lines: as one it overflows the popup's box.
        ui->ShowPopupUI(
            "Hint", "Watch an ad to complete\nthis letter?",
            [g, a] { a->ShowRewardedAd(PlayerAnswer::Yes, [g](bool) { g->OnHint(); }); },
            [ui] {
                if (ui->currentUI == ui->popupUI) {
                    ui->currentUI = nullptr; // the back key is the level's again
                }
            },
            true, true);
    };
    // The banner's control moves on from a won level only: a second press while the next
    // level opens would skip a level the player never saw. A new player is spared the
    // interstitial (NewPlayerAds).
    controls.onNext = [g, a] {
        if (!g->isWin) {
            return;
        }
        g->NextGame();
        const UserModel* model = UserModel::instanceIn(g->world());
        if (model && NewPlayerAds::interstitialAllowed(model->userData, model->isFirstSession,
                                                       g->world().time().realTime)) {
            a->ShowInterstitial();
        }
    };
}

} // namespace glyph
