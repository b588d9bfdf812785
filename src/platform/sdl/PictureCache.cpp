/*
 * Reads SVG files into one source per name and turns them into rasters keyed by name, size and
 * pose, each counted against a byte budget. A frame can announce its rasters with want(), have
 * prefetch() make them on several threads, and then fetch them with turned() or get(), which make
 * on the spot what is still absent. endFrame() closes the frame: it evicts old rasters and rolls
 * over the record of asked sizes. Worker threads fill in their own jobs, while textures, the maps
 * and the log are left to the calling thread.
 */
#include "platform/sdl/PictureCache.h"

#include "platform/core/Log.h"
#include "platform/sdl/DrawingLibraries.h"
#include "platform/sdl/Pose.h"
#include "platform/sdl/RasterStore.h"
#include "platform/sdl/SvgRoot.h"
#include "platform/services/TextResources.h"

#include <cinttypes>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

namespace glyph {

namespace {

constexpr const char* kNoImageLibrary = "SDL_image cannot be loaded";

// Past this side a picture is rasterised smaller and stretched: one map-sized raster would
// take the whole budget.
constexpr int kLargestSide = 4096;

// An opaque 16 × 16 square of one colour, or null when SDL cannot make it. The texture has its own
// pixels, so the surface is freed whether or not the texture was made.
SDL_Texture* solid(SDL_Renderer* r, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        return nullptr;
    }
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, red, green, blue, 255));
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    }
    return t;
}

SDL_Texture* softDot(SDL_Renderer* r, SoftPicture& copy) {
    constexpr int n = 32;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        return nullptr;
    }
    auto* px = static_cast<std::uint32_t*>(s->pixels);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Distances are measured from pixel centres on a scale of -1 to 1, so the dot is
            // symmetric: x = 0 gives -0.96875 and x = 31 gives 0.96875.
            const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Opaque up to two thirds of the radius, then a straight fade to nothing at the rim: d
            // = 5/6 gives a = 0.5, stored as alpha 127. The clamp keeps the corners, where d is
            // above 1, at zero.
            const float a = std::clamp((1.0f - d) * 3.0f, 0.0f, 1.0f);
            // The pitch is in bytes and may include padding, so rows are stepped by pitch / 4
            // pixels, not by n.
            px[y * (s->pitch / 4) + x] =
                SDL_MapRGBA(s->format, 255, 255, 255, static_cast<std::uint8_t>(a * 255));
        }
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    // The copy is filled from the surface, so this has to come before the surface is freed.
    copy.fill(s);
    SDL_FreeSurface(s);
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    }
    return t;
}

// The picture's size as nanosvg reads it, drawn at 1:1; null when it cannot be read.
SDL_Surface* loadNatural(const std::string& text) {
    std::string missing;
    const ImageLibrary* img = imageLibrary(missing);
    SDL_RWops* rw = img ? SDL_RWFromConstMem(text.data(), static_cast<int>(text.size())) : nullptr;
    SDL_Surface* s = rw ? img->LoadSVG_RW(rw) : nullptr;
    if (rw) {
        SDL_RWclose(rw);
    }
    // draw() divides by the natural size, so a surface without width or height counts as
    // unreadable.
    if (s && (s->w <= 0 || s->h <= 0)) {
        SDL_FreeSurface(s);
        s = nullptr;
    }
    return s;
}

} // namespace

PictureCache::PictureCache(SDL_Renderer* renderer, std::string picturesDir, Log& log)
    : renderer_(renderer), dir_(std::move(picturesDir)), log_(log) {
    white_ = solid(renderer_, 255, 255, 255);
    magenta_ = solid(renderer_, 255, 0, 255);
    dot_ = softDot(renderer_, dotCopy_);
}

// The SDL renderer must still exist here, since destroying it would already have freed its
// textures.
PictureCache::~PictureCache() {
    clear();
    for (SDL_Texture* t : {white_, magenta_, dot_}) {
        if (t) {
            SDL_DestroyTexture(t);
        }
    }
}

