/*
 * Encodes one channel of float samples with libvorbis and writes the result to disk as Ogg pages.
 * Samples go in by chunks, come out as analysed blocks, then packets, then pages, and each page is
 * written as soon as it is complete. The three header packets must go through the stream before
 * the audio. One Encoder owns the library state for the length of a call.
 */
#include "OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdint>
#include <fstream>

namespace glyph::synth {

namespace {

// The libvorbis state, torn down in reverse order of setup whatever path leaves.
struct Encoder {
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    // Stays false until dsp, block and stream are set up, so a return on rejected settings clears
    // only info and comment.
    bool ready = false;

    Encoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~Encoder() {
        if (ready) {
            ogg_stream_clear(&stream);
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    // The library structs hold pointers to each other and to heap memory, so a copy would free
    // them twice.
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
};

// The page points into the stream's own buffers, so write it before the next call on that stream.
void writePage(std::ofstream& f, const ogg_page& page) {
    f.write(reinterpret_cast<const char*>(page.header), page.header_len);
    f.write(reinterpret_cast<const char*>(page.body), page.body_len);
}

} // namespace

bool writeOgg(const std::string& path, const std::vector<float>& samples, int sampleRate,
              float quality) {
    Encoder e;
    if (vorbis_encode_init_vbr(&e.info, 1, sampleRate, quality) != 0) {
        return false;
    }
    vorbis_analysis_init(&e.dsp, &e.info);
    vorbis_block_init(&e.dsp, &e.block);
    // A fixed serial number keeps every build's file byte for byte the same.
    ogg_stream_init(&e.stream, 0x476c7950);
    e.ready = true;

    std::ofstream f(path, std::ios::binary);
    if (!f) {
        return false;
    }
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&e.dsp, &e.comment, &header, &comments, &codebooks);
    ogg_stream_packetin(&e.stream, &header);
    ogg_stream_packetin(&e.stream, &comments);
    ogg_stream_packetin(&e.stream, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&e.stream, &page) != 0) {
        writePage(f, page); // the audio starts on a page of its own
    }

    constexpr std::size_t kChunk = 4096;
    std::size_t at = 0;
    bool ended = false;
    while (!ended) {
        // 10000 samples give chunks of 4096, 4096 and 1808, then 0, which marks the end; an empty
        // input starts at that 0.
        const std::size_t n = std::min(kChunk, samples.size() - at);
        if (n == 0) {
            vorbis_analysis_wrote(&e.dsp, 0); // end of stream
        } else {
            float** buffer = vorbis_analysis_buffer(&e.dsp, static_cast<int>(n));
            for (std::size_t i = 0; i < n; ++i) {
                buffer[0][i] = std::clamp(samples[at + i], -1.0f, 1.0f);
            }
            vorbis_analysis_wrote(&e.dsp, static_cast<int>(n));
            at += n;
        }
        while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
            // With no packet passed here, the bitrate manager takes the block and hands out the
            // packets.
            vorbis_analysis(&e.block, nullptr);
            vorbis_bitrate_addblock(&e.block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&e.dsp, &packet) == 1) {
                ogg_stream_packetin(&e.stream, &packet);
                while (ogg_stream_pageout(&e.stream, &page) != 0) {
                    writePage(f, page);
                    ended = ogg_page_eos(&page) != 0;
                }
            }
        }
        // Pushes out a last page too small for pageout, and ends the loop even if no page carried
        // the end mark.
        if (n == 0 && !ended) {
            while (ogg_stream_flush(&e.stream, &page) != 0) {
                writePage(f, page);
                ended = ogg_page_eos(&page) != 0;
            }
            ended = true;
        }
    }
    return static_cast<bool>(f);
}

} // namespace glyph::synth
