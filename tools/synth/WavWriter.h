#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace glyph::synth {

// Writes 16-bit mono PCM. Samples are clamped to [-1, 1].
bool writeWav(const std::string& path, const std::vector<float>& samples, int sampleRate);

} // namespace glyph::synth
