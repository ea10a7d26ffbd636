#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "runner/GameHost.h"
#include "players/GameProbe.h"
#include "engine/scene/Component.h"
#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/Services.h"
#include "engine/scene/World.h"
#include "engine/headless/HeadlessPlatform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRect.h"

using velkaro::GameHost;
using velkaro::HeadlessOptions;

namespace {

// Throws from its per-frame step once asked to.
class Trouble : public engine::Component {
public:
    void Update() override {
        if (armed) throw std::runtime_error("the sword broke");
    }
    bool armed = false;
};

// A game of one scene, "Start": a Quit button in the screen's top half, and trouble waiting.
class OneScreenProbe : public velkaro::GameProbe {
public:
    void Boot(engine::World& world, const HeadlessOptions& options) override {
        // Returning false refuses a scene name. The last test uses this: asked for "Elsewhere",
        // the host's Start returns 2 and reports the name.
        world.Scenes().SetBuilder([this](const std::string& name, engine::World& w) {
            if (name != "Start") return false;
            engine::GameObject* screen = w.CreateObject("Screen");
            screen->AddComponent<engine::Canvas>();
            engine::GameObject* quit = w.CreateObject("Quit", screen);
            // The button's area ends halfway down the screen, so that the press at {540, 400}
            // lands on it.
            quit->AddComponent<engine::LayoutRect>()->anchorMax = {1, 0.5f};
            quit->AddComponent<engine::Image>();
            quit->AddComponent<engine::Button>()->OnClick().Add([] {
                // Logged before quitting, so the echoed line in the error stream shows that the
                // click handler ran.
                engine::Log::Error("quitting");
                engine::Device::Quit();
            });
            trouble = w.CreateObject("Trouble")->AddComponent<Trouble>();
            return true;
        });
        world.Scenes().LoadNow(options.startScene);
    }
    bool MenuOpen(std::string_view) override { return false; }
    engine::Button* FindButton(std::string_view, std::string_view) override { return nullptr; }
    std::string ModeName() override { return "None"; }
    bool EnemyLive() override { return false; }

    // Null until the builder has made the scene, so a test may use it only after a successful
    // Start.
    Trouble* trouble = nullptr;
};

struct Hosted {
    explicit Hosted(std::string startScene = "Start") {
        options.startScene = std::move(startScene);
        auto owned = std::make_unique<engine::HeadlessPlatform>();
        // The pointer is taken before ownership moves to the host, so that a test can still send
        // presses to the platform.
        platform = owned.get();
        velkaro::GameBackends backends;
        backends.platform = std::move(owned);
        host = std::make_unique<GameHost>(options, probe, std::move(backends), errors);
    }

    HeadlessOptions options;
    OneScreenProbe probe;
    std::ostringstream errors;
    engine::HeadlessPlatform* platform = nullptr;
    // Declared last and so destroyed first, while the options, probe and error stream it was built
    // with still exist.
    std::unique_ptr<GameHost> host;
};

TEST(GameHostTest, ARunOnTheBackendsGivenEndsWhenTheGameQuits) {
    Hosted h;
    h.host->EchoLogErrors();
    ASSERT_EQ(h.host->Start(), 0) << h.errors.str();
    EXPECT_EQ(h.host->World().GetServices().platform.get(), h.platform);
    int frames = 0;
    int status = h.host->Run([] { return 0.1; }, [&]() -> std::optional<int> {
        // A press in the screen's top half, as a window's click reaches the platform.
        if (++frames == 3) h.platform->PointerDown(0, {540, 400});
        // Ends the run with a telltale 7 if the quit does not arrive; an empty result lets the run
        // go on.
        if (frames > 10) return 7;
        return std::nullopt;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(frames, 4) << "the frame after the press";
    EXPECT_EQ(h.errors.str(), "velkaro: quitting\n");
}

TEST(GameHostTest, TheRunEndsWithTheStatusItIsGivenOrOneWhenAFrameThrows) {
    {
        Hosted h;
        ASSERT_EQ(h.host->Start(), 0);
        int frames = 0;
        EXPECT_EQ(h.host->Run([] { return 0.1; }, [&]() -> std::optional<int> {
            if (++frames == 5) return 7;
            return std::nullopt;
        }),
                  7);
        // The fifth call gives the status and four frames have been counted, so the callback is
        // asked before its frame is stepped.
        EXPECT_EQ(h.host->World().FrameCount(), 4u);
    }
    {
        Hosted h;
        ASSERT_EQ(h.host->Start(), 0);
        h.probe.trouble->armed = true;
        // No second callback is given, so it is the exception that ends this run, with status 1
        // and its text in the message.
        EXPECT_EQ(h.host->Run([] { return 0.1; }), 1);
        EXPECT_EQ(h.errors.str(), "velkaro: the run stopped on an unexpected error: the sword broke\n");
    }
    {
        Hosted h("Elsewhere");
        EXPECT_EQ(h.host->Start(), 2);
        EXPECT_EQ(h.errors.str(), "--start-scene: no scene named 'Elsewhere'\n");
    }
}

}  // namespace
