// Work handed to the main thread: posted from other threads, run by the frame loop at the
// start of the next frame, in order, and dropped once the world is gone.
#include "platform/core/MainThreadDispatcher.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

using glyph::MainThreadDispatcher;
using glyph::World;

TEST(Dispatcher, ActionsPostedFromOtherThreadsRunAtTheNextFrameOnTheMainThread) {
    World world;
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<int> ran; // touched on the main thread only
    std::vector<std::thread::id> ranOn;
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&world, &ran, &ranOn, w] {
            for (int i = 0; i < 50; ++i) {
                world.dispatcher().post([&ran, &ranOn, w, i] {
                    ran.push_back(w * 100 + i);
                    ranOn.push_back(std::this_thread::get_id());
                });
            }
        });
    }
    for (auto& t : workers) {
        t.join();
    }
    EXPECT_TRUE(ran.empty()); // nothing runs between frames
    world.frame(1.0 / 60);
    ASSERT_EQ(ran.size(), 200u);
    for (const auto id : ranOn) {
        EXPECT_EQ(id, mainThread);
    }
    // Each thread's actions keep their order.
    for (int w = 0; w < 4; ++w) {
        int last = -1;
        for (int v : ran) {
            if (v / 100 == w) {
                EXPECT_GT(v, last);
                last = v;
            }
        }
    }
}

TEST(Dispatcher, WhatAnActionPostsWaitsForTheFrameAfter) {
    World world;
    int frames = 0;
    int chainStep = 0;
    std::function<void()> step = [&] {
        ++chainStep;
        if (chainStep < 3) {
            world.dispatcher().post(step);
        }
    };
    world.dispatcher().post(step);
    for (; frames < 5; ++frames) {
        world.frame(1.0 / 60);
        if (frames < 3) {
            EXPECT_EQ(chainStep, frames + 1);
        }
    }
    EXPECT_EQ(chainStep, 3);
}

TEST(Dispatcher, PostsAfterTheWorldIsGoneAreDropped) {
    std::shared_ptr<MainThreadDispatcher> kept;
    auto counter = std::make_shared<int>(0);
    {
        World world;
        kept = world.sharedDispatcher();
        kept->post([counter] { ++*counter; }); // never run: the world goes first
    }
    EXPECT_TRUE(kept->closed());
    kept->post([counter] { ++*counter; });
    kept->runPending();
    EXPECT_EQ(*counter, 0);
    EXPECT_EQ(counter.use_count(), 1); // nothing left holding the dropped actions
}

} // namespace
