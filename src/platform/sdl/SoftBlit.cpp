/*
 * Turns surfaces into premultiplied ARGB pictures and blends them, or plain colours, into a 32-bit
 * target on the CPU. Filling a picture also records, row by row, which stretches to copy or blend;
 * the unscaled draw walks those runs, while the stretched and turned draws sample pixel by pixel.
 * A tint that is not plain white is multiplied in before the blend. The draws keep no state and
 * write only inside the clip, so SoftQueue's threads can share target and picture, each with its
 * own band of rows, while the picture stays unchanged.
 */
#include "platform/sdl/SoftBlit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace glyph {

namespace {

// v / 255 rounded, for v up to 255 × 255.
inline std::uint32_t div255(std::uint32_t v) {
    // Adding 128 rounds to nearest, and adding v >> 8 makes up for dividing by 256 instead of 255:
    // 32640 (255 × 128) becomes 32768, then 32896 >> 8 = 128.
    v += 128;
    return (v + (v >> 8)) >> 8;
}

// d × (255 - a) / 255 on all four channels at once, two at a time.
inline std::uint32_t fade(std::uint32_t d, std::uint32_t inverse) {
    // Red and blue each have a 16-bit lane: the largest sum, 255 × 255 + 128 + 254 = 65407, still
    // fits, so neither carries into the other.
    std::uint32_t rb = (d & 0x00FF00FFu) * inverse + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    // Alpha and green are shifted down for the product; their results already lie in the high
    // bytes where they belong, so a mask is enough.
    std::uint32_t ag = ((d >> 8) & 0x00FF00FFu) * inverse + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return rb | ag;
}

// Source-over as one 32-bit addition. It relies on no colour channel of s exceeding its alpha:
// each sum is then at most a + (255 - a) = 255 and cannot carry into the next channel.
inline std::uint32_t over(std::uint32_t s, std::uint32_t d) {
    return s + fade(d, 255 - (s >> 24));
}

// Blends n premultiplied pixels over n target pixels.
void overRun(const std::uint32_t* in, std::uint32_t* out, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128), ones = _mm_set1_epi8(-1);
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
        // Spreads each pixel's alpha over its four bytes; flipping the bits then gives 255 - alpha
        // in each, for example 64 becomes 191.
        __m128i a = _mm_srli_epi32(s, 24);
        a = _mm_or_si128(a, _mm_slli_epi32(a, 8));
        a = _mm_or_si128(a, _mm_slli_epi32(a, 16));
        const __m128i inverse = _mm_xor_si128(a, ones);
        // Bytes are widened to 16 bits: products reach 65025, which fits unsigned, and the logical
        // shifts below never take the top bit for a sign.
        __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(inverse, zero));
        __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(inverse, zero));
        lo = _mm_add_epi16(lo, half);
        hi = _mm_add_epi16(hi, half);
        lo = _mm_srli_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), 8);
        hi = _mm_srli_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), 8);
        // Both halves are at most 255 by now, so packing clips nothing, and the bytes cannot wrap
        // for the reason given at over.
        const __m128i blended = _mm_add_epi8(s, _mm_packus_epi16(lo, hi));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), blended);
    }
#endif
    // The pixels left after the groups of four, or all of them without SSE2. The rounding matches,
    // so it does not show where a clip cuts a run.
    for (; i < n; ++i) {
        out[i] = over(in[i], out[i]);
    }
}

// Blends n premultiplied pixels, tinted by k (see tinted), over n target pixels.
void overRunTinted(const std::uint32_t* in, std::uint32_t* out, int n, const std::uint32_t k[4]);

// A premultiplied pixel times a premultiplied tint (each channel times tint.c × tint.a).
inline std::uint32_t tinted(std::uint32_t s, const std::uint32_t k[4]) {
    // k holds red, green, blue, alpha in that order. With both factors premultiplied, the
    // product's colours stay at or below its alpha, as over needs.
    return div255((s >> 24) * k[3]) << 24 | div255(((s >> 16) & 0xFF) * k[0]) << 16 |
           div255(((s >> 8) & 0xFF) * k[1]) << 8 | div255((s & 0xFF) * k[2]);
}

