/*
 * Lets a test drive dialogs by hand, one fixed frame at a time, and see the order in which they
 * are called. DialogWorld owns the world and the journal, and its dialogs write to that journal
 * through a pointer. A dialog starts switched off; the test shows it with the screen manager and
 * then steps frames to move its animations on.
 */
#pragma once

#include "platform/core/World.h"
#include "platform/services/HeadlessDevice.h"
#include "platform/services/Services.h"
#include "platform/ui/FadeGroup.h"
#include "screens/GUIDialogBase.h"
#include "screens/UIManager.h"

#include <string>
#include <vector>

namespace glyph::test {

// At this step the 0.3 s opening used in the tests takes 18 frames.
inline constexpr double kFrame = 1.0 / 60.0;

// A dialog that writes what happens to it into a shared journal.
struct TestDialog : GUIDialogBase {
    std::string name = "TestDialog";
    std::vector<std::string>* journal = nullptr;
    DialogParameter got;
    int shows = 0;
    int doneShows = 0;
    int backs = 0;
    std::function<void()> onBack;

    // The base runs first, so a dialog with nothing to animate notes "done" before "show".
    void Show(UIManager* m, const DialogParameter& parameter) override {
        GUIDialogBase::Show(m, parameter);
        ++shows;
        got = parameter;
        note("show");
    }
    // Noted before the base call, which may run the callback at once; "hide" therefore precedes
    // anything the callback writes.
    void Hide(DialogCallback cb) override {
        note("hide");
        GUIDialogBase::Hide(std::move(cb));
    }
    // The base is not called: going back closes nothing unless onBack does it.
    void OnBack() override {
        ++backs;
        note("back");
        if (onBack) {
            onBack();
        }
    }
    void OnDoneShow() override {
        ++doneShows;
        note("done");
    }
    const char* className() const override { return name.c_str(); }

    void note(const std::string& what) {
        if (journal) {
            journal->push_back(name + ":" + what);
        }
    }
};

// A world at 60 fps with a device, the screen manager and closed dialogs made to order.
struct DialogWorld {
    World world;
    // Takes the world's clock, so it must stay declared after world.
    HeadlessDevice device{world.time()};
    UIManager* ui = nullptr;
    std::vector<std::string> journal;

    DialogWorld() {
        world.services().device = &device;
        world.log().setSink({}); // a game manager without its tables says so
        ui = world.createNode("UIManager")->addComponent<UIManager>();
    }

    TestDialog* dialog(bool fade, bool scale, std::string name = "TestDialog") {
        // The node copies its name from here before the string is moved into the dialog below.
        Node* n = world.createNode(name);
        auto* d = n->addComponent<TestDialog>();
        d->name = std::move(name);
        d->journal = &journal;
        if (fade) {
            d->fadeNode = n->addComponent<FadeGroup>();
        }
        if (scale) {
            d->scaleNote = n->createChild("Panel");
        }
        n->setActive(false);
        return d;
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            world.frame(kFrame);
        }
    }
};

} // namespace glyph::test