// Marks the picture broken for the life of the cache: source() hands back the same entry from then
// on without reading the file again, and clear() does not reset the mark.
void PictureCache::fail(std::string_view name, Source& src, const std::string& why) {
    src.broken = true;
    // A prefix test, because the callers append the loader's own message in brackets.
    if (why.rfind(kNoImageLibrary, 0) == 0) {
        // One cause for every picture: said once.
        if (!noLibrarySaid_) {
            noLibrarySaid_ = true;
            log_.error("pictures cannot be drawn: " + why + "; they show as magenta squares");
        }
        return;
    }
    log_.error("picture \"" + std::string(name) + "\" (" + dir_ + "/" + std::string(name) +
               ".svg): " + why + "; shown as a magenta square");
}

// Finds the named source or loads it. The entry goes into the map before any check, so a name that
// fails is remembered too. Map nodes do not move when others are added, so the reference and the
// key's text stay valid; the jobs of want() hold on to both.
PictureCache::Source& PictureCache::source(std::string_view name) {
    auto it = sources_.find(name);
    if (it != sources_.end()) {
        return it->second;
    }
    Source& src = sources_.emplace(std::string(name), Source{}).first->second;
    if (!TextResources::isSafePath(name)) {
        fail(name, src, "not a picture name");
        return src;
    }
    std::ifstream in(dir_ + "/" + std::string(name) + ".svg", std::ios::binary);
    if (!in) {
        fail(name, src, "no such file");
        return src;
    }
    std::ostringstream text;
    text << in.rdbuf();
    src.svg = text.str();
    if (!svg::looksSized(src.svg)) {
        fail(name, src, "not a readable SVG picture");
        return src;
    }
    const svg::RootSize root = svg::rootSize(src.svg);
    if (root.whole.x > 0) {
        // Read off the root: drawing even an empty root clears a raster of that size.
        src.natural = root.whole;
    } else {
        // Asked before drawing, so that an absent library is reported as such and not as an
        // unreadable picture.
        if (std::string missing; !imageLibrary(missing)) {
            fail(name, src, std::string(kNoImageLibrary) + " (" + missing + ")");
            return src;
        }
        // The root's text alone is tried first and the whole picture only when that gives nothing.
        // Either way just the surface's size is kept.
        SDL_Surface* natural = root.root.empty() ? nullptr : loadNatural(root.root);
        if (!natural) {
            natural = loadNatural(src.svg);
        }
        if (!natural) {
            fail(name, src, "not a readable SVG picture");
            return src;
        }
        src.natural = {static_cast<float>(natural->w), static_cast<float>(natural->h)};
        SDL_FreeSurface(natural);
    }
    // An empty head is what tells draw() to take its other route, so both parts are emptied when
    // the split fails.
    if (!svg::splitAtRootSize(src.svg, src.head, src.tail)) {
        src.head.clear();
        src.tail.clear();
    }
    return src;
}

Vec2 PictureCache::naturalSize(std::string_view name) {
    const Source& src = source(name);
    return src.broken ? Vec2{} : src.natural;
}

