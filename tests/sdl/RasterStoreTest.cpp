// Rasters kept on disk between runs: read back exactly as saved, never a file that is not
// whole or not the key's, the folder kept within its budget; and the pictures and texts of
// a frame read from it are the ones drawn.
#include "RasterPattern.h"
#include "SdlTestSupport.h"

#include "platform/core/Log.h"
#include "platform/sdl/PictureCache.h"
#include "platform/sdl/RasterStore.h"
#include "platform/sdl/TextCache.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace glyph {
namespace {

namespace fs = std::filesystem;

using test::pattern;
using test::samePixels;

// Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty string.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class RasterStoreTest : public ::testing::Test {
protected:
    // The log prints nothing but still keeps its lines, which several tests inspect.
    RasterStoreTest() { log.setSink({}); }
    // The fixture does not create this folder; the store does. One test depends on that and puts a
    // file in its place first.
    std::string dir() const { return (tmp.path() / "rasters").string(); }
    // Raster files (the folder also keeps what drew them).
    std::size_t files() const {
        // The iterator throws if the folder does not exist, so a store must have been made before
        // this is called.
        std::size_t n = 0;
        for (const auto& f : fs::directory_iterator(dir())) {
            n += f.path().extension() == ".raster" ? 1 : 0;
        }
        return n;
    }

    test::TempDir tmp;
    Log log;
};

TEST_F(RasterStoreTest, ReadsBackWhatItSavedAndNothingForAnotherKey) {
    RasterStore store(dir(), log);
    ASSERT_TRUE(store.usable());
    for (const Uint32 format : {SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_ARGB8888}) {
        // Two channel orders are saved under separate keys, so a store that ignored the format
        // would fail samePixels().
        SDL_Surface* s = pattern(37, 11, format);
        const std::string key = "picture a 37x11 " + std::to_string(format);
        ASSERT_TRUE(store.save(key, *s));
        SDL_Surface* back = store.load(key);
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(samePixels(s, back)) << SDL_GetPixelFormatName(format);
        SDL_FreeSurface(back);
        SDL_FreeSurface(s);
    }
    // The key differs from a saved one in its size and lacks the format, so nothing may be found
    // for it.
    EXPECT_EQ(store.load("picture a 37x12"), nullptr);
    // A save over an older one replaces it.
    SDL_Surface* first = pattern(5, 5, SDL_PIXELFORMAT_ABGR8888, 1);
    SDL_Surface* second = pattern(9, 3, SDL_PIXELFORMAT_ABGR8888, 2);
    ASSERT_TRUE(store.save("k", *first));
    // The second raster has another size, so leftovers of the first in the file would show.
    ASSERT_TRUE(store.save("k", *second));
    SDL_Surface* back = store.load("k");
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(samePixels(second, back));
    SDL_FreeSurface(back);
    SDL_FreeSurface(first);
    SDL_FreeSurface(second);
    // Neither hits nor the plain miss above may write a log line.
    EXPECT_TRUE(log.lines().empty());
}

// The function edits the complete bytes of a saved file, header included.
struct Damage {
    const char* name;
    std::function<void(std::string&)> apply;
    bool removed; // a broken file goes; another key's stays
};

void PrintTo(const Damage& c, std::ostream* os) {
    *os << c.name;
}

class RasterStoreDamageTest : public RasterStoreTest,
                              public ::testing::WithParamInterface<Damage> {};

// Whatever happened to the file, a load gives the raster as saved or none at all.
TEST_P(RasterStoreDamageTest, IsNoRaster) {
    RasterStore store(dir(), log);
    SDL_Surface* s = pattern(20, 7);
    ASSERT_TRUE(store.save("key", *s));
    SDL_FreeSurface(s);
    // The order matters: save a good file, read its bytes, damage them, write them back over the
    // file, then load.
    const fs::path path = store.pathOf("key");
    std::string bytes = readAll(path);
    GetParam().apply(bytes);
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the load below opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_EQ(store.load("key"), nullptr);
    // Whether the file remains is checked too: a damaged one is deleted by the load that meets it.
    EXPECT_EQ(fs::exists(path), !GetParam().removed);
}

