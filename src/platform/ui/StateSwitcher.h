#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Vec.h"

#include <optional>
#include <string>
#include <vector>

namespace glyph {

class Image;
class Node;

// Several authored looks of one control; an integer state picks the look shown.
//
// A look is a set of nodes to switch on, plus picture and colour overrides of Images.
// Showing a look switches off every node of the other looks that is not also in this
// one, switches this look's nodes on and applies its overrides; an Image this look does
// not override keeps what it has. A state outside the looks switches off every look node,
// applies nothing else and logs a warning. Nothing is applied until the first setState:
// until then the scene shows what it authored.
//
// References are weak: a node or Image that has been destroyed is skipped.
class StateSwitcher : public Component {
public:
    class Look {
    public:
        Look& show(Node* node);
        Look& picture(Image* image, std::string pictureName);
        Look& color(Image* image, Color colour);

    private:
        friend class StateSwitcher;
        struct Override {
            Handle node;
            Image* image = nullptr;
            std::optional<std::string> picture;
            std::optional<Color> color;
        };
        Override& overrideFor(Image* image);
        std::vector<Handle> nodes_;
        std::vector<Override> overrides_;
    };

    // Appends a look; its index is the state that shows it. The reference lasts until the
    // next addLook.
    Look& addLook();
    Look& look(int state) { return looks_.at(static_cast<std::size_t>(state)); }
    int lookCount() const { return static_cast<int>(looks_.size()); }

    // Shows the look at once (again, if it is the current state).
    void setState(int state);
    int state() const { return state_; }

    void onHandlesRenewed() override;

private:
    std::vector<Look> looks_;
    int state_ = 0;
};

} // namespace glyph