void overRunTinted(const std::uint32_t* in, std::uint32_t* out, int n, const std::uint32_t k[4]) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
    // Channel order in memory: B, G, R, A.
    const auto kb = static_cast<short>(k[2]), kg = static_cast<short>(k[1]),
               kr = static_cast<short>(k[0]), ka = static_cast<short>(k[3]);
    const __m128i factor = _mm_setr_epi16(kb, kg, kr, ka, kb, kg, kr, ka);
    const auto scale = [&](__m128i v) {
        v = _mm_add_epi16(_mm_mullo_epi16(v, factor), half);
        return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
    };
    std::uint32_t buffer[4];
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i t =
            _mm_packus_epi16(scale(_mm_unpacklo_epi8(s, zero)), scale(_mm_unpackhi_epi8(s, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(buffer), t);
        overRun(buffer, out + i, 4);
    }
#endif
    for (; i < n; ++i) {
        out[i] = over(tinted(in[i], k), out[i]);
    }
}

} // namespace

// Works in two passes: the pixels are premultiplied first, then the runs are cut from their alpha.
// The caller keeps `s`, as only the converted copy is freed here. When the conversion fails, the
// picture keeps what it held.
bool SoftPicture::fill(SDL_Surface* s) {
    // SDL_image's rasters (ABGR) and ARGB are read as they are; anything else is converted
    // first, which costs a copy.
    const Uint32 format = s->format->format;
    const bool swapRedBlue = format == SDL_PIXELFORMAT_ABGR8888;
    SDL_Surface* argb = nullptr;
    if (!swapRedBlue && format != SDL_PIXELFORMAT_ARGB8888) {
        argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!argb) {
            return false;
        }
    }
    const SDL_Surface* from = argb ? argb : s;
    w = from->w;
    h = from->h;
    pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    const int red = swapRedBlue ? 0 : 16, blue = swapRedBlue ? 16 : 0;
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(from->pixels) + y * from->pitch);
        std::uint32_t* out = pixels.data() + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = in[x], a = p >> 24;
            out[x] = a << 24 | div255(((p >> red) & 0xFF) * a) << 16 |
                     div255(((p >> 8) & 0xFF) * a) << 8 | div255(((p >> blue) & 0xFF) * a);
        }
    }
    if (argb) {
        SDL_FreeSurface(argb);
    }
    runs.clear();
    // One entry more than there are rows, so the last row's end is read like the others'; a row
    // without visible pixels has two equal entries.
    rowStart.assign(static_cast<std::size_t>(h) + 1, 0);
    for (int y = 0; y < h; ++y) {
        rowStart[static_cast<std::size_t>(y)] = static_cast<std::uint32_t>(runs.size());
        const std::uint32_t* row = pixels.data() + static_cast<std::size_t>(y) * w;
        // Opaque stretches of kCopy pixels or more are copied; the rest of the visible
        // pixels, with short transparent gaps (blending those changes nothing and costs less
        // than another run), are blended.
        constexpr int kGap = 4, kCopy = 8;
        const auto alpha = [&](int x) { return row[x] >> 24; };
        const auto opaqueFrom = [&](int x) {
            int end = x;
            while (end < w && alpha(end) == 255) {
                ++end;
            }
            return end - x;
        };
        for (int x = 0; x < w;) {
            if (alpha(x) == 0) {
                ++x;
                continue;
            }
            if (const int n = opaqueFrom(x); n >= kCopy) {
                runs.push_back(
                    {static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(n), true});
                x += n;
                continue;
            }
            // `end` is one past the last visible pixel taken in, `gap` counts the transparent ones
            // after it. Two translucent pixels, three clear ones and a translucent one make one
            // run of 6; with four clear ones the run stops after the first 2.
            int end = x + 1;
            for (int gap = 0; end + gap < w && gap < kGap;) {
                if (alpha(end + gap) == 0) {
                    ++gap;
                } else if (alpha(end + gap) == 255 && opaqueFrom(end + gap) >= kCopy) {
                    // `end` still lies before the gap, so the outer loop skips the gap and gives
                    // the opaque stretch a run of its own.
                    break;
                } else {
                    end += gap + 1;
                    gap = 0;
                }
            }
            runs.push_back(
                {static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(end - x), false});
            x = end;
        }
    }
    rowStart[static_cast<std::size_t>(h)] = static_cast<std::uint32_t>(runs.size());
    return true;
}