// Chooses between two routes: a source with a head gets its text rebuilt for the wanted size, any
// other is drawn in its own proportions and then stretched. The caller owns the surface returned.
// `scratch` is written to, so threads running at once each need their own.
SDL_Surface* PictureCache::draw(const Source& src, int w, int h, std::string& scratch,
                                std::string& why) {
    std::string missing;
    const ImageLibrary* img = imageLibrary(missing);
    if (!img) {
        why = std::string(kNoImageLibrary) + " (" + missing + ")";
        return nullptr;
    }
    SDL_Surface* s = nullptr;
    if (!src.head.empty()) {
        // For 100 × 40 the root is given width 100, height 40 and no aspect ratio to preserve, so
        // each axis stretches by itself and the shapes are drawn sharp at that size.
        scratch.assign(src.head);
        scratch.append(" width=\"").append(std::to_string(w));
        scratch.append("\" height=\"").append(std::to_string(h));
        scratch.append("\" preserveAspectRatio=\"none\"").append(src.tail);
        SDL_RWops* rw = SDL_RWFromConstMem(scratch.data(), static_cast<int>(scratch.size()));
        s = rw ? img->LoadSizedSVG_RW(rw, w, h) : nullptr;
        if (rw) {
            SDL_RWclose(rw);
        }
    } else {
        // Proportions kept: big enough to cover w × h, stretched into it below.
        const float scale = std::max(w / src.natural.x, h / src.natural.y);
        // A natural 20 × 10 asked for at 40 × 40 has scale max(2, 4) = 4 and is drawn at 80 × 40,
        // then squeezed to 40 × 40. Taking the larger scale means neither side has to be enlarged
        // from too few pixels.
        const int rw = std::max(1, static_cast<int>(std::ceil(src.natural.x * scale)));
        const int rh = std::max(1, static_cast<int>(std::ceil(src.natural.y * scale)));
        SDL_RWops* rwops = SDL_RWFromConstMem(src.svg.data(), static_cast<int>(src.svg.size()));
        s = rwops ? img->LoadSizedSVG_RW(rwops, rw, rh) : nullptr;
        if (rwops) {
            SDL_RWclose(rwops);
        }
    }
    if (!s) {
        why = std::string("cannot be drawn (") + SDL_GetError() + ")";
        return nullptr;
    }
    if (s->w != w || s->h != h) {
        // The linear stretch works between surfaces of one format, so the target takes the format
        // of the source.
        SDL_Surface* fit = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, s->format->format);
        if (fit && SDL_SoftStretchLinear(s, nullptr, fit, nullptr) != 0) {
            SDL_FreeSurface(fit);
            fit = nullptr;
        }
        // The first surface goes whether or not the stretch worked; after a failure s becomes null
        // and the reason is filled in.
        SDL_FreeSurface(s);
        s = fit;
        if (!s) {
            why = std::string("cannot be drawn (") + SDL_GetError() + ")";
        }
    }
    return s;
}

// For the calling thread only: it uses the shared scratch text and may log. One size that fails
// marks the whole picture broken, though rasters already cached are still found by their key.
SDL_Surface* PictureCache::rasterise(std::string_view name, Source& src, int w, int h) {
    std::string why;
    SDL_Surface* s = draw(src, w, h, scratch_, why);
    if (!s) {
        fail(name, src, why);
    }
    return s;
}

std::string PictureCache::storeKey(std::string_view name, Source& src, int w, int h, int pose) {
    // Zero stands for "not hashed yet", so the text is hashed at the first key and the result
    // reused for its other sizes and poses.
    if (src.svgHash == 0) {
        src.svgHash = RasterStore::hash(src.svg);
    }
    SDL_version sdl;
    SDL_GetVersion(&sdl);
    // SDL_image's version as built against: asking the library would load it. One that
    // changes under the game drops the rasters where it is next loaded (checkDrawer()).
    // 1: the raster's own layout (upright drawing, then turn()); raise it when that changes.
    char tail[160];
    // Everything that can change the pixels is part of the key, so an edited picture or another
    // library version looks under a new key and does not find the old raster.
    std::snprintf(tail, sizeof tail,
                  " %dx%d pose %d svg %016" PRIx64 " SDL %d.%d.%d image %d.%d.%d raster 1", w, h,
                  pose, src.svgHash, sdl.major, sdl.minor, sdl.patch, SDL_IMAGE_MAJOR_VERSION,
                  SDL_IMAGE_MINOR_VERSION, SDL_IMAGE_PATCHLEVEL);
    return "picture " + std::string(name) + tail;
}

