#pragma once

#include <string>
#include <vector>

namespace glyph::synth {

// Writes mono Ogg Vorbis at a variable bit rate; `quality` runs from -0.1 (smallest) to 1.
// Decoded, the file holds exactly samples.size() samples: the last page's granule
// position trims the final block, so a loop encoded whole comes back whole.
bool writeOgg(const std::string& path, const std::vector<float>& samples, int sampleRate,
              float quality);

} // namespace glyph::synth