void softBlend(SDL_Surface* target, const SDL_Rect& clip, int x, int y, const SoftPicture& p,
               SDL_Color tint) {
    const int x0 = std::max({x, clip.x, 0});
    const int x1 = std::min({x + p.w, clip.x + clip.w, target->w});
    const int y0 = std::max({y, clip.y, 0});
    const int y1 = std::min({y + p.h, clip.y + clip.h, target->h});
    if (x0 >= x1 || y0 >= y1 || tint.a == 0) {
        return;
    }
    const bool plain = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    // The tint premultiplied: colour 200 at alpha 128 gives 25600 / 255 = 100. Rounding down never
    // lifts a colour above its alpha.
    const std::uint32_t k[4] = {tint.r * tint.a / 255u, tint.g * tint.a / 255u,
                                tint.b * tint.a / 255u, tint.a};
    auto* base = static_cast<std::uint8_t*>(target->pixels);
    for (int ty = y0; ty < y1; ++ty) {
        const int sy = ty - y;
        // Shifted by x so that one index serves both picture and target columns. x may be
        // negative, but `from` is at least x0 - x, which keeps writes at column 0 or later.
        auto* out = reinterpret_cast<std::uint32_t*>(base + ty * target->pitch) + x;
        const std::uint32_t* in = p.pixels.data() + static_cast<std::size_t>(sy) * p.w;
        const auto* run = p.runs.data() + p.rowStart[static_cast<std::size_t>(sy)];
        const auto* last = p.runs.data() + p.rowStart[static_cast<std::size_t>(sy) + 1];
        for (; run != last; ++run) {
            const int from = std::max<int>(run->x, x0 - x);
            const int to = std::min<int>(run->x + run->n, x1 - x);
            if (from >= to) {
                continue;
            }
            // Copying gives the same as blending only for untinted opaque pixels, where nothing of
            // the target remains; a tint may change colour or alpha.
            if (plain && run->opaque) {
                std::memcpy(out + from, in + from, static_cast<std::size_t>(to - from) * 4);
            } else if (plain) {
                overRun(in + from, out + from, to - from);
            } else {
                overRunTinted(in + from, out + from, to - from, k);
            }
        }
    }
}

