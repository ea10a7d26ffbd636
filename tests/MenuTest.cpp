/*
 * Drives the menu framework through tiny screen classes built on one counting base, then compares
 * the manager's stack, the recorded open and close events and the screens' Instance handles. SetUp
 * names the screens to the type registry, points the resource library at the test templates and
 * creates the manager, so that an open finds both a template and a container. Stack changes show
 * at once, while a destroyed object and its Instance last until the frame ends, which is why tests
 * call Step before expecting Instance to be empty. The counters are statics that outlive a test,
 * so SetUp puts them back to zero.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/data/ResourceLibrary.h"
#include "engine/Services.h"
#include "engine/data/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "menus/Menu.h"
#include "menus/MenuDirectory.h"
#include "menus/MenuManager.h"
#include "tests/GameFixture.h"

using velkaro::Menu;
using velkaro::MenuBase;
using velkaro::MenuDirectory;
using velkaro::MenuManager;

namespace {

// Small screens whose templates are in tests/data/menus: they count what the framework does to them.
template <class T>
class CountingMenu : public Menu<T> {
public:
    // Statics of a class template belong to one T, so AlphaUI's counts stay apart from BetaUI's.
    // They also outlast the screen object, which lets a test see a second Awake after the first
    // object was destroyed.
    inline static int awakes = 0;
    inline static int backPresses = 0;

    // Counting here tells a newly made screen from a reused one: a reopen that only shows or
    // reorders the object leaves the count as it was.
    void Awake() override {
        Menu<T>::Awake();
        ++awakes;
    }
    // The press is counted before the base version runs, because that one closes the screen.
    void OnBackPressed() override {
        ++backPresses;
        Menu<T>::OnBackPressed();
    }
    void OnPressClose() { Menu<T>::Close(); }

    // Gives the handler a name that a template's button can refer to; without it, pressing
    // OnPressClose by name would find nothing. The `template` keyword is needed because the type
    // of f depends on T.
    static void Describe(engine::Fields<T>& f) {
        f.template Inherit<MenuBase>();
        f.Method("OnPressClose", &T::OnPressClose);
    }
    static void Reset() { awakes = backPresses = 0; }
};

class AlphaUI : public CountingMenu<AlphaUI> {};
class BetaUI : public CountingMenu<BetaUI> {};
class GammaUI : public CountingMenu<GammaUI> {};
class KeptUI : public CountingMenu<KeptUI> {};    // kept hidden when closed
class DeafUI : public CountingMenu<DeafUI> {};    // ignores the back key
class GhostUI : public CountingMenu<GhostUI> {};  // has no template
class WrongUI : public CountingMenu<WrongUI> {};  // its template carries no WrongUI

class MenuTest : public GameFixture {
protected:
    void SetUp() override {
        auto& types = engine::TypeRegistry::Global();
        // AlphaUI goes through the directory so that it can also be opened and closed by its class
        // name. GhostUI and WrongUI are not registered at all; the tests that open them expect a
        // failure.
        MenuDirectory::Register<AlphaUI>();
        types.Register<BetaUI>("BetaUI");
        types.Register<GammaUI>("GammaUI");
        types.Register<KeptUI>("KeptUI");
        types.Register<DeafUI>("DeafUI");
        AlphaUI::Reset();
        BetaUI::Reset();
        GammaUI::Reset();
        KeptUI::Reset();
        DeafUI::Reset();
        // Screens are looked up here under UI/ and their class name, so the library has to be in
        // place before a test opens one.
        world.GetServices().resources =
            std::make_shared<engine::ResourceLibrary>(AssetsFolder().parent_path() / "tests" / "data" / "menus");
        manager = MakeObject("UI", [](engine::GameObject& o) { Add<MenuManager>(o); })->GetComponent<MenuManager>();
        // Gives the manager its first frame before the test body runs.
        Step();
    }

    // Lists class names bottom first, so the last name is the top menu. An empty entry appears as
    // "(none)" instead of being dereferenced.
    std::vector<std::string> Stack() const {
        std::vector<std::string> names;
        for (auto& item : manager->menuStack.Items()) names.push_back(item ? item->ClassName() : "(none)");
        return names;
    }

    MenuManager* manager = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(MenuTest, OpenedScreensStackUpUnderTheContainerNamedAfterTheirClass) {
    AlphaUI::Open();
    BetaUI::Open();
    GammaUI::Open();

    EXPECT_EQ(Stack(), (Names{"AlphaUI", "BetaUI", "GammaUI"}));
    ASSERT_TRUE(AlphaUI::Instance);
    // The object carries the bare class name, without the "(Clone)" ending that an instantiated
    // template has.
    EXPECT_EQ(AlphaUI::Instance->Object().Name(), "AlphaUI");
    EXPECT_EQ(AlphaUI::Instance->Object().Parent(), &manager->Object());
    EXPECT_EQ(GammaUI::Instance->Object().SiblingIndex(), 2);
    // Menus beneath stay active behind the top one.
    EXPECT_TRUE(AlphaUI::IsOpen() && BetaUI::IsOpen() && GammaUI::IsOpen());
    EXPECT_EQ(MenuEvents(), (Names{"open AlphaUI", "open BetaUI", "open GammaUI"}));
}

// Shows the two stages of a close: the stack entry and the event are settled inside Close, while
// the object waits for the end of the frame.
TEST_F(MenuTest, ClosingFromTheMiddleRemovesItAndKeepsTheTop) {
    AlphaUI::Open();
    BetaUI::Open();
    GammaUI::Open();
    BetaUI::Close();

    EXPECT_EQ(Stack(), (Names{"AlphaUI", "GammaUI"}));
    EXPECT_EQ(manager->menuStack.Peek(), GammaUI::Instance.Get());
    EXPECT_EQ(MenuEvents().back(), "close BetaUI");
    // The object goes at the end of the frame, and Instance with it.
    EXPECT_TRUE(BetaUI::Instance);
    Step();
    EXPECT_FALSE(BetaUI::Instance);
    EXPECT_FALSE(BetaUI::IsOpen());
    EXPECT_TRUE(GammaUI::IsOpen());
}

TEST_F(MenuTest, ClosingTheTopReactivatesTheMenuBeneath) {
    AlphaUI::Open();
    BetaUI::Open();
    // Opening BetaUI leaves AlphaUI active, so it is switched off by hand to give the close
    // something to reactivate.
    AlphaUI::Instance->Object().SetActive(false);

    BetaUI::Close();

    EXPECT_TRUE(AlphaUI::IsOpen());
    EXPECT_EQ(Stack(), (Names{"AlphaUI"}));
}

// Sibling order and stack order part ways here. AlphaUI moves from sibling index 0 to 1, yet the
// stack still has BetaUI on top. The unchanged object count, the single Awake and the two events
// show that nothing was created or opened a second time.
TEST_F(MenuTest, ReopeningAnOpenScreenOnlyBringsItToTheFront) {
    AlphaUI::Open();
    BetaUI::Open();
    int opened = 0;
    AlphaUI::Instance->OnOpen.Add([&] { ++opened; });
    std::size_t objects = world.ObjectCount();

    AlphaUI::Open();

    EXPECT_EQ(AlphaUI::Instance->Object().SiblingIndex(), 1);
    EXPECT_EQ(Stack(), (Names{"AlphaUI", "BetaUI"}));
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(world.ObjectCount(), objects);
    EXPECT_EQ(AlphaUI::awakes, 1);
    EXPECT_EQ(MenuEvents().size(), 2u);
}

TEST_F(MenuTest, AScreenDestroyedOnCloseIsMadeAfreshOnTheNextOpen) {
    AlphaUI::Open();
    int opened = 0;
    AlphaUI::Instance->OnOpen.Add([&] { ++opened; });
    AlphaUI::Close();
    // Lets the closed object go first, so that the next open has to make a new one.
    Step();

    AlphaUI::Open();

    EXPECT_EQ(AlphaUI::awakes, 2);
    EXPECT_EQ(opened, 0);  // the handler went with the old object
    EXPECT_EQ(MenuEvents(), (Names{"open AlphaUI", "close AlphaUI", "open AlphaUI"}));
}

TEST_F(MenuTest, ClosingAScreenThatIsNotOpenDoesNothing) {
    AlphaUI::Open();
    // Drops AlphaUI's own open event, so that an empty list afterwards means the close recorded
    // nothing.
    ClearRecords();

    BetaUI::Close();

    EXPECT_EQ(Stack(), (Names{"AlphaUI"}));
    EXPECT_TRUE(MenuEvents().empty());
}

TEST_F(MenuTest, CloseRaisesOnCloseBeforeTheScreenGoes) {
    AlphaUI::Open();
    bool wasOnStack = false;
    // The handler looks at the stack while Close is still running: a count of 1 means the screen
    // is still on it, and the count is 0 once Close returns.
    AlphaUI::Instance->OnClose.Add([&] { wasOnStack = manager->menuStack.Count() == 1; });

    AlphaUI::Close();

    EXPECT_TRUE(wasOnStack);
    EXPECT_EQ(manager->menuStack.Count(), 0);
}

TEST_F(MenuTest, AMissingTemplateFailsTheOpenNamingTheScreen) {
    AlphaUI::Open();
    // Taken after AlphaUI is open, so an equal count later shows that the failed open left no
    // half-made object behind.
    std::size_t objects = world.ObjectCount();

    GhostUI::Open();

    EXPECT_TRUE(Logged("Could not open the screen GhostUI: there is no template at UI/GhostUI."));
    EXPECT_FALSE(GhostUI::Instance);
    EXPECT_EQ(Stack(), (Names{"AlphaUI"}));
    EXPECT_EQ(world.ObjectCount(), objects);
    EXPECT_EQ(MenuEvents(), (Names{"open AlphaUI"}));
}

// How code that does not see a screen class (the modes) opens and closes it.
TEST_F(MenuTest, AScreenOpensAndClosesByItsClassName) {
    // Opening by name follows the same path as the typed call: AlphaUI starts at sibling index 0,
    // BetaUI takes 1, and the second open moves AlphaUI to 1 without a new stack entry.
    MenuDirectory::Open("AlphaUI");
    BetaUI::Open();
    MenuDirectory::Open("AlphaUI");
    EXPECT_EQ(Stack(), (Names{"AlphaUI", "BetaUI"})) << "the second open only brings it to the front";
    EXPECT_EQ(AlphaUI::Instance->Object().SiblingIndex(), 1);

    MenuDirectory::Close("AlphaUI");
    EXPECT_EQ(Stack(), (Names{"BetaUI"}));

    // An unknown name is logged for both operations and the stack stays as it was; no exception is
    // raised.
    MenuDirectory::Open("NoSuchUI");
    MenuDirectory::Close("NoSuchUI");
    EXPECT_TRUE(Logged("Could not open the screen NoSuchUI: there is no screen class of that name."));
    EXPECT_TRUE(Logged("Could not close the screen NoSuchUI: there is no screen class of that name."));
    EXPECT_EQ(Stack(), (Names{"BetaUI"}));
}

TEST_F(MenuTest, ATemplateWithoutTheScreenFailsTheOpenAndLeavesNothing) {
    WrongUI::Open();
    // Any clone made before the missing component was noticed is gone once this frame ends. The
    // search below includes inactive objects, so a merely hidden leftover would be found too.
    Step();

    EXPECT_TRUE(Logged("Could not open the screen WrongUI: the template at UI/WrongUI carries no WrongUI."));
    EXPECT_EQ(manager->menuStack.Count(), 0);
    EXPECT_EQ(world.FindIncludingInactive("WrongUI(Clone)"), nullptr);
}

TEST_F(MenuTest, AKeptScreenHidesOnCloseAndReopensOffTheStack) {
    KeptUI::Open();
    // The raw pointer stays valid across the close because this object is hidden, not destroyed;
    // comparing it with Instance proves that.
    KeptUI* kept = KeptUI::Instance.Get();
    KeptUI::Close();
    Step();

    EXPECT_EQ(KeptUI::Instance.Get(), kept);
    EXPECT_FALSE(KeptUI::IsOpen());
    EXPECT_EQ(manager->menuStack.Count(), 0);

    int opened = 0;
    // Added after the first open, so it counts only the reopen. It survives because the object
    // does, unlike the handler on a screen that is destroyed when closed.
    kept->OnOpen.Add([&] { ++opened; });
    KeptUI::Open();

    EXPECT_TRUE(KeptUI::IsOpen());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(KeptUI::awakes, 1);
    // The first open put the screen on the stack and the close took it off; showing it again does
    // not put it back.
    EXPECT_EQ(manager->menuStack.Count(), 0);
    EXPECT_EQ(MenuEvents(), (Names{"open KeptUI", "close KeptUI", "open KeptUI"}));

    // Off the stack, the back key does not reach it.
    StepWithKey(engine::KeyCode::Escape);
    EXPECT_EQ(KeptUI::backPresses, 0);
    EXPECT_TRUE(KeptUI::IsOpen());
}

TEST_F(MenuTest, TheBackKeyClosesTheTopScreenThroughOnBackPressed) {
    AlphaUI::Open();
    BetaUI::Open();

    StepWithKey(engine::KeyCode::Escape);

    EXPECT_EQ(BetaUI::backPresses, 1);
    EXPECT_EQ(AlphaUI::backPresses, 0);  // one press reaches one menu
    EXPECT_EQ(Stack(), (Names{"AlphaUI"}));
    EXPECT_EQ(MenuEvents().back(), "close BetaUI");
}

// DeafUI is on top but ignores the key, so the press goes down to AlphaUI, which closes from
// beneath it and leaves DeafUI open.
TEST_F(MenuTest, TheBackKeyPassesMenusThatIgnoreItBy) {
    AlphaUI::Open();
    DeafUI::Open();

    StepWithKey(engine::KeyCode::Escape);
    EXPECT_EQ(DeafUI::backPresses, 0);
    EXPECT_EQ(AlphaUI::backPresses, 1);
    EXPECT_EQ(Stack(), (Names{"DeafUI"}));

    // With every menu ignoring it, and with none open, nothing happens.
    StepWithKey(engine::KeyCode::Escape);
    EXPECT_EQ(DeafUI::backPresses, 0);
    EXPECT_TRUE(DeafUI::IsOpen());
    // With the flag cleared before the close, the last press finds no taker because the stack is
    // empty, not because a menu ignores the key.
    DeafUI::Instance->SetIgnoreBackButton(false);
    DeafUI::Close();
    StepWithKey(engine::KeyCode::Escape);
    EXPECT_EQ(DeafUI::backPresses, 0);
}

TEST_F(MenuTest, StackOperationsKeepBottomFirstOrder) {
    AlphaUI::Open();
    BetaUI::Open();
    auto& stack = manager->menuStack;
    MenuBase* alpha = AlphaUI::Instance.Get();
    MenuBase* beta = BetaUI::Instance.Get();

    // Inserts without looking for an existing entry, so beta is on the stack twice for a moment.
    stack.PlaceAtBottom(beta);
    EXPECT_EQ(Stack(), (Names{"BetaUI", "AlphaUI", "BetaUI"}));
    stack.Remove(beta);  // the first one from the bottom
    EXPECT_EQ(Stack(), (Names{"AlphaUI", "BetaUI"}));
    EXPECT_EQ(stack.Return(0), alpha);
    EXPECT_EQ(stack.Pop(), beta);
    EXPECT_EQ(stack.Pop(), alpha);
    // On an empty stack both Pop and the search for a menu that takes the back key give null.
    EXPECT_EQ(stack.Pop(), nullptr);
    EXPECT_EQ(stack.GetFirstMenuWithBackEnabled(), nullptr);
    stack.Remove(alpha);  // absent: nothing
    EXPECT_EQ(stack.Count(), 0);
}

// Menus close from the top down and their close events are recorded, but OnClose handlers are not
// run, in contrast to a single Close. KeptUI is again only hidden, so its Instance remains after
// the frame in which AlphaUI goes.
TEST_F(MenuTest, CloseAllClosesTopFirstWithoutOnClose) {
    AlphaUI::Open();
    KeptUI::Open();
    BetaUI::Open();
    int closed = 0;
    AlphaUI::Instance->OnClose.Add([&] { ++closed; });

    manager->CloseAll();

    EXPECT_EQ(manager->menuStack.Count(), 0);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(MenuEvents(), (Names{"open AlphaUI", "open KeptUI", "open BetaUI", "close BetaUI", "close KeptUI",
                                   "close AlphaUI"}));
    Step();
    EXPECT_FALSE(AlphaUI::Instance);
    EXPECT_TRUE(KeptUI::Instance);
}

TEST_F(MenuTest, AButtonOfAScreenIsPressedByItsHandlerName) {
    AlphaUI::Open();
    Step();

    // OnPlay_Pressed is not a handler that AlphaUI describes, so Press gives false and the screen
    // stays open for the real press.
    EXPECT_FALSE(Press("AlphaUI", "OnPlay_Pressed"));
    EXPECT_TRUE(Press("AlphaUI", "OnPressClose"));
    EXPECT_EQ(manager->menuStack.Count(), 0);
}

TEST_F(MenuTest, WithoutAManagerOpenDoesNothingAndCloseOnlyRaisesOnClose) {
    auto* elsewhere = MakeObject("Elsewhere");
    // Puts AlphaUI outside the manager's own object; as its child it would be destroyed along with
    // it, and there would be no open screen left to close.
    manager->container = elsewhere;
    AlphaUI::Open();
    world.Destroy(&manager->Object());
    Step();
    // From here on the fixture's `manager` pointer is dangling and must not be used.
    ASSERT_FALSE(MenuManager::Instance);

    BetaUI::Open();
    EXPECT_FALSE(BetaUI::Instance);

    int closed = 0;
    AlphaUI::Instance->OnClose.Add([&] { ++closed; });
    AlphaUI::Close();
    EXPECT_EQ(closed, 1);
    // OnClose ran, but with no manager to take the screen down it stays open.
    EXPECT_TRUE(AlphaUI::IsOpen());
}

TEST_F(MenuTest, ASecondManagerGoingAwayLeavesTheFirstInPlace) {
    auto* second = MakeObject("SecondUI", [](engine::GameObject& o) { Add<MenuManager>(o); });
    // A new manager takes over Instance from the one before it. The third does the same, so when
    // the second goes it is no longer the current one, and its removal must not clear the handle.
    EXPECT_EQ(MenuManager::Instance.Get(), second->GetComponent<MenuManager>());
    auto* third = MakeObject("ThirdUI", [](engine::GameObject& o) { Add<MenuManager>(o); });

    world.Destroy(second);
    Step();

    EXPECT_EQ(MenuManager::Instance.Get(), third->GetComponent<MenuManager>());
}

// Destroying the object goes round Close, yet the stack entry is removed and a close event
// recorded. The back key at the end then reaches AlphaUI, which shows that no stale top entry
// blocks it.
TEST_F(MenuTest, AMenuDestroyedWithoutClosingLeavesTheStack) {
    AlphaUI::Open();
    BetaUI::Open();

    world.Destroy(&BetaUI::Instance->Object());
    Step();

    EXPECT_EQ(Stack(), (Names{"AlphaUI"}));
    EXPECT_EQ(MenuEvents().back(), "close BetaUI");
    StepWithKey(engine::KeyCode::Escape);
    EXPECT_EQ(AlphaUI::backPresses, 1);
}

TEST_F(MenuTest, TheManagerRemovesTheWearableLayersOwnControlObjectOnItsFirstFrame) {
    auto* control = MakeObject("WearableControl");
    // The fixture's manager had its first frame in SetUp, so another one is needed to see a first
    // frame with the control object present.
    MakeObject("Later", [](engine::GameObject& o) { Add<MenuManager>(o); });
    engine::Handle<engine::GameObject> handle(control);

    Step();

    EXPECT_FALSE(handle);
}

}  // namespace
