/*
 * Pins down when a component's hooks run and in what order, by letting small components write
 * their hook names into one shared list that is compared with an expected sequence or counted.
 * Tests build nodes, run frames and call Take, which hands over the list and empties it, so the
 * next comparison covers only what came after. Besides plain frames, the cases cover nodes built
 * from templates or inside a build scope, hooks that throw, and hooks that change the scene while
 * it is being walked.
 */
#include "tests/support/TestScene.h"

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Shared by the recorders of all tests here, so a test clears it first: an earlier one may have
// left entries after its last Take.
std::vector<std::string> calls;

class Recorder : public Component {
    ENGINE_COMPONENT(Recorder)
    explicit Recorder(std::string name) : id(std::move(name)) {}
    std::string id;
    std::function<void()> onUpdate;

    void Record(const char* hook) { calls.push_back(id + "." + hook); }
    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void FixedUpdate() override { Record("FixedUpdate"); }
    void Update() override {
        Record("Update");
        // The function is taken out of the member before it is called, so it runs in one Update
        // only, and it stays alive for the call even if it sets onUpdate itself.
        if (onUpdate) std::exchange(onUpdate, nullptr)();
    }
    void LateUpdate() override { Record("LateUpdate"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }
};

struct Needy : Component {
    ENGINE_COMPONENT(Needy)
    bool sawPartner = false;
    // True only when the partner is already on the node at wake-up. The template adds Needy before
    // Recorder, so waking at once would find nothing.
    void Awake() override { sawPartner = GetComponent<Recorder>() != nullptr; }
};

// Looks, while waking, at a node made after it.
struct Peeker : Component {
    ENGINE_COMPONENT(Peeker)
    bool sawLaterNodeActive = false;
    void Awake() override {
        engine::Node* later = scene().Find("Other");
        sawLaterNodeActive = later && later->activeInHierarchy();
    }
};

struct Thrower : Component {
    ENGINE_COMPONENT(Thrower)
    void Update() override { throw std::runtime_error("boom"); }
};

std::vector<std::string> Take() {
    return std::exchange(calls, {});
}

using List = std::vector<std::string>;

} // namespace

class Lifecycle : public TestScene {};

// The whole hook order of the engine, in one recording: creation, deferred creation on an inactive
// node, Start before the first physics step, changes made from inside Update, deferred destroy.
TEST_F(Lifecycle, RecordsTheEngineOrder) {
    calls.clear();
    frameTime = Time::fixedDeltaTime(); // one physics step per frame

    engine::Node* a = Node("A");
    auto* ra = a->AddComponent<Recorder>("a");
    engine::Node* b = Node("B");
    b->SetActive(false);
    b->AddComponent<Recorder>("b");
    engine::Node* d = Node("D");
    auto* rd = d->AddComponent<Recorder>("d");
    // b has no entry: its node was inactive when the component was added.
    EXPECT_EQ(Take(), (List{"a.Awake", "a.OnEnable", "d.Awake", "d.OnEnable"}));

    Frames(1);
    EXPECT_EQ(Take(), (List{"a.Start", "d.Start", "a.FixedUpdate", "d.FixedUpdate", "a.Update", "d.Update",
                            "a.LateUpdate", "d.LateUpdate"}));

    b->SetActive(true); // first activation: the creation hook runs now
    EXPECT_EQ(Take(), (List{"b.Awake", "b.OnEnable"}));

    Ref<engine::Node> dRef = d;
    Ref<Recorder> rdRef = rd;
    ra->onUpdate = [&] {
        // d has had its FixedUpdate but loses its Update and LateUpdate; its OnDisable and
        // OnDestroy wait until the frame's LateUpdate calls are over. e wakes at once, yet starts
        // and updates from the next frame on. b is disabled on the spot, before its own Update
        // comes round.
        scene().Destroy(d);
        a->AddComponent<Recorder>("e");
        b->SetActive(false);
    };
    Frames(1);
    EXPECT_EQ(Take(),
              (List{"b.Start", "a.FixedUpdate", "b.FixedUpdate", "d.FixedUpdate", "a.Update", "e.Awake",
                    "e.OnEnable", "b.OnDisable", "a.LateUpdate", "d.OnDisable", "d.OnDestroy"}));
    EXPECT_FALSE(dRef);
    EXPECT_FALSE(rdRef);
    EXPECT_EQ(scene().Find("D"), nullptr);

    Frames(1);
    EXPECT_EQ(Take(), (List{"e.Start", "a.FixedUpdate", "e.FixedUpdate", "a.Update", "e.Update",
                            "a.LateUpdate", "e.LateUpdate"}));

    // Disabling a component alone flips only its own enable hooks.
    ra->setEnabled(false);
    ra->setEnabled(true);
    EXPECT_EQ(Take(), (List{"a.OnDisable", "a.OnEnable"}));
}