// The header: 8 bytes of magic, then key length, width, height, format, row length and
// checksum; the key after it.
constexpr std::size_t kHeader = 32;

void setWord(std::string& b, std::size_t at, std::uint32_t v) {
    std::memcpy(b.data() + at, &v, 4);
}
std::uint32_t word(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

std::vector<Damage> damages() {
    std::vector<Damage> d = {
        {"Empty", [](std::string& b) { b.clear(); }, true},
        {"CutShort", [](std::string& b) { b.resize(b.size() - 5); }, true},
        {"LongerThanItSays", [](std::string& b) { b += "xx"; }, true},
        {"APixelChanged", [](std::string& b) { b[b.size() - 9] ^= 0x10; }, true},
        {"NotOurMagic", [](std::string& b) { b[2] = 'X'; }, true},
        {"HugeWidth", [](std::string& b) { setWord(b, 12, 1u << 30); }, true},
        {"NotThirtyTwoBits", [](std::string& b) { setWord(b, 20, SDL_PIXELFORMAT_RGB565); }, true},
        // As many pixels, another shape: the pixels' checksum alone passes it.
        {"WidthAndHeightSwapped",
         [](std::string& b) {
             const std::uint32_t w = word(b, 12);
             setWord(b, 12, word(b, 16));
             setWord(b, 16, w);
         },
         true},
        {"AnotherFormatTheGameWrites",
         [](std::string& b) { setWord(b, 20, SDL_PIXELFORMAT_ARGB8888); }, true},
        // A damaged key reads as another key's file: only a checksum over it tells.
        {"AKeyByteChanged", [](std::string& b) { b[b.find("key")] ^= 0x01; }, true},
    };
    // Any one bit of the pixel format.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (int bit = 0; bit < 32; ++bit) {
            n.push_back("FormatBit" + std::to_string(bit));
        }
        return n;
    }();
    for (int bit = 0; bit < 32; ++bit) {
        d.push_back({names[static_cast<std::size_t>(bit)].c_str(),
                     [bit](std::string& b) { setWord(b, 20, word(b, 20) ^ (1u << bit)); }, true});
    }
    return d;
}

INSTANTIATE_TEST_SUITE_P(Files, RasterStoreDamageTest, ::testing::ValuesIn(damages()),
                         [](const auto& info) { return std::string(info.param.name); });

// Another key's whole file under this key's name (their hashes the same) is left to it.
TEST_F(RasterStoreTest, AnotherKeysFileIsNoneOfOursAndStays) {
    RasterStore store(dir(), log);
    SDL_Surface* s = pattern(6, 4);
    ASSERT_TRUE(store.save("other", *s));
    SDL_FreeSurface(s);
    fs::copy_file(store.pathOf("other"), store.pathOf("key"));
    EXPECT_EQ(store.load("key"), nullptr);
    EXPECT_TRUE(fs::exists(store.pathOf("key")));
}

TEST_F(RasterStoreTest, AFolderThatCannotBeMadeTurnsItOff) {
    // A plain file with the folder's name makes creating the folder impossible.
    test::writeFile(tmp.path() / "rasters", "a file where the folder should be");
    RasterStore store(dir(), log);
    EXPECT_FALSE(store.usable());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].text.find("pictures are not kept between runs"), std::string::npos);
    SDL_Surface* s = pattern(4, 4);
    // An unusable store can still be called: saves return false and loads return null.
    EXPECT_FALSE(store.save("k", *s));
    EXPECT_EQ(store.load("k"), nullptr);
    SDL_FreeSurface(s);
}

