#pragma once

#include <string>
#include <string_view>

namespace glyph {

// Turns a text the code writes in English into the player's language. `generation()`
// changes whenever the language does, so a text on show knows to be read again.
class Translator {
public:
    virtual ~Translator() = default;
    // `english` in `context` (empty for most texts) in the language; the English itself
    // where the language has no text for it.
    virtual std::string translate(std::string_view english, std::string_view context) = 0;
    virtual int generation() const = 0;
};

} // namespace glyph