void softBlendScaled(SDL_Surface* target, const SDL_Rect& clip, const SDL_Rect& dst,
                     const SoftPicture& p, SDL_Color tint) {
    const int x0 = std::max({dst.x, clip.x, 0});
    const int x1 = std::min({dst.x + dst.w, clip.x + clip.w, target->w});
    const int y0 = std::max({dst.y, clip.y, 0});
    const int y1 = std::min({dst.y + dst.h, clip.y + clip.h, target->h});
    if (x0 >= x1 || y0 >= y1 || tint.a == 0 || p.w == 0 || p.h == 0) {
        return;
    }
    const bool plain = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    const std::uint32_t k[4] = {tint.r * tint.a / 255u, tint.g * tint.a / 255u,
                                tint.b * tint.a / 255u, tint.a};
    // Source positions in 16.16 fixed point, sampled at pixel centres.
    const std::int64_t stepX = (static_cast<std::int64_t>(p.w) << 16) / dst.w;
    // Neither divisor can be zero: a non-empty clipped area needs dst.w and dst.h above 0. Four
    // picture pixels over eight target ones give a step of 32768 and positions 16384, 49152,
    // 81920, so pixels 0, 0, 1.
    const std::int64_t stepY = (static_cast<std::int64_t>(p.h) << 16) / dst.h;
    auto* base = static_cast<std::uint8_t*>(target->pixels);
    for (int ty = y0; ty < y1; ++ty) {
        // Counted from dst.y, not from the clip, so a band or a partly hidden picture shows the
        // same pixels as a whole draw.
        const auto sy = std::min<std::int64_t>(((ty - dst.y) * stepY + stepY / 2) >> 16, p.h - 1);
        const std::uint32_t* in = p.pixels.data() + sy * p.w;
        auto* out = reinterpret_cast<std::uint32_t*>(base + ty * target->pitch);
        std::int64_t sx = (x0 - dst.x) * stepX + stepX / 2;
        for (int tx = x0; tx < x1; ++tx, sx += stepX) {
            const std::uint32_t s = in[std::min<std::int64_t>(sx >> 16, p.w - 1)];
            if ((s >> 24) != 0) {
                out[tx] = over(plain ? s : tinted(s, k), out[tx]);
            }
        }
    }
}

// Goes over the target pixels within the turned rectangle's bounds and works out where each came
// from in the picture, so turning leaves no holes and blends no pixel twice.
void softBlendTurned(SDL_Surface* target, const SDL_Rect& clip, const SDL_FRect& dst, float degrees,
                     bool flipX, bool flipY, const SoftPicture& p, SDL_Color tint) {
    // Written as !(size > 0) so that a NaN size is refused too.
    if (tint.a == 0 || p.w == 0 || p.h == 0 || !(dst.w > 0) || !(dst.h > 0)) {
        return;
    }
    const float radians = degrees * 3.14159265358979323846f / 180.0f;
    const float c = std::cos(radians), s = std::sin(radians);
    const float cx = dst.x + dst.w * 0.5f, cy = dst.y + dst.h * 0.5f;
    // The turned rectangle's bounds.
    const float ex = 0.5f * (std::abs(c) * dst.w + std::abs(s) * dst.h);
    const float ey = 0.5f * (std::abs(s) * dst.w + std::abs(c) * dst.h);
    const int x0 = std::max({static_cast<int>(std::floor(cx - ex)), clip.x, 0});
    const int x1 = std::min({static_cast<int>(std::ceil(cx + ex)), clip.x + clip.w, target->w});
    const int y0 = std::max({static_cast<int>(std::floor(cy - ey)), clip.y, 0});
    const int y1 = std::min({static_cast<int>(std::ceil(cy + ey)), clip.y + clip.h, target->h});
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    const bool plain = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    const std::uint32_t k[4] = {tint.r * tint.a / 255u, tint.g * tint.a / 255u,
                                tint.b * tint.a / 255u, tint.a};
    // Target pixel centre -> picture pixel position: turned back, mirrored, scaled.
    const float kx = static_cast<float>(p.w) / dst.w, ky = static_cast<float>(p.h) / dst.h;
    // Drawing mirrors first and turns second, so going back undoes the mirror last: it negates one
    // picture axis, in both its x and y parts.
    const float ux = (flipX ? -c : c) * kx, uy = (flipY ? s : -s) * ky; // per target x
    const float vx = (flipX ? -s : s) * kx, vy = (flipY ? -c : c) * ky; // per target y
    const auto texel = [&](int x, int y) -> std::uint32_t {
        return x < 0 || y < 0 || x >= p.w || y >= p.h
                   ? 0
                   : p.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(p.w) +
                              static_cast<std::size_t>(x)];
    };
    auto* base = static_cast<std::uint8_t*>(target->pixels);
    for (int ty = y0; ty < y1; ++ty) {
        auto* out = reinterpret_cast<std::uint32_t*>(base + ty * target->pitch);
        const float dy = static_cast<float>(ty) + 0.5f - cy;
        for (int tx = x0; tx < x1; ++tx) {
            const float dx = static_cast<float>(tx) + 0.5f - cx;
            // Picture coordinates, less half a pixel: between which four pixels it falls.
            const float u = dx * ux + dy * vx + static_cast<float>(p.w) * 0.5f - 0.5f;
            const float v = dx * uy + dy * vy + static_cast<float>(p.h) * 0.5f - 0.5f;
            // Beyond these limits all four neighbours are outside the picture or have no weight.
            // Unturned, at its own size and on whole pixels, the picture's first column gets u = 0
            // and is sampled exactly.
            if (u <= -1 || v <= -1 || u >= static_cast<float>(p.w) ||
                v >= static_cast<float>(p.h)) {
                continue;
            }
            const int iu = static_cast<int>(std::floor(u)), iv = static_cast<int>(std::floor(v));
            const auto fu = static_cast<std::uint32_t>((u - static_cast<float>(iu)) * 256.0f);
            const auto fv = static_cast<std::uint32_t>((v - static_cast<float>(iv)) * 256.0f);
            const std::uint32_t a = texel(iu, iv), b = texel(iu + 1, iv);
            const std::uint32_t d = texel(iu, iv + 1), e = texel(iu + 1, iv + 1);
            std::uint32_t sample = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const auto ch = [&](std::uint32_t px) { return (px >> shift) & 0xFF; };
                const std::uint32_t top = ch(a) * (256 - fu) + ch(b) * fu;
                const std::uint32_t bottom = ch(d) * (256 - fu) + ch(e) * fu;
                // The four weights add up to 65536, hence the shift by 16, with half added to
                // round: midway between 255 and 0 is (8355840 + 32768) >> 16 = 128. Mixing
                // premultiplied values keeps colours at or below alpha.
                sample |= ((top * (256 - fv) + bottom * fv + (1u << 15)) >> 16) << shift;
            }
            if ((sample >> 24) != 0) {
                out[tx] = over(plain ? sample : tinted(sample, k), out[tx]);
            }
        }
    }
}

