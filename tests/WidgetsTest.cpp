/*
 * Exercises the small screen widgets one by one: high-score and version labels, bouncing text,
 * button states, the aspect-ratio picture and the unlock keys. Tests build objects in the
 * fixture's world, change what a widget reads, such as a stored preference, the resolution or a
 * key press, and then look at the text, colour, picture or flag that comes out. The moment of
 * reading matters: the labels refresh on being enabled, the button handler and the picture
 * switcher decide on their first frame, and the unlock keys act in the frame they go down.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/Prefs.h"
#include "engine/data/ResourceLibrary.h"
#include "engine/Services.h"
#include "engine/scene/Time.h"
#include "engine/data/TypeRegistry.h"
#include "engine/headless/HeadlessPlatform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/MenuManager.h"
#include "screens/ARHelpers.h"
#include "screens/AspectRatioImageSwitcher.h"
#include "screens/BouncingText.h"
#include "screens/ButtonStateHandler.h"
#include "combat/LevelScoreSource.h"
#include "screens/PlayerHiScoreLabel.h"
#include "screens/UnlockedTester.h"
#include "screens/VersionLabel.h"
#include "screens/WinnerUI.h"
#include "tests/GameFixture.h"

namespace velkaro {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Prefs;
using engine::Text;

// Stands in for the spawner: the level score of the round under way.
class FakeLevelScore : public engine::Component, public LevelScoreSource {
public:
    std::int32_t score = 0;
    std::int32_t LevelScore() const override { return score; }
};

// Counts how often the store is written to disk.
class CountingStore : public engine::MemoryStore {
public:
    // Counts the flush and does not call the base store, as only the number of writes is looked
    // at.
    void Flush() override { ++flushes; }
    int flushes = 0;
};

class WidgetsTest : public GameFixture {
protected:
    // The label writes to the Text on its own object, so both are added together. usePrefix is set
    // while the object is still being made, before enabling fills in the text, so callers can read
    // it without a step.
    PlayerHiScoreLabel* MakeHiScoreLabel(bool usePrefix) {
        PlayerHiScoreLabel* label = nullptr;
        MakeObject("HiScore", [&](GameObject& o) {
            Add<Text>(o);
            label = &Add<PlayerHiScoreLabel>(o);
            label->usePrefix = usePrefix;
        });
        return label;
    }
    std::string TextOf(engine::Component* c) { return c->Object().GetComponent<Text>()->text; }
};

// --- high-score label ----------------------------------------------------------------------------

TEST_F(WidgetsTest, HiScoreLabelShowsTheStoredScoreWithOrWithoutItsPrefix) {
    Prefs::SetInt(GameConstants::PPKEY_HISCORE, 250);
    EXPECT_EQ(TextOf(MakeHiScoreLabel(true)), "High Score: 250");
    EXPECT_EQ(TextOf(MakeHiScoreLabel(false)), "250");
}

TEST_F(WidgetsTest, HiScoreLabelFallsBackToTheLevelScoreThenToZero) {
    // The stages build on each other in one world: this one must come before any spawner or stored
    // score exists.
    EXPECT_EQ(TextOf(MakeHiScoreLabel(false)), "0") << "no spawner, nothing stored";

    MakeObject("Spawner", [](GameObject& o) { Add<FakeLevelScore>(o).score = 30; });
    EXPECT_EQ(TextOf(MakeHiScoreLabel(false)), "30") << "nothing stored during a level";

    // A stored score wins over the level's, even a stored 0.
    Prefs::SetInt(GameConstants::PPKEY_HISCORE, 0);
    // The spawner still reports 30, so it is the presence of the key that decides, not a value
    // above zero.
    EXPECT_EQ(TextOf(MakeHiScoreLabel(false)), "0");
}

TEST_F(WidgetsTest, HiScoreLabelRefreshesEachTimeItIsEnabled) {
    Prefs::SetInt(GameConstants::PPKEY_HISCORE, 40);
    PlayerHiScoreLabel* label = MakeHiScoreLabel(true);
    label->Object().SetActive(false);
    Prefs::SetInt(GameConstants::PPKEY_HISCORE, 90);
    // The 90 was stored while the label was inactive, so the old text has to stand until it is
    // enabled.
    EXPECT_EQ(TextOf(label), "High Score: 40");
    label->Object().SetActive(true);
    EXPECT_EQ(TextOf(label), "High Score: 90");
}

// --- version label -------------------------------------------------------------------------------

TEST_F(WidgetsTest, VersionLabelShowsTheVersionWheneverEnabled) {
    GameObject* o = MakeObject("Version", [](GameObject& g) {
        Add<Text>(g);
        Add<VersionLabel>(g);
    });
    Text* text = o->GetComponent<Text>();
    EXPECT_EQ(text->text, "V 3.1 (20)");

    // Overwritten so that the last check can pass only if enabling writes the version again.
    text->text = "scribbled";
    o->SetActive(false);
    o->SetActive(true);
    EXPECT_EQ(text->text, "V 3.1 (20)");
}

// --- bouncing text -------------------------------------------------------------------------------

TEST_F(WidgetsTest, BouncingTextFollowsASineAboutItsRestingHeight) {
    const double dt = world.FixedDeltaTime();  // one physics step a frame
    GameObject* parent = MakeObject("Panel");
    parent->GetTransform().SetPosition({0, 10, 0});
    GameObject* o = MakeObject(
        "Title",
        [](GameObject& g) {
            auto& bounce = Add<BouncingText>(g);
            bounce.floatStrength = 2;
            bounce.speed = 3;
        },
        parent);
    // Placed after creation but before the first frame, so the resting height has to be taken no
    // earlier than that frame: 10 from the parent plus 5 of its own.
    o->GetTransform().SetLocalPosition({4, 5, -1});  // 15 high in the scene

    float lowest = 100, highest = -100;
    // With speed 3 the sine first peaks at about 0.52 s and bottoms at about 1.57 s, so the run
    // has to last beyond that for both 17 and 13 to be reached.
    for (int frame = 0; frame < 200; ++frame) {
        world.Step(dt);
        engine::Vector3 p = o->GetTransform().Position();
        const float t = engine::Time::GameTime();
        ASSERT_NEAR(p.y, 15 + std::sin(t * 3) * 2, 1e-4) << "frame " << frame;
        ASSERT_FLOAT_EQ(p.x, 4);
        ASSERT_FLOAT_EQ(p.z, -1);
        lowest = std::min(lowest, p.y);
        highest = std::max(highest, p.y);
    }
    EXPECT_NEAR(lowest, 13, 0.01);
    EXPECT_NEAR(highest, 17, 0.01);
    EXPECT_FLOAT_EQ(o->GetComponent<BouncingText>()->originalY, 15);
}

TEST_F(WidgetsTest, BouncingTextAtItsDefaultSpeedStaysAtRest) {
    GameObject* o = MakeObject("Title", [](GameObject& g) { Add<BouncingText>(g); });
    o->GetTransform().SetPosition({1, 2, 3});
    RunFor(1.0);
    EXPECT_EQ(o->GetTransform().Position(), (engine::Vector3{1, 2, 3}));
}

// --- button state --------------------------------------------------------------------------------

class ButtonStateTest : public WidgetsTest {
protected:
    static constexpr Color kOn{1, 1, 0, 1};
    static constexpr Color kOff{0.2f, 0.2f, 0.2f, 1};

    // Makes the toggle objects and the label first, since the handler refers to them, and sets up
    // the handler in full before its first frame.
    void MakeButton(bool interactable) {
        lockA = MakeObject("LockA");
        lockB = MakeObject("LockB");
        label = MakeObject("Label", [](GameObject& g) { Add<Text>(g); })->GetComponent<Text>();
        MakeObject("RoninButton", [&](GameObject& g) {
            Add<engine::Button>(g).interactable = interactable;
            handler = &Add<ButtonStateHandler>(g);
            handler->buttonData.textLabel = label;
            handler->buttonData.enabledColor = kOn;
            handler->buttonData.disabledColor = kOff;
            handler->toggleObjs = {lockA, lockB};
        });
        Step();  // the handler reads the button on its first frame
    }

    GameObject* lockA = nullptr;
    GameObject* lockB = nullptr;
    Text* label = nullptr;
    ButtonStateHandler* handler = nullptr;
};

TEST_F(ButtonStateTest, UnusableButtonShowsDisabledColourAndItsToggleObjects) {
    MakeButton(false);
    EXPECT_EQ(label->color, kOff);
    EXPECT_TRUE(lockA->ActiveSelf());
    EXPECT_TRUE(lockB->ActiveSelf());
}

TEST_F(ButtonStateTest, UsableButtonShowsEnabledColourAndHidesToggleObjects) {
    MakeButton(true);
    EXPECT_EQ(label->color, kOn);
    EXPECT_FALSE(lockA->ActiveSelf());
    EXPECT_FALSE(lockB->ActiveSelf());
}

TEST_F(ButtonStateTest, ShowAsActiveSwitchesBothWaysAndSkipsDestroyedToggleObjects) {
    MakeButton(true);
    // The step after this lets the destruction take effect while toggleObjs still lists the
    // object. lockA is a raw pointer and is not read again.
    world.Destroy(lockA);
    Step();
    handler->ShowAsActive(false);
    EXPECT_EQ(label->color, kOff);
    EXPECT_TRUE(lockB->ActiveSelf());
    handler->ShowAsActive(true);
    EXPECT_EQ(label->color, kOn);
    EXPECT_FALSE(lockB->ActiveSelf());
}

TEST_F(WidgetsTest, ButtonDataReadsFromDataAndNamesWhatIsWrong) {
    const engine::TypeInfo* type = engine::TypeRegistry::Global().Find("ButtonStateHandler");
    ASSERT_NE(type, nullptr);
    const engine::FieldInfo* field = type->FindField("buttonData");
    ASSERT_NE(field, nullptr);

    GameObject* labelObject = MakeObject("Label", [](GameObject& g) { Add<Text>(g); });
    // Stands for a scene of one object: Label is the one path that exists, and both lookups turn
    // down any other.
    engine::FieldContext context;
    context.pathExists = [](std::string_view path) { return path == "Label"; };
    context.resolve = [&](std::string_view path) { return path == "Label" ? labelObject : nullptr; };

    // check returns an empty string for data it accepts, and apply then fills in the handler. The
    // ref names an object, from which the field takes the Text component. disabledColor is left
    // out to see its default survive.
    auto good = nlohmann::json::parse(R"({"textLabel": {"ref": "Label"}, "enabledColor": [0, 1, 0, 1]})");
    EXPECT_EQ(field->check(good, context), "");
    ButtonStateHandler handler;
    field->apply(handler, good, context);
    EXPECT_EQ(handler.buttonData.textLabel.Get(), labelObject->GetComponent<Text>());
    EXPECT_EQ(handler.buttonData.enabledColor, (Color{0, 1, 0, 1}));
    EXPECT_EQ(handler.buttonData.disabledColor, ButtonData{}.disabledColor) << "absent fields keep their defaults";

    struct Bad {
        const char* json;
        const char* mentions;
    };
    // Each entry breaks one rule: an array in place of an object, a colour of two numbers, a path
    // that does not exist, a misspelt field name. Only a fragment of the message is matched, so
    // the wording around it may change.
    for (const Bad& bad : std::vector<Bad>{
             {R"([1, 2])", "expected {"},
             {R"({"disabledColor": [1, 0]})", "disabledColor: expected [r, g, b, a]"},
             {R"({"textLabel": {"ref": "Nowhere"}})", "textLabel: no object at path \"Nowhere\""},
             {R"({"enabledColour": [1, 1, 1, 1]})", "unknown field \"enabledColour\""},
         }) {
        std::string error = field->check(nlohmann::json::parse(bad.json), context);
        EXPECT_NE(error.find(bad.mentions), std::string::npos) << bad.json << " gave: " << error;
    }
}

// --- aspect-ratio picture ------------------------------------------------------------------------

TEST(ARHelpersTest, AlmostEqualsIsInclusiveAtTenToTheMinusPrecision) {
    // The tolerance is 10 to the minus precision: 0.01 for 2, so a gap of 0.01 passes and 0.0101
    // fails; 1 for 0, so a gap of 0.5 passes; 0.1 for 1, so the same gap fails.
    EXPECT_TRUE(ARHelpers::AlmostEquals(0.5f, 0.5f, 2));
    EXPECT_TRUE(ARHelpers::AlmostEquals(0.75f, 0.74f, 2));
    EXPECT_TRUE(ARHelpers::AlmostEquals(0.74f, 0.75f, 2));
    EXPECT_FALSE(ARHelpers::AlmostEquals(0.75f, 0.7399f, 2));
    EXPECT_TRUE(ARHelpers::AlmostEquals(3.0f, 3.5f, 0));
    EXPECT_FALSE(ARHelpers::AlmostEquals(3.0f, 3.5f, 1));
}

using AspectRatio = AspectRatioImageSwitcher::AspectRatio;

struct RatioCase {
    int width, height;
    AspectRatio before;  // what the editor set
    AspectRatio expected;
};

// Each case runs as a test of its own with a new fixture, so the switcher's once-only choice
// starts afresh.
class AspectRatioTest : public WidgetsTest, public ::testing::WithParamInterface<RatioCase> {};

TEST_P(AspectRatioTest, PicksThePictureForTheDisplayShape) {
    const RatioCase& c = GetParam();
    Platform().SetResolution({c.width, c.height});
    AspectRatioImageSwitcher* switcher = nullptr;
    MakeObject("Background", [&](GameObject& g) {
        Add<engine::Image>(g);
        switcher = &Add<AspectRatioImageSwitcher>(g);
        // Where a match is expected this starts at another value, so the result shows a real
        // change; where none is, it starts at the value that has to survive.
        switcher->aspectRatio = c.before;
        switcher->standardSprite = "Standard";
        switcher->xSprite = "Tall";
        switcher->tabletSprite = "Tablet";
    });
    Step();

    EXPECT_EQ(switcher->aspectRatio, c.expected);
    EXPECT_FLOAT_EQ(switcher->aspectRatioDec, static_cast<float>(c.width) / static_cast<float>(c.height));
    // Indexed by the enum's value, so the order must follow AspectRatio: Standard, iPhoneX, iPad.
    const char* pictures[] = {"Standard", "Tall", "Tablet"};
    EXPECT_EQ(switcher->Object().GetComponent<engine::Image>()->sprite, pictures[static_cast<int>(c.expected)]);

    // Decided once: a later change of resolution is not followed.
    Platform().SetResolution({1536, 2048});
    Step();
    // 1536 by 2048 is 0.75, which would have picked iPad on a second look.
    EXPECT_EQ(switcher->aspectRatio, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Displays, AspectRatioTest,
    ::testing::Values(
        // Phones and tablets, portrait and landscape.
        RatioCase{1080, 1920, AspectRatio::iPad, AspectRatio::Standard},
        RatioCase{1440, 2560, AspectRatio::iPad, AspectRatio::Standard},
        RatioCase{1920, 1080, AspectRatio::iPad, AspectRatio::Standard},
        RatioCase{1125, 2436, AspectRatio::Standard, AspectRatio::iPhoneX},
        RatioCase{2100, 1000, AspectRatio::Standard, AspectRatio::iPhoneX},
        RatioCase{1536, 2048, AspectRatio::Standard, AspectRatio::iPad},
        RatioCase{2048, 1536, AspectRatio::Standard, AspectRatio::iPad},
        // No match keeps what the editor set.
        RatioCase{720, 1520, AspectRatio::Standard, AspectRatio::Standard},
        RatioCase{720, 1520, AspectRatio::iPad, AspectRatio::iPad},
        RatioCase{2436, 1125, AspectRatio::iPad, AspectRatio::iPad},
        // Just inside and just outside the 0.01 tolerance.
        RatioCase{229, 400, AspectRatio::iPad, AspectRatio::Standard},    // 0.5725
        RatioCase{5726, 10000, AspectRatio::iPad, AspectRatio::iPad},     // 0.5726
        RatioCase{179, 100, AspectRatio::iPad, AspectRatio::Standard},    // 1.79
        RatioCase{1791, 1000, AspectRatio::iPad, AspectRatio::iPad},      // 1.791
        RatioCase{47, 100, AspectRatio::Standard, AspectRatio::iPhoneX},  // 0.47
        RatioCase{4701, 10000, AspectRatio::Standard, AspectRatio::Standard},
        RatioCase{74, 100, AspectRatio::Standard, AspectRatio::iPad},     // 0.74
        RatioCase{7399, 10000, AspectRatio::Standard, AspectRatio::Standard}));

// --- unlock tester -------------------------------------------------------------------------------

TEST_F(WidgetsTest, UnlockTesterKeysStoreTheUnlockAndWriteItToDisk) {
    auto store = std::make_unique<CountingStore>();
    // The raw pointer is taken before the move hands the store to the services; it stays good
    // while they keep that store.
    CountingStore* disk = store.get();
    world.GetServices().store = std::move(store);
    MakeObject("DevKeys", [](GameObject& g) { Add<UnlockedTester>(g); });
    const auto key = GameConstants::PPKEY_RONIN_MODE_UNLOCKED;

    Step(3);
    EXPECT_FALSE(Prefs::HasKey(key)) << "no key, no write";
    EXPECT_EQ(disk->flushes, 0);

    StepWithKey(engine::KeyCode::Equals);
    // The default of -1 tells a missing key from a stored 0, which the Minus key writes below.
    EXPECT_EQ(Prefs::GetInt(key, -1), 1);
    EXPECT_EQ(disk->flushes, 1);

    StepWithKey(engine::KeyCode::Minus);
    EXPECT_EQ(Prefs::GetInt(key, -1), 0);
    EXPECT_EQ(disk->flushes, 2);

    Step();
    EXPECT_EQ(disk->flushes, 2) << "a key acts in the frame it goes down only";
}

TEST_F(WidgetsTest, UnlockTesterKeepsTheGameManagersFlagInStepWithTheStore) {
    MakeObject("GameManager", [](GameObject& g) { Add<GameManager>(g); });
    MakeObject("DevKeys", [](GameObject& g) { Add<UnlockedTester>(g); });
    ASSERT_TRUE(GameManager::Instance);
    // The flag has to start false, or the Equals check would prove nothing; the Minus check then
    // shows it following the store back down.
    ASSERT_FALSE(GameManager::Instance->isRoninModeUnlocked);

    StepWithKey(engine::KeyCode::Equals);
    EXPECT_TRUE(GameManager::Instance->isRoninModeUnlocked);
    StepWithKey(engine::KeyCode::Minus);
    EXPECT_FALSE(GameManager::Instance->isRoninModeUnlocked);
}

TEST_F(WidgetsTest, UnlockTesterCKeyOpensTheWinnerScreen) {
    // A winner template of the test's own, so the check does not hang on the game's being made yet.
    world.GetServices().resources =
        std::make_shared<engine::ResourceLibrary>(AssetsFolder().parent_path() / "tests" / "data" / "widgets");
    MakeObject("Menus", [](GameObject& g) { Add<MenuManager>(g); });
    MakeObject("DevKeys", [](GameObject& g) { Add<UnlockedTester>(g); });
    // Runs a frame with no key down first, so the screen is known to be closed before C is
    // pressed.
    Step();
    EXPECT_FALSE(WinnerUI::IsOpen());

    StepWithKey(engine::KeyCode::C);
    EXPECT_TRUE(WinnerUI::IsOpen());
    // Comparing the whole list shows that one menu opened, once, and that no other menu event came
    // with it.
    EXPECT_EQ(MenuEvents(), std::vector<std::string>{"open WinnerUI"});
}

}  // namespace
}  // namespace velkaro
