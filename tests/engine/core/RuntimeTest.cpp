/*
 * Runs whole frames and compares the order in which posted calls, hooks, components and routines
 * are reached. Work is registered between frames or from inside a running phase, and the tests
 * check whether it takes effect in the current frame or the next. Teardown of the runtime is
 * covered too, since components still call back into it then.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"

using namespace Engine;

TEST(Runtime, FramePhasesRunInOrder) {
    std::vector<std::string> log;  // outlives the runtime, whose teardown still notifies
    Runtime rt;
    struct Probe : Component {
        std::vector<std::string>* log;
        explicit Probe(std::vector<std::string>* l) : log(l) {}
        void Update() override { log->push_back("component update"); }
        void LateUpdate() override { log->push_back("component late"); }
        void OnDestroy() override { log->push_back("destroy"); }
    };
    Node* n = Node::Create("n");
    n->AddComponent<Probe>(&log);
    rt.AddHook(FramePhase::Render, [&] { log.push_back("render"); });
    rt.AddHook(FramePhase::LateUpdate, [&] { log.push_back("late hook"); });
    rt.AddHook(FramePhase::Update, [&] { log.push_back("update hook"); });
    rt.AddHook(FramePhase::FixedStep, [&] { log.push_back("fixed"); });
    rt.AddHook(FramePhase::Input, [&] {
        log.push_back("input");
        // Queued during input of the first frame, the zero delay fires in the second, after the
        // update hooks. The one queued in the second frame would need a third.
        Delay(nullptr, 0, [&] { log.push_back("routine"); });
    });
    rt.Post([&] { log.push_back("posted"); });
    // The node lives until the end of the first frame, so its component still gets both updates,
    // and "destroy" follows "render".
    n->Destroy();
    rt.Frame(1.0 / 60);
    rt.Frame(1.0 / 60);
    const std::vector<std::string> expected = {
        "posted", "input", "fixed", "component update", "update hook", "component late", "late hook", "render",
        "destroy", "input", "fixed", "update hook", "routine", "late hook", "render"};
    EXPECT_EQ(log, expected);
}

TEST(Runtime, PostFromAnotherThreadRunsOnTheNextFrame) {
    Runtime rt;
    std::vector<int> got;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) rt.Post([&got, i] { got.push_back(i); });
    });
    // Joining before the frame puts the complete batch in the queue, so one frame must deliver all
    // 100 in posting order.
    worker.join();
    EXPECT_TRUE(got.empty());
    rt.Frame(1.0 / 60);
    ASSERT_EQ(got.size(), 100u);
    EXPECT_EQ(got.front(), 0);
    EXPECT_EQ(got.back(), 99);
}

TEST(Runtime, HooksMayAddAndRemoveHooks) {
    Runtime rt;
    int a = 0, b = 0;
    int idA = 0;
    idA = rt.AddHook(FramePhase::Update, [&] {
        ++a;
        // The id is captured by reference because AddHook returns it only after the lambda has
        // been made.
        rt.RemoveHook(idA);  // removes itself while running
        rt.AddHook(FramePhase::Update, [&] { ++b; });
    });
    rt.RunFrames(3);
    EXPECT_EQ(a, 1);
    // Added in frame 1, the second hook runs in frames 2 and 3.
    EXPECT_EQ(b, 2) << "a hook added during a pass runs from the next frame";
}

TEST(Runtime, ComponentsMayRemoveTheirHooksWhileTheRuntimeIsTornDown) {
    struct Hooked : Component {
        int id = 0;
        void Awake() override { id = Runtime::Current()->AddHook(FramePhase::Update, [] {}); }
        // Needs the current runtime to be reachable, and its hook list intact, while the scene is
        // being torn down.
        void OnDestroy() override { Runtime::Current()->RemoveHook(id); }
    };
    {
        Runtime rt;
        Node::Create("hooked")->AddComponent<Hooked>();
        rt.Frame(1.0 / 60);
    }  // the scene's teardown calls OnDestroy while the hooks still exist
    SUCCEED();
}