// Runs on worker threads, so it neither logs nor makes textures: a failure leaves a null surface
// and its reason in the job, and prefetch() deals with both afterwards.
void PictureCache::make(Job& job, const Making& how, std::string& scratch) {
    SDL_Surface* s = nullptr;
    if (how.store && !job.storeKey.empty()) {
        s = how.store->load(job.storeKey);
        const bool across = pose::across(job.pose);
        // The job's size is from before the turn and the stored surface's from after it. A 64 × 32
        // job is expected back as 64 × 32 when the pose lies across, and as 32 × 64 otherwise.
        if (s && (s->w != (across ? job.w : job.h) || s->h != (across ? job.h : job.w))) {
            SDL_FreeSurface(s); // not the raster asked for
            s = nullptr;
        }
        job.stored = s != nullptr;
    }
    if (!s) {
        s = draw(*job.src, job.w, job.h, scratch, job.why);
        s = s ? pose::turn(s, job.pose) : nullptr;
        // What is saved is already turned, which is why a raster loaded above skips pose::turn().
        if (s && how.store && how.save && !job.storeKey.empty()) {
            how.store->save(job.storeKey, *s);
        }
    }
    if (s && how.keepSoft) {
        job.soft = std::make_unique<SoftPicture>();
        // A failed copy does not fail the raster: without it, add() makes the texture straight
        // away.
        if (!job.soft->fill(s)) {
            job.soft.reset();
        }
    }
    job.surface = s;
}

PictureCache::Entry* PictureCache::add(std::string_view name, Source& src, int w, int h, int pose,
                                       SDL_Surface* s, std::unique_ptr<SoftPicture> soft) {
    // The entry takes over the surface. Its cost is four bytes a pixel, so 64 × 32 counts as 8192
    // bytes, plus the software copy when there is one.
    Entry e{nullptr, frame_, static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h) * 4,
            s->w,    s->h,   nullptr,
            s};
    if (soft) {
        // Drawn straight from its software copy: the texture may never be needed.
        e.bytes += soft->bytes();
        e.soft = std::move(soft);
    } else if (!textureOf(e)) {
        // Nothing is left to free at this point: textureOf() has released the surface even though
        // the texture failed.
        return nullptr;
    }
    // One bit per pose: pose 3 sets the value 8. From here on rasterSize() no longer treats this
    // pose as a first drawing.
    src.posesDrawn = static_cast<std::uint8_t>(src.posesDrawn | (1u << pose));
    bytes_ += e.bytes;
    ++made_;
    // Elements of an unordered_map keep their address when it grows, so the pointer is good until
    // this entry is evicted or cleared.
    return &textures_.emplace(TextureKey{std::string(name), w, h, pose}, std::move(e))
                .first->second;
}

// The texture replaces the surface at the size already counted, so the byte total stays as it is.
// The surface is given up even when the texture fails, so that entry is not tried again and keeps
// returning null.
SDL_Texture* PictureCache::textureOf(Entry& e) {
    if (!e.texture && e.straight) {
        e.texture = SDL_CreateTextureFromSurface(renderer_, e.straight);
        SDL_FreeSurface(e.straight);
        e.straight = nullptr;
        if (e.texture) {
            SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
        }
    }
    return e.texture;
}

// Frees the SDL objects, which have no destructor of their own; the software copy goes with the
// entry. The byte total is the caller's to correct.
void PictureCache::release(Entry& e) {
    if (e.texture) {
        SDL_DestroyTexture(e.texture);
        e.texture = nullptr;
    }
    if (e.straight) {
        SDL_FreeSurface(e.straight);
        e.straight = nullptr;
    }
}

