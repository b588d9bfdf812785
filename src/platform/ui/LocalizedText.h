#pragma once

#include "platform/core/Component.h"

#include <string>

namespace glyph {

class TextLabel;

// Keeps a label showing an English text in the player's language (the world's
// `Translator`), read again whenever the language changes; the English while there is no
// translator. `set` puts one on a label, or gives the one it has another text.
class LocalizedText : public Component {
public:
    static LocalizedText& set(TextLabel& label, std::string english, std::string context = {});

    const std::string& english() const { return english_; }
    const std::string& context() const { return context_; }

    void onEnable() override { refresh(); }
    void onUpdate() override;

private:
    void refresh();
    TextLabel* label_ = nullptr;
    std::string english_;
    std::string context_;
    int generation_ = -1;
};

} // namespace glyph