TEST_F(Lifecycle, TemplateCopiesWakeOnlyWhenComplete) {
    calls.clear();
    Template recipe("Car", [](engine::Node& root) {
        root.AddComponent<Needy>();
        root.AddComponent<Recorder>("r");
        root.scene().CreateNode("wheel", &root)->AddComponent<Recorder>("w");
    });
    engine::Node* copy = scene().Instantiate(recipe);
    EXPECT_EQ(copy->name(), "Car");
    EXPECT_TRUE(copy->GetComponent<Needy>()->sawPartner);
    EXPECT_EQ(Take(), (List{"r.Awake", "r.OnEnable", "w.Awake", "w.OnEnable"}));

    Template hidden("Hidden", [](engine::Node& root) {
        root.AddComponent<Recorder>("h");
        root.SetActive(false);
    });
    engine::Node* h = scene().Instantiate(hidden);
    // The builder adds the recorder while the root is still active and deactivates the root
    // afterwards. Nothing is recorded even so, since waking waits for the finished copy, which is
    // then inactive.
    EXPECT_TRUE(Take().empty());
    h->SetActive(true);
    EXPECT_EQ(Take(), (List{"h.Awake", "h.OnEnable"}));
}

TEST_F(Lifecycle, BuildScopeWakesTheWholeSceneInHierarchyOrder) {
    calls.clear();
    Peeker* peeker = nullptr;
    {
        // Waking happens when the scope object is destroyed, so the inner braces decide the
        // moment: the list must be empty inside them and filled after.
        Scene::BuildScope scope(scene());
        engine::Node* root = Node("Root");
        root->AddComponent<Recorder>("root");
        peeker = root->AddComponent<Peeker>();
        Node("Child", root)->AddComponent<Recorder>("child");
        Node("Other")->AddComponent<Recorder>("other");
        EXPECT_TRUE(calls.empty());
    }
    // Peeker sits on Root, which wakes before Other, yet it must find Other already active: nodes
    // count as active before the first Awake of the build runs.
    EXPECT_TRUE(peeker->sawLaterNodeActive);
    EXPECT_EQ(Take(), (List{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable", "other.Awake",
                            "other.OnEnable"}));
}

TEST_F(Lifecycle, HookExceptionsAreLoggedAndPlayGoesOn) {
    calls.clear();
    scene().rethrowExceptions = false;
    Node("Bad")->AddComponent<Thrower>();
    Node("Good")->AddComponent<Recorder>("good");
    Take();
    LogCapture log;
    Frames(2);
    // One exception per frame: a component that throws is not switched off, and the good node's
    // Update still runs in both frames.
    EXPECT_EQ(scene().exceptionCount(), 2);
    EXPECT_TRUE(log.Contains("Thrower.Update"));
    EXPECT_TRUE(log.Contains("\"Bad\""));
    EXPECT_TRUE(log.Contains("boom"));
    const List got = Take();
    EXPECT_EQ(std::count(got.begin(), got.end(), "good.Update"), 2);

    scene().rethrowExceptions = true;
    EXPECT_THROW(Frames(1), std::runtime_error);
}

// Hooks that add and destroy many nodes while the scene walks: nobody runs twice or is skipped.
TEST_F(Lifecycle, IterationSurvivesHooksChangingTheScene) {
    calls.clear();
    std::vector<engine::Node*> victims;
    auto* first = Node("first")->AddComponent<Recorder>("first");
    for (int i = 0; i < 5; ++i) victims.push_back(Node("v" + std::to_string(i)));
    for (auto* v : victims) v->AddComponent<Recorder>("v");
    auto* last = Node("last")->AddComponent<Recorder>("last");
    (void)last;
    Frames(1);
    Take();
    first->onUpdate = [&] {
        for (int i = 0; i < 50; ++i) Node("new")->AddComponent<Recorder>("n");
        scene().Destroy(victims[1]);
        victims[3]->SetParent(victims[0]);
        victims[4]->SetActive(false);
    };
    Frames(1);
    List got = Take();
    // Captures got by reference, so once got is assigned again below, the same lambda counts the
    // new frame.
    auto count = [&](const std::string& s) { return std::count(got.begin(), got.end(), s); };
    EXPECT_EQ(count("first.Update"), 1);
    EXPECT_EQ(count("last.Update"), 1);
    EXPECT_EQ(count("v.Update"), 3); // v0, v2 and the reparented v3; v1 dying, v4 inactive
    EXPECT_EQ(count("n.Awake"), 50);
    // The fifty new nodes wake inside the hook but wait for the next frame to start and update, so
    // adding nodes does not prolong the walk in progress.
    EXPECT_EQ(count("n.Update"), 0);
    Frames(1);
    got = Take();
    EXPECT_EQ(count("n.Start"), 50);
    EXPECT_EQ(count("n.Update"), 50);
}
