#pragma once

#include <SDL_mixer.h>

#include <string>

namespace glyph {

// SDL_mixer's functions the game plays through. The library is not linked but loaded
// once a sound device can open: its own tree of decoders and synthesisers (FLAC, MP3,
// MIDI with glib, JACK, ...) costs milliseconds of every start, and a start without a
// device plays nothing.
#define GLYPH_MIXER_FUNCTIONS(X)                                                                   \
    X(Init)                                                                                        \
    X(Quit)                                                                                        \
    X(OpenAudio)                                                                                   \
    X(CloseAudio)                                                                                  \
    X(AllocateChannels)                                                                            \
    X(LoadWAV)                                                                                     \
    X(FreeChunk)                                                                                   \
    X(PlayChannel)                                                                                 \
    X(HaltChannel)                                                                                 \
    X(Volume)                                                                                      \
    X(LoadMUS)                                                                                     \
    X(FreeMusic)                                                                                   \
    X(PlayMusic)                                                                                   \
    X(HaltMusic)                                                                                   \
    X(PlayingMusic)                                                                                \
    X(VolumeMusic)

struct MixerLibrary {
#define GLYPH_MIXER_POINTER(name) decltype(&::Mix_##name) name = nullptr;
    GLYPH_MIXER_FUNCTIONS(GLYPH_MIXER_POINTER)
#undef GLYPH_MIXER_POINTER
};

// The library `file` with every function above, loaded the first time it is asked for
// and kept for the rest of the process (its decoders may leave threads and types
// behind). Null where the file or one of the functions is missing, with what in `missing`.
const MixerLibrary* loadMixerLibrary(const std::string& file, std::string& missing);

} // namespace glyph
