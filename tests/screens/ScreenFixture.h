#pragma once

// The home screen and the level list built by hand on the dialog fixture's world: a player
// record owner, four page containers with a tab each, level buttons from a plain template,
// and a stand-in popup that keeps what it was asked so a test can run its callbacks.

#include "DialogFixture.h"

#include "platform/ui/StateSwitcher.h"
#include "platform/ui/TextLabel.h"
#include "player/UserModel.h"
#include "rules/tables/Config.h"
#include "rules/tables/RuleTables.h"
#include "screens/HomeUI.h"
#include "screens/LevelUI.h"
#include "screens/LevelUIItem.h"

#include <string>
#include <vector>

namespace glyph::test {

struct ScreenWorld : DialogWorld {
    UserModel* model = nullptr;
    HomeUI* home = nullptr;
    LevelUI* list = nullptr;
    TestDialog* popup = nullptr;
    // The level list holds a pointer to these tables, so a test can change them in place.
    RuleTables tables;
    int starts = 0;                 // OnStartGame fired
    std::vector<int> startedLevels; // CurrentLevel at each start

    ScreenWorld() {
        model = world.createNode("UserModel")->addComponent<UserModel>();
        ui->OnStartGame.add(this, [](void* self) {
            auto* w = static_cast<ScreenWorld*>(self);
            ++w->starts;
            w->startedLevels.push_back(w->record().CurrentLevel);
        });
        for (int i = 0; i < Config::totalLevel; ++i) {
            tables.levelName.push_back("Level " + std::to_string(i));
        }

        Node* homeNode = world.createNode("HomeUI");
        home = homeNode->addComponent<HomeUI>();
        home->fadeNode = homeNode->addComponent<FadeGroup>();
        homeNode->setActive(false);
        ui->homeUI = home;

        Node* listNode = world.createNode("LevelUI");
        list = listNode->addComponent<LevelUI>();
        list->fadeNode = listNode->addComponent<FadeGroup>();
        list->ruleTables = &tables;
        for (std::size_t k = 0; k < LevelUI::kPageCount; ++k) {
            list->levelUIItemParents[k] = listNode->createChild("Page" + std::to_string(k));
            Node* tab = listNode->createChild("BtnPage" + std::to_string(k));
            auto* looks = tab->addComponent<StateSwitcher>();
            looks->addLook();
            looks->addLook();
            list->visualStatesBtn[k] = looks;
        }
        list->levelUIItemPrefab = [](Node& container) {
            Node* n = container.createChild("Level");
            auto* item = n->addComponent<LevelUIItem>();
            item->TitleText = n->createChild("TitleText")->addComponent<TextLabel>();
            item->doneCheckMark = n->createChild("Tick");
            for (std::size_t i = 0; i < item->stars.size(); ++i) {
                item->stars[i] = n->createChild("Star" + std::to_string(i + 1));
            }
            item->currentMark = n->createChild("Current");
            item->visualState = n->addComponent<StateSwitcher>();
            for (int look = 0; look < 4; ++look) {
                item->visualState->addLook();
            }
            return n;
        };
        listNode->setActive(false);
        ui->levelUI = list;

        popup = dialog(true, true, "PopupUI");
        ui->popupUI = popup;
    }

    UserData& record() { return model->userData; }
    void win(std::initializer_list<int> levels) {
        for (int l : levels) {
            record().updateComplete(l);
        }
    }
    // Opens a screen and lets its fade-in end.
    void open(GUIDialogBase* d) {
        d == home ? ui->ShowHomeUI() : ui->ShowLvUI();
        step(30);
    }
    void back() {
        world.input().backKey();
        step();
    }
    LevelUIItem& item(int level) { return *list->levelUIItems.at(static_cast<std::size_t>(level)); }
    int look(int level) { return item(level).visualState->state(); }
    bool ticked(int level) { return item(level).doneCheckMark->activeSelf(); }
    // The stars shown, always the first ones of the row; -1 for a row with a gap.
    int stars(int level) {
        int shown = 0;
        int last = -1;
        for (int i = 0; i < static_cast<int>(item(level).stars.size()); ++i) {
            if (item(level).stars[static_cast<std::size_t>(i)]->activeSelf()) {
                ++shown;
                last = i;
            }
        }
        return last + 1 == shown ? shown : -1;
    }
    // The levels whose button is marked as the player's current one.
    std::vector<int> marked() {
        std::vector<int> out;
        for (int level = 0; level < static_cast<int>(list->levelUIItems.size()); ++level) {
            if (item(level).currentMark->activeSelf()) {
                out.push_back(level);
            }
        }
        return out;
    }
    bool shown(int page) {
        return list->levelUIItemParents[static_cast<std::size_t>(page)]->activeSelf();
    }
    int tab(int page) { return list->visualStatesBtn[static_cast<std::size_t>(page)]->state(); }
};

} // namespace glyph::test
