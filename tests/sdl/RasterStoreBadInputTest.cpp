// The raster cache's folder, its files and the stamps of what drew them are whatever a
// player's disk holds: a folder, a FIFO, a link out of the folder, a device, a huge file.
// None may crash or hang a start, be read without a bound, be written through, or cost a
// file outside the folder.
#include "RasterPattern.h"
#include "SdlTestSupport.h"

#include "platform/core/Log.h"
#include "platform/sdl/RasterStore.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>

namespace glyph {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// An unopenable file gives an empty string, the same as an empty file.
std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Every file under `dir` with its bytes (links as where they point), to see it untouched.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        const fs::path& p = e.path();
        out[p.string()] = e.is_symlink()        ? "-> " + fs::read_symlink(p).string()
                          : e.is_regular_file() ? bytesOf(p)
                                                : "(not a file)";
    }
    return out;
}

// A start that blocks on a FIFO would hang the test: past `patience` this opens the FIFOs
// from the other side, so the blocked open returns and the test fails on its time.
class FifoWatch {
public:
    explicit FifoWatch(std::vector<fs::path> fifos) : fifos_(std::move(fifos)) {
        ::signal(SIGPIPE, SIG_IGN); // a writer let through meets no reader
        // Started in the body, once the members the thread reads are initialised.
        thread_ = std::thread([this] {
            const auto start = Clock::now();
            while (!done_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                // This second is longer than the 900 ms the test allows, so a start that had to be
                // released here still fails on its time.
                if (Clock::now() - start < std::chrono::seconds(1)) {
                    continue;
                }
                for (const fs::path& f : fifos_) {
                    // The write end releases a blocked reader and the read end a blocked writer.
                    // With O_NONBLOCK the watch cannot get stuck itself: opening a FIFO for
                    // writing with no reader fails at once, and the failed open is skipped.
                    for (const int mode : {O_WRONLY, O_RDONLY}) {
                        const int fd = ::open(f.c_str(), mode | O_NONBLOCK);
                        if (fd >= 0) {
                            ::close(fd);
                        }
                    }
                }
            }
        });
    }
    // The thread sees the flag after its current sleep, so the join adds up to about 20 ms, which
    // counts towards the test's measured time.
    ~FifoWatch() {
        done_ = true;
        thread_.join();
    }

private:
    std::vector<fs::path> fifos_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// Which path the test occupies: the raster of "key", the stamp "pictures.drawer", or the store's
// folder itself.
enum class File { Raster, Stamp, Folder };
enum class Form {
    Directory,
    Fifo,
    LinkToFifo,
    LinkToDevZero,
    LinkToFileOutside,
    LinkToFolderOutside,
    RegularFile,
    Huge
};

struct Case {
    const char* name;
    File file;
    Form form;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class RasterStoreBadInputTest : public ::testing::TestWithParam<Case> {
protected:
    RasterStoreBadInputTest() { log.setSink({}); }
    // Two levels down, so that the test can create the parent and still leave this path free for a
    // FIFO, a link or a file.
    fs::path dir() const { return tmp.path() / "data" / "rasters"; }
    fs::path outside() const { return tmp.path() / "outside"; }

    test::TempDir tmp;
    Log log;
};

using test::pattern;
using test::samePixels;

TEST_P(RasterStoreBadInputTest, NeitherHangsNorReachesOutsideTheFolder) {
    const Case& c = GetParam();
    // Same size and format but another seed, so the two can be told apart by pixels alone: the
    // first pixel is 1 in mine and 2 in theirs.
    SDL_Surface* mine = pattern(12, 5, SDL_PIXELFORMAT_RGBA32, 1);
    SDL_Surface* theirs = pattern(12, 5, SDL_PIXELFORMAT_RGBA32, 2);
    // Outside the folder: a raster file of the key, another folder's rasters and stamp, a
    // FIFO. None of it may be read, written or removed.
    fs::create_directories(outside() / "folder");
    {
        RasterStore elsewhere((outside() / "folder").string(), log);
        ASSERT_TRUE(elsewhere.save("key", *theirs));
        // Copied from the file saved under the same key, so a link to it leads to a real raster
        // and not to junk that would be refused anyway. It is taken before the stamp call, so it
        // does not depend on what that call leaves in the folder.
        fs::copy_file(elsewhere.pathOf("key"), outside() / "victim");
        elsewhere.keepOnlyDrawnBy("pictures", "v0");
    }
    test::writeFile(outside() / "folder" / "0123456789abcdef.1-2.aside", "a save cut short");
    ASSERT_EQ(::mkfifo((outside() / "fifo").c_str(), 0644), 0);
    fs::create_directories(dir().parent_path());
    // For a raster or stamp case the folder must exist first. Only "other" is saved, so the path
    // of "key" is still free for what the switch puts there.
    if (c.file != File::Folder) {
        RasterStore before(dir().string(), log);
        ASSERT_TRUE(before.usable());
        ASSERT_TRUE(before.save("other", *mine));
    }
    const fs::path at = c.file == File::Folder ? dir()
                        : c.file == File::Stamp
                            ? dir() / "pictures.drawer"
                            : fs::path(RasterStore(dir().string(), log).pathOf("key"));
    switch (c.form) {
    case Form::Directory:
        fs::create_directories(at);
        break;
    case Form::Fifo:
        ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0);
        break;
    case Form::LinkToFifo:
        fs::create_symlink(outside() / "fifo", at);
        break;
    case Form::LinkToDevZero:
        // This device never reaches an end of file, so reading until the end would not return.
        fs::create_symlink("/dev/zero", at);
        break;
    case Form::LinkToFileOutside:
        fs::create_symlink(outside() / "victim", at);
        break;
    case Form::LinkToFolderOutside:
        fs::create_symlink(outside() / "folder", at);
        break;
    case Form::RegularFile:
        test::writeFile(at, "not what it should be");
        break;
    case Form::Huge: {
        const int fd = ::open(at.c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        // The shift is done in off_t because 3 << 30 does not fit a 32-bit int.
        ASSERT_EQ(::ftruncate(fd, off_t{3} << 30), 0); // 3 GiB, sparse
        ::close(fd);
        break;
    }
    }
    // Taken once everything outside is in place. The links made above lie in or at the store's
    // folder, so they are not part of it.
    const auto outsideBefore = snapshot(outside());
    // Drops what the setup logged, so that the folder cases count only the lines of the store
    // under test.
    log.clear();

    const auto start = Clock::now();
    {
        // Declared before the store, so it is destroyed after it and also covers the store's
        // destructor. It needs both paths: the FIFO may stand at the path itself or behind a link.
        FifoWatch watch({at, outside() / "fifo"});
        RasterStore store(dir().string(), log, RasterStore::kDefaultBudget,
                          [] { return 1ull << 40; });
        // Nothing was saved here under "key". Where a link leads to the outside raster of that
        // key, a non-null result would mean the link had been followed.
        EXPECT_EQ(store.load("key"), nullptr);
        store.keepOnlyDrawnBy("pictures", "v1");
        const bool saved = store.save("key", *mine);
        SDL_Surface* back = store.load("key");
        switch (c.file) {
        case File::Folder:
            EXPECT_FALSE(store.usable());
            EXPECT_FALSE(saved);
            // One line in all, although the load, stamp, save and second load all meet the
            // unusable folder.
            EXPECT_EQ(log.lines().size(), 1u);
            break;
        case File::Raster:
            // A directory in the raster's place stays, and the save reports failure instead of
            // removing it.
            if (c.form == Form::Directory) {
                EXPECT_FALSE(saved);
                EXPECT_TRUE(fs::is_directory(at));
            } else {
                // The save replaced whatever was there by a file of its own.
                EXPECT_TRUE(saved);
                // symlink_status() looks at the link itself; a plain status would accept a link
                // left pointing at the regular file outside.
                EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(at)));
                EXPECT_TRUE(back && samePixels(back, mine));
            }
            break;
        case File::Stamp:
            // A bad stamp does not cost the store its use: saving and loading work even where a
            // directory keeps the stamp from being written.
            EXPECT_TRUE(saved);
            EXPECT_TRUE(back && samePixels(back, mine));
            if (c.form == Form::Directory) {
                EXPECT_TRUE(fs::is_directory(at));
            } else {
                EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(at)));
                // The stamp holds exactly the version string, with no newline or header.
                EXPECT_EQ(bytesOf(at), "v1");
            }
            break;
        }
        if (back) {
            SDL_FreeSurface(back);
        }
    }
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(900))
        << "blocked, or read without a bound";
    // Compares names as well as bytes, so a file added, removed or rewritten outside shows up,
    // including the leftover ".aside" file.
    EXPECT_EQ(snapshot(outside()), outsideBefore) << "a file outside the folder changed";
    SDL_FreeSurface(mine);
    SDL_FreeSurface(theirs);
}