// Does on the spot what make() does for a job, but without looking in the store. A hit is stamped
// with the current frame, which protects it from this frame's eviction.
PictureCache::Entry* PictureCache::raster(std::string_view name, Source& src, int w, int h,
                                          int pose) {
    if (auto it = textures_.find(TextureKeyView{name, w, h, pose}); it != textures_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    SDL_Surface* s = rasterise(name, src, w, h);
    s = s ? pose::turn(s, pose) : nullptr;
    if (!s) {
        return nullptr;
    }
    std::unique_ptr<SoftPicture> soft;
    if (keepSoft_) {
        soft = std::make_unique<SoftPicture>();
        if (!soft->fill(s)) {
            soft.reset();
        }
    }
    return add(name, src, w, h, pose, s, std::move(soft));
}

PictureCache::Picture PictureCache::get(std::string_view name, float w, float h) {
    // Each side is capped on its own here, while rasterSize() shrinks both by one factor.
    const int bw = std::min(sizeBucket(w), kLargestSide),
              bh = std::min(sizeBucket(h), kLargestSide);
    // Shares its entries with turned() in pose 0, so a raster made by either serves the other. One
    // made here also uses up the picture's first drawing in that pose.
    if (auto it = textures_.find(TextureKeyView{name, bw, bh, 0}); it != textures_.end()) {
        it->second.lastUsed = frame_;
        return {textureOf(it->second), false};
    }
    Source& src = source(name);
    Entry* e = src.broken ? nullptr : raster(name, src, bw, bh, 0);
    return e ? Picture{textureOf(*e), false} : Picture{magenta_, true};
}

PictureCache::Raster PictureCache::turned(std::string_view name, int w, int h, int pose,
                                          bool texture) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    // Keeps the pose within 0 to 7, the eight bits of a source's pose masks.
    pose &= 7;
    const TextureKeyView key{name, w, h, pose};
    // A hit under the asked size is exact by definition, and it is returned before the source is
    // even looked at.
    if (auto it = textures_.find(key); it != textures_.end()) {
        Entry& e = it->second;
        e.lastUsed = frame_;
        return {texture ? textureOf(e) : e.texture, e.soft.get(), e.w, e.h, true, false};
    }
    Source& src = source(name);
    if (src.broken) {
        return {magenta_, nullptr, 0, 0, false, true};
    }
    // A first drawing in its pose made ahead at a smaller size: exact, as it was asked for.
    bool first = false;
    // Say a first drawing of 8192 × 4096 was made ahead at 4096 × 2048. Its pose now counts as
    // drawn, so rasterSize() would start from the size step instead; the note left by want() makes
    // it repeat the same sum and find that raster. Each note is used once.
    for (auto it = clampedFirsts_.begin(); it != clampedFirsts_.end(); ++it) {
        if (it->src == &src && it->w == w && it->h == h && it->pose == pose) {
            clampedFirsts_.erase(it);
            first = true;
            break;
        }
    }
    const Size r = rasterSize(key, src, true, first);
    Entry* e = raster(name, src, r.w, r.h, pose);
    if (!e) {
        return {magenta_, nullptr, 0, 0, false, true};
    }
    return {texture ? textureOf(*e) : e->texture,
            e->soft.get(),
            e->w,
            e->h,
            r.w == w && r.h == h,
            false};
}

PictureCache::Size PictureCache::rasterSize(const TextureKeyView& key, const Source& src,
                                            bool record, bool first) {
    const int w = key.a, h = key.b, pose = key.c;
    const unsigned poses = src.posesDrawn | src.posesWanted;
    // Exact for a first drawing in the pose, counting those asked for ahead, or when every size is
    // to be exact. Other sizes must have been asked for in the previous frame.
    bool exact = first || exactAtOnce_ || (poses & (1u << pose)) == 0;
    if (!exact) {
        const std::size_t hash = TextureKeyHash{}(key);
        // Relies on endFrame() having sorted the list. With a steady new size, frame 1 records the
        // hash and uses the size step; frame 2 finds it here and gets the exact raster. Two keys
        // with the same hash would at worst make an exact raster one frame early.
        exact = std::binary_search(askedLast_.begin(), askedLast_.end(), hash);
        // want() passes false, so asking ahead does not itself count as a drawing of that size.
        if (!exact && record) {
            askedNow_.push_back(hash);
        }
    }
    int rw = exact ? w : sizeBucket(static_cast<float>(w));
    int rh = exact ? h : sizeBucket(static_cast<float>(h));
    if (rw > kLargestSide || rh > kLargestSide) {
        // Both sides shrink by one factor to keep the proportions: 8192 × 1000 gives k = 0.5 and
        // 4096 × 500. The lower bound of 1 keeps a very thin picture from losing a side.
        const float k = static_cast<float>(kLargestSide) / static_cast<float>(std::max(rw, rh));
        rw = std::max(1, static_cast<int>(static_cast<float>(rw) * k));
        rh = std::max(1, static_cast<int>(static_cast<float>(rh) * k));
    }
    return {rw, rh};
}