// Past its budget the folder loses the rasters saved longest ago; files a save left
// half-written go at once.
TEST_F(RasterStoreTest, KeepsWithinItsBudgetOldestFirst) {
    // One file is 28 bytes of header, 1 of key and 1024 of pixels, 1053 in all. The budget of four
    // files is 4212, while six take 6318, so two have to go.
    const std::uint64_t fileBytes = kHeader + 1 + 16 * 16 * 4;
    {
        RasterStore store(dir(), log);
        SDL_Surface* s = pattern(16, 16);
        const auto now = fs::file_time_type::clock::now();
        for (int i = 0; i < 6; ++i) {
            const std::string key(1, static_cast<char>('a' + i));
            ASSERT_TRUE(store.save(key, *s));
            // The saves follow each other too quickly for their real times to be a reliable order,
            // so they are set by hand: "a" is 60 minutes old and "f" 55.
            fs::last_write_time(store.pathOf(key), now - std::chrono::minutes(60 - i));
        }
        SDL_FreeSurface(s);
        // The name imitates the temporary file of a save that was cut off. files() does not count
        // it because of its extension.
        test::writeFile(store.pathOf("a") + ".123-4.aside", "half");
    }
    // Opening a second store on the same folder is what trims it; nothing is saved or loaded
    // before the count.
    RasterStore store(dir(), log, fileBytes * 4);
    EXPECT_EQ(files(), 4u);
    for (const char* gone : {"a", "b"}) {
        EXPECT_EQ(store.load(gone), nullptr) << gone;
    }
    for (const char* kept : {"c", "d", "e", "f"}) {
        SDL_Surface* back = store.load(kept);
        EXPECT_NE(back, nullptr) << kept;
        SDL_FreeSurface(back);
    }
}

// A library that drew rasters and is now another version: everything saved goes, once;
// the first time a library is seen, what is there stays.
TEST_F(RasterStoreTest, RastersOfAnotherLibraryVersionAreDropped) {
    RasterStore store(dir(), log);
    SDL_Surface* s = pattern(8, 8);
    ASSERT_TRUE(store.save("a", *s));
    ASSERT_TRUE(store.save("b", *s));
    // Each library is seen here for the first time and the pictures' one then again with the same
    // version, so both rasters stay.
    store.keepOnlyDrawnBy("pictures", "SDL_image 2.6.3");
    store.keepOnlyDrawnBy("texts", "SDL_ttf 2.20.1 FreeType 2.12.1");
    store.keepOnlyDrawnBy("pictures", "SDL_image 2.6.3");
    EXPECT_EQ(files(), 2u);
    // Only the texts' library has changed, yet both files go: the folder is emptied as a whole,
    // not by the kind of raster.
    store.keepOnlyDrawnBy("texts", "SDL_ttf 2.20.1 FreeType 2.13.0");
    EXPECT_EQ(files(), 0u);
    ASSERT_TRUE(store.save("c", *s));
    // The new version was remembered when the folder was emptied, so naming it again leaves the
    // later raster alone.
    store.keepOnlyDrawnBy("texts", "SDL_ttf 2.20.1 FreeType 2.13.0");
    store.keepOnlyDrawnBy("pictures", "SDL_image 2.6.3");
    SDL_Surface* back = store.load("c");
    EXPECT_NE(back, nullptr);
    SDL_FreeSurface(back);
    SDL_FreeSurface(s);
}

// The player's record comes before the cache: the cache never writes into the margin it
// keeps free on its disk.
TEST_F(RasterStoreTest, SavesOnlyWhileTheDiskKeepsItsMarginFree) {
    const std::uint64_t fileBytes = kHeader + 1 + 16 * 16 * 4;
    std::atomic<std::uint64_t> free{1u << 30};
    RasterStore store(dir(), log, RasterStore::kDefaultBudget, [&] { return free.load(); });
    SDL_Surface* s = pattern(16, 16);
    const struct {
        std::uint64_t free;
        bool saved;
    } cases[] = {
        {RasterStore::kFreeMargin + fileBytes, true},
        {RasterStore::kFreeMargin + fileBytes - 1, false}, // this file would cut into it
        {RasterStore::kFreeMargin / 2, false},
        {0, false}, // no telling
    };
    char key = 'a';
    for (const auto& c : cases) {
        free = c.free;
        const std::string k(1, key++);
        EXPECT_EQ(store.save(k, *s), c.saved) << c.free;
        EXPECT_EQ(fs::exists(store.pathOf(k)), c.saved) << c.free;
    }
    SDL_FreeSurface(s);
    EXPECT_TRUE(log.lines().empty());
}