// `colour` comes in not premultiplied. A clear writes it as given, alpha included, and even at
// alpha 0, where a blended fill returns early.
void softFill(SDL_Surface* target, const SDL_Rect& clip, const SDL_Rect& rect, SDL_Color colour,
              bool blend) {
    const int x0 = std::max({rect.x, clip.x, 0});
    const int x1 = std::min({rect.x + rect.w, clip.x + clip.w, target->w});
    const int y0 = std::max({rect.y, clip.y, 0});
    const int y1 = std::min({rect.y + rect.h, clip.y + clip.h, target->h});
    if (x0 >= x1 || y0 >= y1 || (blend && colour.a == 0)) {
        return;
    }
    const std::uint32_t a = colour.a;
    const std::uint32_t value =
        blend ? a << 24 | div255(colour.r * a) << 16 | div255(colour.g * a) << 8 |
                    div255(colour.b * a)
              : a << 24 | std::uint32_t{colour.r} << 16 | std::uint32_t{colour.g} << 8 | colour.b;
    auto* base = static_cast<std::uint8_t*>(target->pixels);
    for (int y = y0; y < y1; ++y) {
        auto* out = reinterpret_cast<std::uint32_t*>(base + y * target->pitch);
        // At alpha 255 a blend leaves nothing of the target, so the rows can be filled outright.
        if (!blend || a == 255) {
            std::fill(out + x0, out + x1, value);
        } else {
            for (int x = x0; x < x1; ++x) {
                out[x] = over(value, out[x]);
            }
        }
    }
}

} // namespace glyph