// Clamps size and pose just as turned() does, so that both arrive at the same key. It only queues
// the work; nothing is drawn before prefetch().
void PictureCache::want(std::string_view name, int w, int h, int pose) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    pose &= 7;
    const TextureKeyView key{name, w, h, pose};
    if (textures_.find(key) != textures_.end()) {
        return;
    }
    Source& src = source(name);
    if (src.broken) {
        return;
    }
    // Made by now, as the drawing would find it: cached or asked for already.
    const auto made = [&](int rw, int rh) {
        for (const Job& j : jobs_) {
            if (j.src == &src && j.w == rw && j.h == rh && j.pose == pose) {
                return true;
            }
        }
        return textures_.find(TextureKeyView{name, rw, rh, pose}) != textures_.end();
    };
    // Checked before rasterSize() because a queued job has already set its pose's bit: the same
    // request again would come out at the size step and queue a second raster.
    if (made(w, h)) {
        return;
    }
    const Size r = rasterSize(key, src, false, false);
    // In a pose neither drawn nor wanted the size is exact, so a difference can only come from the
    // cap on the largest side.
    if ((r.w != w || r.h != h) && ((src.posesDrawn | src.posesWanted) & (1u << pose)) == 0) {
        // Too big, made smaller: the drawing will not find it by its size.
        clampedFirsts_.push_back({&src, w, h, pose});
    }
    if (made(r.w, r.h)) {
        return;
    }
    // The job outlives this call and the caller's name may not, so the job views the key held in
    // the map.
    const std::string_view kept = sources_.find(name)->first;
    Job& job = jobs_.emplace_back();
    job.name = kept;
    job.src = &src;
    job.w = r.w;
    job.h = r.h;
    job.pose = pose;
    if (store_) {
        job.storeKey = storeKey(kept, src, r.w, r.h, pose);
    }
    // As drawing it would: the picture's next size in this pose is no longer its first.
    src.posesWanted = static_cast<std::uint8_t>(src.posesWanted | (1u << pose));
}

void PictureCache::prefetch(int threads) {
    if (jobs_.empty()) {
        return;
    }
    // Never more threads than jobs: 8 threads for 3 jobs become 3, and zero or less becomes 1. The
    // early return above keeps the upper bound at 1 or more.
    const int n = std::clamp(threads, 1, static_cast<int>(jobs_.size()));
    const Making how{keepSoft_, store_, saveToStore_};
    // The biggest first, so that no thread starts a long drawing when the rest are done.
    order_.resize(jobs_.size());
    for (std::size_t i = 0; i < jobs_.size(); ++i) {
        order_[i] = i;
    }
    std::stable_sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
        return std::int64_t{jobs_[a].w} * jobs_[a].h > std::int64_t{jobs_[b].w} * jobs_[b].h;
    });
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        std::string scratch;
        // The shared counter gives out each index once, so no two threads touch the same job and
        // no lock is needed. The jobs list must not grow while this runs, as that could move its
        // elements.
        for (std::size_t i = next++; i < jobs_.size(); i = next++) {
            make(jobs_[order_[i]], how, scratch);
        }
    };
    // No thread is started at all in this case, which a platform without threads depends on.
    if (n == 1) {
        for (Job& job : jobs_) {
            make(job, how, scratch_);
        }
    } else {
        std::vector<std::thread> pool;
        pool.reserve(static_cast<std::size_t>(n - 1));
        for (int i = 1; i < n; ++i) {
            try {
                pool.emplace_back([&] {
                    work();
                    // SDL keeps an error text per thread (a drawing library that cannot be
                    // loaded sets one here): freed as the thread ends, or it leaks.
                    SDL_TLSCleanup();
                });
            } catch (const std::system_error&) {
                // The calling thread works through the same counter below, so all jobs are done
                // even if no thread could be started.
                break; // fewer threads, the same rasters
            }
        }
        work();
        // The jobs may be read only after every thread has been joined; the loop below depends on
        // it.
        for (std::thread& t : pool) {
            t.join();
        }
    }
    // Kept in the order asked, as the frame would have made them: a picture that cannot be
    // drawn says so once and is a magenta square from then on.
    for (Job& job : jobs_) {
        job.src->posesWanted = 0;
        // An earlier job of the same picture may have failed in this very loop. The surface of a
        // later one then has no other owner and is freed here.
        if (job.src->broken) {
            if (job.surface) {
                SDL_FreeSurface(job.surface);
            }
        } else if (!job.surface) {
            fail(job.name, *job.src, job.why);
        } else {
            readFromStore_ += job.stored ? 1 : 0;
            add(job.name, *job.src, job.w, job.h, job.pose, job.surface, std::move(job.soft));
        }
    }
    jobs_.clear();
    checkDrawer();
}