// At the start, the oldest rasters go until the disk has its margin free again.
TEST_F(RasterStoreTest, ANearlyFullDiskAtTheStartGivesTheMarginBack) {
    const std::uint64_t fileBytes = kHeader + 1 + 8 * 8 * 4;
    const std::uint64_t margin = RasterStore::kFreeMargin;
    const struct {
        std::uint64_t free;
        std::vector<std::string> kept;
    } cases[] = {
        {margin, {"a", "b", "c", "d"}},
        {margin - 1, {"b", "c", "d"}},
        {margin - fileBytes - 1, {"c", "d"}},
        {0, {}},
    };
    SDL_Surface* s = pattern(8, 8);
    for (const auto& c : cases) {
        fs::remove_all(dir());
        {
            RasterStore store(dir(), log);
            const auto now = fs::file_time_type::clock::now();
            for (int i = 0; i < 4; ++i) {
                const std::string key(1, static_cast<char>('a' + i));
                ASSERT_TRUE(store.save(key, *s));
                fs::last_write_time(store.pathOf(key), now - std::chrono::minutes(60 - i));
            }
            store.keepOnlyDrawnBy("pictures", "SDL_image 2.6.3");
        }
        log.clear();
        RasterStore store(dir(), log, RasterStore::kDefaultBudget, [&] { return c.free; });
        std::vector<std::string> kept;
        for (const char* k : {"a", "b", "c", "d"}) {
            if (fs::exists(store.pathOf(k))) {
                kept.push_back(k);
            }
        }
        EXPECT_EQ(kept, c.kept) << c.free;
        EXPECT_TRUE(fs::exists(fs::path(dir()) / "pictures.drawer"));
        ASSERT_EQ(log.lines().size(), c.free < margin ? 1u : 0u) << c.free;
        if (c.free < margin) {
            EXPECT_NE(log.lines()[0].text.find("the oldest removed to keep 8 MiB free"),
                      std::string::npos)
                << log.lines()[0].text;
        }
    }
    SDL_FreeSurface(s);
}

// For a record that could not be saved for want of space: every raster goes at once, and
// nothing else in or out of the folder.
TEST_F(RasterStoreTest, DropAllFreesTheRastersAndSavesNoMore) {
    RasterStore store(dir(), log);
    SDL_Surface* s = pattern(8, 8);
    for (const char* k : {"a", "b", "c"}) {
        ASSERT_TRUE(store.save(k, *s));
    }
    store.keepOnlyDrawnBy("texts", "SDL_ttf 2.20.1");
    test::writeFile(tmp.path() / "elsewhere.raster", "not the cache's");
    fs::create_symlink(tmp.path() / "elsewhere.raster",
                       fs::path(dir()) / "0000000000000000.raster");
    EXPECT_TRUE(store.dropAll());
    EXPECT_EQ(files(), 1u) << "only the link is left";
    EXPECT_EQ(readAll(tmp.path() / "elsewhere.raster"), "not the cache's");
    EXPECT_EQ(readAll(fs::path(dir()) / "texts.drawer"), "SDL_ttf 2.20.1");
    EXPECT_FALSE(store.save("a", *s));
    EXPECT_FALSE(store.dropAll()) << "nothing left to free";
    SDL_FreeSurface(s);
}

