/*
 * Wraps a text resource pointer in a loader that answers a null pointer with no text.
 */
#include "rules/EngineText.h"

#include "platform/services/TextResources.h"

namespace glyph {

TextLoader textLoaderOf(const TextResources* texts) {
    return [texts](const std::string& path) -> std::optional<std::string> {
        return texts ? texts->load(path) : std::nullopt;
    };
}

} // namespace glyph