// Tidies the store once per cache. It waits until something else has loaded the library, so a run
// served wholly from the store does not load it just for this; prefetch() tries again each time it
// has made rasters.
void PictureCache::checkDrawer() {
    if (!store_ || drawerChecked_ || !imageLibraryLoaded()) {
        return;
    }
    drawerChecked_ = true;
    std::string missing;
    if (const ImageLibrary* img = imageLibrary(missing)) {
        store_->keepOnlyDrawnBy("pictures", img->versions());
    }
}

void PictureCache::clear() {
    for (Job& job : jobs_) {
        // Waiting jobs have no surface yet, since prefetch() empties the list before it returns.
        // Only the marks they left on their sources need undoing.
        job.src->posesWanted = 0;
    }
    jobs_.clear();
    clampedFirsts_.clear();
    for (auto& [key, e] : textures_) {
        release(e);
    }
    textures_.clear();
    bytes_ = 0;
    askedNow_.clear();
    askedLast_.clear();
    for (auto& [name, src] : sources_) {
        // Texts, natural sizes and broken marks are kept, so no file is read again. With the drawn
        // poses forgotten, the next drawing in each pose is exact at once.
        src.posesDrawn = 0;
    }
}

void PictureCache::evict() {
    if (bytes_ <= budget_) {
        return;
    }
    victims_.clear();
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        // Rasters used in the current frame are left out, so the total can stay above the budget
        // when one frame needs more than that.
        if (it->second.lastUsed < frame_) {
            victims_.push_back(it);
        }
    }
    std::sort(victims_.begin(), victims_.end(),
              [](const auto& x, const auto& y) { return x->second.lastUsed < y->second.lastUsed; });
    // Down to three quarters, so a full cache does not evict a little every frame.
    const std::size_t target = budget_ / 4 * 3;
    for (const auto& it : victims_) {
        // With the default budget of 64 MiB this stops at 48 MiB, or earlier when the victims run
        // out.
        if (bytes_ <= target) {
            break;
        }
        bytes_ -= it->second.bytes;
        release(it->second);
        // Erasing from an unordered_map invalidates only the erased iterator, so the other victims
        // can still be used.
        textures_.erase(it);
    }
    victims_.clear();
}

// Eviction comes before the frame number goes up; the other way round, the rasters just drawn
// would count as old and could be dropped.
void PictureCache::endFrame() {
    evict();
    // This frame's asks become the last frame's, sorted for the binary search in rasterSize().
    // Swapping lets both lists keep their capacity.
    askedLast_.swap(askedNow_);
    askedNow_.clear();
    std::sort(askedLast_.begin(), askedLast_.end());
    made_ = 0;
    // Notes for sizes that were asked for but not drawn end with the frame.
    clampedFirsts_.clear();
    ++frame_;
}

} // namespace glyph