// Threads saving and loading one key at once: every load is the whole of one of the
// rasters saved, or none.
TEST_F(RasterStoreTest, SavesAndLoadsOnThreadsNeverTear) {
    RasterStore store(dir(), log);
    SDL_Surface* one = pattern(64, 64, SDL_PIXELFORMAT_ABGR8888, 1);
    SDL_Surface* two = pattern(64, 64, SDL_PIXELFORMAT_ABGR8888, 2);
    // Saving once before the threads start gives the readers something to find from the first load
    // on.
    ASSERT_TRUE(store.save("shared", *one));
    // All threads write to these counters, so they are atomic. The checks on them wait until the
    // threads have been joined.
    std::atomic<int> torn{0}, whole{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                // Threads 0 and 2 save the two patterns in turn while 1 and 3 load. As the
                // patterns differ at every pixel, a load that mixed them would match neither and
                // count as torn.
                if (t % 2 == 0) {
                    store.save("shared", *(i % 2 ? one : two));
                } else if (SDL_Surface* s = store.load("shared")) {
                    (samePixels(s, one) || samePixels(s, two) ? whole : torn)++;
                    SDL_FreeSurface(s);
                }
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(torn.load(), 0);
    EXPECT_GT(whole.load(), 0);
    EXPECT_EQ(files(), 1u);
    // Besides the single raster, no temporary file of any of the 100 saves may be left.
    for (const auto& f : fs::directory_iterator(dir())) {
        EXPECT_NE(f.path().extension(), ".aside") << "a file left aside";
    }
    SDL_FreeSurface(one);
    SDL_FreeSurface(two);
}

constexpr int kN = 200;

class FrameFromStoreTest : public RasterStoreTest {
protected:
    FrameFromStoreTest() {
        test::makeTestAssets(assets.path());
        // This file has to be written before the first cache reads the pictures.
        test::writeFile(pictures() / "odd.svg",
                        R"(<svg xmlns="http://www.w3.org/2000/svg" width="60" height="36" )"
                        R"(viewBox="0 0 60 36"><path d="M2 2 L58 2 L30 34 Z" fill="#3050f0"/>)"
                        R"(<circle cx="20" cy="14" r="6.5" fill="#f0d020" fill-opacity="0.6"/>)"
                        R"(</svg>)");
        target = SDL_CreateRGBSurfaceWithFormat(0, kN, kN, 32, SDL_PIXELFORMAT_ARGB8888);
        // The software renderer draws into the target surface, so the texts' test can compare
        // pixels directly in memory.
        sdl = SDL_CreateSoftwareRenderer(target);
    }
    ~FrameFromStoreTest() override {
        // The renderer draws into the surface, so it goes first.
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(target);
    }
    fs::path pictures() const { return assets.path() / "Pictures"; }

    struct Ask {
        const char* name;
        int w, h, pose;
    };
    // Three rasters of "odd", two of "quad" and one picture that cannot be read: five files are
    // expected in the store and the sixth ask gives none.
    const std::vector<Ask> asks = {{"odd", 60, 36, 0}, {"odd", 97, 41, 1},
                                   {"odd", 33, 20, 5}, {"quad", 120, 120, 2},
                                   {"quad", 7, 3, 6},  {"broken", 40, 40, 0}};

    // One frame's prefetch in a new cache; the premultiplied pixels of each ask (empty for
    // the broken picture).
    std::vector<std::vector<std::uint32_t>> frame(const RasterStore* store, bool save,
                                                  std::size_t* read = nullptr) {
        // A new cache for each call holds nothing in memory, so whatever is not drawn again must
        // have come from the store.
        PictureCache cache(sdl, pictures().string(), log);
        cache.setKeepSoftCopies(true);
        // Reading and saving are separate: with save false the cache may still read what an
        // earlier call left.
        cache.setStore(store, save);
        for (const Ask& a : asks) {
            cache.want(a.name, a.w, a.h, a.pose);
        }
        cache.prefetch(3);
        std::vector<std::vector<std::uint32_t>> pixels;
        for (const Ask& a : asks) {
            const PictureCache::Raster r = cache.turned(a.name, a.w, a.h, a.pose, false);
            pixels.push_back(r.soft ? r.soft->pixels : std::vector<std::uint32_t>{});
        }
        if (read) {
            *read = cache.readFromStore();
        }
        return pixels;
    }

    test::TempDir assets;
    SDL_Surface* target = nullptr;
    SDL_Renderer* sdl = nullptr;
};

// Saved by one run, the next run's frame reads every raster and they are the same pixels;
// a picture whose file changed is drawn anew; without saving nothing is kept.
TEST_F(FrameFromStoreTest, PicturesReadBackAreTheOnesDrawn) {
    // Drawn without a store, these pixels are the reference for the frames below.
    const auto drawn = frame(nullptr, false);
    RasterStore store(dir(), log);
    frame(&store, false);
    EXPECT_EQ(files(), 0u) << "saved without being asked to";
    std::size_t read = 0;
    // The store is still empty, so this frame draws all its rasters, reads none and saves them.
    EXPECT_EQ(frame(&store, true, &read), drawn);
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(files(), asks.size() - 1) << "one file a raster, none for the broken picture";
    EXPECT_EQ(frame(&store, false, &read), drawn);
    EXPECT_EQ(read, asks.size() - 1);

    // The name and the sizes asked for stay the same and only the content changes, so a key made
    // of those alone would bring back the old drawing.
    test::writeFile(pictures() / "odd.svg", test::kQuadSvg);
    const auto changed = frame(&store, false, &read);
    // The three rasters of "odd" no longer fit their file, which leaves the two of "quad" to be
    // read.
    EXPECT_EQ(read, 2u) << "only the quad's rasters";
    EXPECT_NE(changed[0], drawn[0]);
    // Being different from the old drawing is not enough: it must equal what a cache without a
    // store makes of the new file.
    EXPECT_EQ(changed[0], frame(nullptr, false)[0]);
    // Log lines: only the broken picture's, once a frame.
    for (const LogLine& l : log.lines()) {
        EXPECT_NE(l.text.find("broken"), std::string::npos) << l.text;
    }
}

// A text read from the store draws as the one the font draws.
TEST_F(FrameFromStoreTest, TextsReadBackAreTheOnesDrawn) {
    const std::string font = (assets.path() / "Fonts" / "DejaVuSans.ttf").string();
    RasterStore store(dir(), log);
    // Each call makes a new text cache, so the second one can take its texts only from the store
    // or the font. The caller frees the returned surface.
    const auto draw = [&](bool save, std::size_t& read) {
        TextCache texts(sdl, font, log);
        texts.setStore(&store, save);
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        // Without clearing, the pixels of the first drawing would remain and could hide a text
        // missing from the second.
        SDL_RenderClear(sdl);
        int y = 0;
        for (const char* t : {"Drop it anywhere:", "Level 12\nwon"}) {
            const TextCache::Text* text = texts.get(t, 23, HAlign::Center);
            // ASSERT_NE needs a function that returns nothing and this lambda returns a surface,
            // so the check is followed by an if.
            EXPECT_NE(text, nullptr);
            if (text) {
                const SDL_Rect at{0, y, text->width, text->height};
                SDL_RenderCopy(sdl, text->texture, nullptr, &at);
                // The texts are stacked by their own heights, so a wrong size read back would also
                // move the next one.
                y += text->height;
            }
        }
        read = texts.readFromStore();
        // The next call draws over the same target, so this frame has to be copied.
        SDL_Surface* copy = SDL_DuplicateSurface(target);
        return copy;
    };
    std::size_t read = 0;
    SDL_Surface* drawn = draw(true, read);
    EXPECT_EQ(read, 0u);
    SDL_Surface* again = draw(false, read);
    // Both texts, the one with two lines included, came from the store.
    EXPECT_EQ(read, 2u);
    EXPECT_TRUE(samePixels(drawn, again));
    SDL_FreeSurface(drawn);
    SDL_FreeSurface(again);
    EXPECT_TRUE(log.lines().empty());
}

} // namespace
} // namespace glyph