// RegularFile and LinkToFolderOutside are used only for the folder, where a plain directory would
// be the normal state and so is no case.
INSTANTIATE_TEST_SUITE_P(
    DataFolder, RasterStoreBadInputTest,
    ::testing::Values(Case{"RasterDirectory", File::Raster, Form::Directory},
                      Case{"RasterFifo", File::Raster, Form::Fifo},
                      Case{"RasterLinkToFifo", File::Raster, Form::LinkToFifo},
                      Case{"RasterLinkToDevZero", File::Raster, Form::LinkToDevZero},
                      Case{"RasterLinkToFileOutside", File::Raster, Form::LinkToFileOutside},
                      Case{"RasterHuge", File::Raster, Form::Huge},
                      Case{"StampDirectory", File::Stamp, Form::Directory},
                      Case{"StampFifo", File::Stamp, Form::Fifo},
                      Case{"StampLinkToFifo", File::Stamp, Form::LinkToFifo},
                      Case{"StampLinkToDevZero", File::Stamp, Form::LinkToDevZero},
                      Case{"StampLinkToFileOutside", File::Stamp, Form::LinkToFileOutside},
                      Case{"StampHuge", File::Stamp, Form::Huge},
                      Case{"FolderLinkToFolderOutside", File::Folder, Form::LinkToFolderOutside},
                      Case{"FolderFifo", File::Folder, Form::Fifo},
                      Case{"FolderLinkToDevZero", File::Folder, Form::LinkToDevZero},
                      Case{"FolderRegularFile", File::Folder, Form::RegularFile}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace glyph
