/*
 * Journals a play at the current game time; the volume is not recorded.
 */
#include "platform/services/HeadlessEffectsOutput.h"

#include "platform/core/Time.h"
#include "platform/services/SoundJournal.h"

namespace glyph {

void HeadlessEffectsOutput::playOnce(std::string_view clip, float /*volume*/) {
    journal_.add(time_.gameTime, clip, "effect");
}

} // namespace glyph
