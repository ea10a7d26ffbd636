/*
 * Checks when objects and components wake, die and stop being found. Destroy only marks its
 * target, and the teardown comes at the end of World::Step, so the tests look at handles, lookups
 * and counts on both sides of a step. The later tests cover the hierarchy's order, activation and
 * change count, and scene loads, which also wait for the frame to end. Only one World may exist at
 * a time, so each test that needs one keeps it as a local that is gone before the next test
 * starts.
 */
#include <functional>
#include <optional>
#include <string>
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/tests/LogCapture.h"

using namespace engine;
using engine::tests::LogCapture;

namespace {

// Leaves two traces of its teardown: a count kept in the probe itself, which is lost with it, and
// words added to a string that the test owns and can still read afterwards.
class Probe : public Component {
public:
    int destroyed = 0;
    std::string* journal = nullptr;  // outlives the probe
    void OnDisable() override {
        if (journal) *journal += "OnDisable ";
    }
    void OnDestroy() override {
        ++destroyed;
        if (journal) *journal += "OnDestroy ";
    }
};

// A component that must be unique destroys its own object when another one already lives.
class Unique : public Component {
public:
    // Static, so it outlasts any one world; the test that uses it clears it before and after.
    static inline Handle<Unique> Instance;
    // Raised by CountsWakes below, not by this class.
    static inline int children = 0;
    void Awake() override {
        // A handle to a dead component reads as none, so a new Unique may take the place once the
        // earlier one is gone. A second live one only marks its object here and leaves Instance
        // pointing at the first.
        if (Instance) {
            Object().GetWorld().Destroy(&Object());
            return;
        }
        Instance = this;
    }
};

class CountsWakes : public Component {
public:
    void Awake() override { ++Unique::children; }
};

TEST(LifetimeTest, HandlesReadAsNoneOnceTheirObjectIsDestroyedAtTheFrameEnd) {
    World world;
    GameObject* parent = world.CreateObject("Parent");
    GameObject* child = world.CreateObject("Child", parent);
    Handle<GameObject> parentHandle = parent;
    Handle<Probe> childProbe = child->AddComponent<Probe>();

    world.Destroy(parent);
    EXPECT_TRUE(parentHandle) << "destruction waits for the end of the frame";
    EXPECT_EQ(world.Find("Parent"), nullptr) << "but a marked object is no longer found";
    // Only the parent was marked, yet the count drops from two objects to none.
    world.Step(0.02);
    EXPECT_FALSE(parentHandle);
    EXPECT_FALSE(childProbe) << "children go with their parent";
    EXPECT_EQ(parentHandle.Get(), nullptr);
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST(LifetimeTest, AHandleToADestroyedTargetNeverEqualsOneToANewTargetInItsPlace) {
    // An optional holds its value inside itself, so emplacing again after a reset builds the new
    // probe at the old address. Handles that compared addresses alone would find old and fresh
    // equal.
    std::optional<Probe> slot;
    slot.emplace();
    Handle<Probe> old = &*slot;
    Handle<Probe> same = &*slot;
    EXPECT_EQ(old, same);
    slot.reset();
    slot.emplace();  // the same storage, another component
    Handle<Probe> fresh = &*slot;
    EXPECT_FALSE(old);
    EXPECT_TRUE(fresh);
    EXPECT_FALSE(old == fresh);
    EXPECT_EQ(Handle<Probe>(), Handle<Probe>(nullptr));
    EXPECT_EQ(old, same) << "made from the same target, live or not";
}

TEST(LifetimeTest, DereferencingAHandleThatReadsAsNoneFailsClearly) {
    World world;
    Handle<Probe> probe = world.CreateObject("O")->AddComponent<Probe>();
    EXPECT_EQ((*probe).destroyed, 0);
    world.Destroy(probe.Get());
    world.Step(0.02);
    // Both kinds of empty handle must throw: one whose target has died and one that never had a
    // target.
    EXPECT_THROW(*probe, std::logic_error);
    EXPECT_THROW(*Handle<Probe>(), std::logic_error);
}

TEST(LifetimeTest, OnlyOneWorldRunsAtATime) {
    EXPECT_THROW(World::Current(), std::logic_error);
    {
        World first;
        // A constructor that throws leaves no object, so no destructor runs for the second world.
        // The refusal itself must therefore leave the current world as it was.
        EXPECT_THROW(World second, std::logic_error);
        ASSERT_TRUE(World::HasCurrent());
        EXPECT_EQ(&World::Current(), &first) << "the refused world neither takes over nor clears the first";
    }
    // Leaving the block destroyed the first world, which frees the place for the next one.
    EXPECT_FALSE(World::HasCurrent());
    World next;
    EXPECT_EQ(&World::Current(), &next);
}

TEST(LifetimeTest, DestroyingAComponentLeavesItsObject) {
    World world;
    GameObject* o = world.CreateObject("O");
    Handle<Probe> probe = o->AddComponent<Probe>();
    // Declared after the world and so destroyed before it: the probe has to be gone by the end of
    // the step, since a later callback would write to a dead string.
    std::string heard;
    probe->journal = &heard;
    world.Destroy(probe.Get());
    world.Step(0.02);
    EXPECT_EQ(heard, "OnDisable OnDestroy ");
    EXPECT_FALSE(probe);
    EXPECT_EQ(world.Find("O"), o);
    EXPECT_EQ(o->GetComponent<Probe>(), nullptr);
}

TEST(LifetimeTest, DestroyingSomeKeepsTheRestInCreationAndSiblingOrder) {
    World world;
    std::vector<GameObject*> roots;
    for (int i = 0; i < 6; ++i) roots.push_back(world.CreateObject("Root" + std::to_string(i)));
    std::vector<GameObject*> children;
    for (int i = 0; i < 6; ++i) children.push_back(world.CreateObject("Child" + std::to_string(i), roots[0]));
    // Marks numbers 1, 3 and 5 of the roots and of root 0's children. Of twelve objects six go,
    // and the gaps fall between survivors, so a removal that swapped in the last element would
    // show as a changed order.
    for (int i = 1; i < 6; i += 2) {
        world.Destroy(roots[i]);
        world.Destroy(children[i]);
    }
    world.Step(0.02);
    // The vectors still hold pointers to the destroyed objects; only the even entries may be used
    // from here on.
    EXPECT_EQ(world.RootObjects(), (std::vector<GameObject*>{roots[0], roots[2], roots[4]}));
    EXPECT_EQ(roots[0]->Children(), (std::vector<GameObject*>{children[0], children[2], children[4]}));
    EXPECT_EQ(world.ObjectCount(), 6u);
}

// Makes objects as it goes, so the world's lists grow while a teardown walks them.
class Spawner : public Component {
public:
    void OnDisable() override { Spawn(); }
    void OnDestroy() override { Spawn(); }

private:
    void Spawn() {
        // Each spawner runs this twice in its teardown, once from OnDisable and once from
        // OnDestroy, which makes 80 objects.
        for (int i = 0; i < 40; ++i) GetWorld().CreateObject("Debris")->AddComponent<Probe>();
    }
};

TEST(LifetimeTest, ObjectsMadeWhileOthersAreTornDownLive) {
    World world;
    GameObject* keeper = world.CreateObject("Keeper");
    // Here only the component is marked and Keeper stays; the next line marks a whole object, so
    // both kinds of teardown spawn.
    world.Destroy(keeper->AddComponent<Spawner>());
    world.Destroy(world.CreateObject("Doomed")->AddComponent<Spawner>()->Object().Root());
    world.Step(0.02);
    // Keeper, plus two spawners times two callbacks times 40 objects: 161.
    EXPECT_EQ(world.ObjectCount(), 1u + 4 * 40);
    EXPECT_EQ(world.Find("Keeper"), keeper);
    EXPECT_EQ(world.Find("Doomed"), nullptr);
    // A further whole frame shows that the new objects were not swept away with the old and that
    // their probes can be found.
    world.Step(0.02);
    EXPECT_EQ(world.FindObjectsOfType<Probe>().size(), 4u * 40);
}

TEST(LifetimeTest, ADuplicateOfAUniqueComponentRemovesItselfAndItsChildrenNeverWake) {
    World world;
    Unique::Instance = {};
    Unique::children = 0;
    world.CreateObject("First")->AddComponent<Unique>();
    Handle<Unique> first = Unique::Instance;

    // Built the way a template is: the whole tree first, then woken parent first.
    GameObject* second = world.CreateUnawoken("Second", nullptr);
    // Added without waking, so that Unique::Awake does not run until the child and its component
    // are in place.
    second->AddUnawoken(std::make_unique<Unique>());
    world.CreateUnawoken("Child", second)->AddUnawoken(std::make_unique<CountsWakes>());
    // Second's Unique wakes first, finds First's alive and marks its own object. The wake must
    // then stop before it reaches the child, or CountsWakes would raise the count.
    world.Wake(second);
    world.Step(0.02);

    EXPECT_EQ(Unique::Instance, first);
    // This lookup also sees inactive objects, so a null result means that Second is gone and not
    // merely switched off.
    EXPECT_EQ(world.FindIncludingInactive("Second"), nullptr);
    EXPECT_EQ(Unique::children, 0);
    Unique::Instance = {};
}

TEST(LifetimeTest, HierarchyKeepsSiblingOrderAndFindsByPathAndActivation) {
    World world;
    GameObject* root = world.CreateObject("Root");
    GameObject* a = world.CreateObject("A", root);
    GameObject* b = world.CreateObject("B", root);
    world.CreateObject("Leaf", b);
    // B was made after A; moving it to the front pushes A from index 0 to 1.
    b->SetAsFirstSibling();
    EXPECT_EQ(root->Children(), (std::vector<GameObject*>{b, a}));
    EXPECT_EQ(a->SiblingIndex(), 1);
    // The path starts below the object it is asked of, with a slash between levels, so Leaf is
    // found under B and not under A.
    EXPECT_EQ(root->FindChild("B/Leaf")->Name(), "Leaf");
    EXPECT_EQ(root->FindChild("A/Leaf"), nullptr);

    // Switching off the root leaves B's own switch on but makes B and Leaf inactive in the
    // hierarchy, which hides them from Find.
    root->SetActive(false);
    EXPECT_FALSE(b->ActiveInHierarchy());
    EXPECT_TRUE(b->ActiveSelf());
    EXPECT_EQ(world.Find("Leaf"), nullptr);
    EXPECT_NE(world.FindIncludingInactive("Leaf"), nullptr);
}

// Activation is read every frame from a flag kept on each object: moves, switches and new children
// below an inactive object must all keep it right.
TEST(LifetimeTest, ActivationInTheHierarchyFollowsEveryMoveAndSwitch) {
    World world;
    GameObject* off = world.CreateObject("Off");
    off->SetActive(false);
    GameObject* on = world.CreateObject("On");
    GameObject* mid = world.CreateObject("Mid", on);
    GameObject* leaf = world.CreateObject("Leaf", mid);
    GameObject* born = world.CreateObject("Born", off);
    EXPECT_FALSE(born->ActiveInHierarchy());
    EXPECT_TRUE(leaf->ActiveInHierarchy());

    // The move alone must switch off Leaf, two levels down, although neither Mid's nor Leaf's own
    // switch was touched.
    mid->SetParent(off);
    EXPECT_FALSE(leaf->ActiveInHierarchy());
    // Mid is already inactive through its parent, so this changes only its own switch. It matters
    // on the next line: Off comes back and takes Born with it, but Mid still holds Leaf down.
    mid->SetActive(false);
    off->SetActive(true);
    EXPECT_TRUE(born->ActiveInHierarchy());
    EXPECT_FALSE(leaf->ActiveInHierarchy());  // its own parent is still off
    mid->SetActive(true);
    EXPECT_TRUE(leaf->ActiveInHierarchy());
    off->SetActive(false);
    // The reverse of the first move: leaving the inactive parent for the top level makes Leaf
    // active again, while Born stays behind.
    mid->SetParent(nullptr);
    EXPECT_TRUE(leaf->ActiveInHierarchy());
    EXPECT_FALSE(born->ActiveInHierarchy());
}

// What a walk over the objects found may be kept while this count stands still: every change that
// could alter such a walk must move it, and a frame that changes nothing must not.
TEST(LifetimeTest, EveryChangeToTheHierarchyMovesItsCount) {
    World world;
    GameObject* root = world.CreateObject("Root");
    GameObject* a = world.CreateObject("A", root);
    GameObject* b = world.CreateObject("B", root);
    Probe* probe = a->AddComponent<Probe>();
    // Run in order, each change building on the state left by those before it: A must be off
    // before it can be switched on, and marking comes before DestroyMarked. Marking and destroying
    // each have to move the count. So does switching B below an inactive parent, although B's
    // activation in the hierarchy stays the same. After the list, the probe and B are gone.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"an object made", [&] { world.CreateObject("C", b); }},
        {"a component added", [&] { b->AddComponent<Probe>(); }},
        {"renamed", [&] { b->SetName("Bee"); }},
        {"switched off", [&] { a->SetActive(false); }},
        {"its parent switched off", [&] { root->SetActive(false); }},
        {"switched off below an inactive parent", [&] { b->SetActive(false); }},
        {"switched on below an inactive parent", [&] { b->SetActive(true); }},
        {"its parent switched on", [&] { root->SetActive(true); }},
        {"switched on", [&] { a->SetActive(true); }},
        {"moved among its siblings", [&] { b->SetAsFirstSibling(); }},
        {"moved to another parent", [&] { b->SetParent(a); }},
        {"made a root", [&] { b->SetParent(nullptr); }},
        {"a component disabled", [&] { probe->SetEnabled(false); }},
        {"a component enabled", [&] { probe->SetEnabled(true); }},
        {"a component marked", [&] { world.Destroy(probe); }},
        {"a component destroyed", [&] { world.DestroyMarked(); }},
        {"an object marked", [&] { world.Destroy(b); }},
        {"an object destroyed", [&] { world.DestroyMarked(); }},
    };
    for (const auto& [what, change] : changes) {
        const std::uint64_t before = world.HierarchyChanges();
        change();
        EXPECT_GT(world.HierarchyChanges(), before) << what;
    }
    const std::uint64_t still = world.HierarchyChanges();
    // A is already active by now, so this switch changes nothing; moving an object in space and
    // tagging it do not count as changes to the hierarchy either.
    a->SetActive(true);
    a->GetTransform().SetPosition({1, 2, 3});
    root->SetTag("Player");
    world.Step(0.1);
    world.Step(0.1);
    EXPECT_EQ(world.HierarchyChanges(), still);
}

TEST(LifetimeTest, ASceneLoadKeepsSurvivorsReplacesTheRestAndCallsBackOnce) {
    World world;
    // The builder fills the world for a scene name and returns false when it has no such scene.
    // Loading "Second" makes an object called "Second Thing", which the checks below look for.
    world.Scenes().SetBuilder([](const std::string& name, World& w) {
        if (name == "Missing") return false;
        w.CreateObject(name + " Thing");
        return true;
    });
    ASSERT_TRUE(world.Scenes().LoadNow("First"));
    GameObject* keeper = world.CreateObject("Keeper");
    world.CreateObject("KeeperChild", keeper);
    // Only Keeper is marked; KeeperChild must survive through its parent.
    world.MarkSurvivesSceneLoad(keeper);
    Handle<GameObject> firstThing = world.Find("First Thing");

    int calls = 0;
    std::string seenScene;
    bool thingExistedInCallback = false;
    auto token = world.Scenes().Loaded().Add([&](Scene s, LoadSceneMode) {
        ++calls;
        seenScene = s.name;
        // Finding the new scene's object here shows that the callback comes after the builder has
        // run.
        thingExistedInCallback = world.Find("Second Thing") != nullptr;
    });
    bool stillThereAfterRequest = false;
    // Asks for the load in the middle of a frame and looks at once whether the old scene's object
    // still lives.
    auto request = world.InputRead().Add([&] {
        SceneManager::LoadScene("Second");
        stillThereAfterRequest = static_cast<bool>(firstThing);
    });
    world.Step(0.02);
    // Left in place, this listener would ask for the same load again in the second step.
    world.InputRead().Remove(request);
    EXPECT_TRUE(stillThereAfterRequest) << "a load completes only after the current frame";
    // Removed before the second step, so the one call counted below must have come within the step
    // that asked for the load.
    world.Scenes().Loaded().Remove(token);
    world.Step(0.02);

    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seenScene, "Second");
    EXPECT_TRUE(thingExistedInCallback);
    EXPECT_FALSE(firstThing);
    EXPECT_NE(world.Find("Keeper"), nullptr);
    EXPECT_NE(world.Find("KeeperChild"), nullptr);
    EXPECT_EQ(world.Scenes().Active().name, "Second");
}

TEST(LifetimeTest, AMissingSceneIsLoggedAsAnErrorNamingIt) {
    World world;
    world.Scenes().SetBuilder([](const std::string&, World&) { return false; });
    LogCapture log;
    // LoadNow gives its failure back as a result, while Load's is looked for in the log after a
    // step. Each must be logged exactly once.
    EXPECT_FALSE(world.Scenes().LoadNow("Nowhere"));
    world.Scenes().Load("Elsewhere");
    world.Step(0.02);
    EXPECT_EQ(log.Count("Scene 'Nowhere' couldn't be loaded", LogLevel::Error), 1);
    EXPECT_EQ(log.Count("Scene 'Elsewhere' couldn't be loaded", LogLevel::Error), 1);
}

}  // namespace
