/*
 * Tests the object pools: which object a request receives, what state it is in and where it is
 * placed. Start builds and wakes an LPoolManager with the given pools, after which the tests reach
 * them by name through its static functions. Release hands out an object that is switched off, or
 * copies the template when there is none. A user gives an object back by switching it off, so
 * SetActive(false) is what makes it available to a later Release.
 */
#include "foundation/LPoolManager.h"
#include "platform/ui/Canvas.h"
#include "tests/foundation/FoundationScene.h"

#include <algorithm>
#include <vector>

using engine::Quaternion;
using engine::Vector3;

namespace {

// A coin as content would make one: a body with a child, placed off its parent's origin.
engine::Template CoinTemplate(std::string name = "Coin") {
    return engine::Template(std::move(name), [](engine::Node& root) {
        // The offset lets a test tell a placement restored from the template apart from one merely
        // set to zero.
        root.setLocalPosition({0, 1, 0});
        root.scene().CreateNode("Shine", &root);
    });
}

class PoolTests : public FoundationScene {
protected:
    // A pool manager, placed and turned so world and local placement differ, with these pools.
    LPoolManager* Start(std::vector<Pool> pools) {
        LPoolManager* manager = nullptr;
        BuildRegistry([&](engine::Node& registry) {
            engine::Node* node = Node("Pools", &registry);
            node->setPosition({10, 0, 0});
            node->setEulerAngles({0, 90, 0});
            manager = node->AddComponent<LPoolManager>();
            // The pools must be assigned before the build scope closes, because the manager sets
            // them up when it wakes.
            manager->pools = std::move(pools);
        });
        return manager;
    }
    // The size is the number of copies made at the start, not a limit. With 0 the first request
    // makes the first copy.
    static Pool Sized(int size, std::string name = "Coin") {
        return Pool(CoinTemplate(std::move(name)), size);
    }
};

bool Near(Vector3 a, Vector3 b) {
    return a == b;
}

} // namespace

TEST_F(PoolTests, APoolHandsOutSwitchedOffObjectsBeforeMakingCopies) {
    LPoolManager* manager = Start({Sized(2)});
    Pool& pool = LPoolManager::GetPool("Coin");
    engine::Node* container = pool.parent.get();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->name(), "PoolCoin");
    EXPECT_EQ(container->parent(), &manager->node());
    ASSERT_EQ(pool.runTimeSize(), 2);
    // The starting copies are noted before any request, so the test can check below that they are
    // handed out first and in queue order.
    engine::Node* starting[] = {pool.queue[0].get(), pool.queue[1].get()};
    for (const engine::Node* copy : starting) {
        EXPECT_FALSE(copy->activeSelf());
        EXPECT_EQ(copy->name(), "Coin");
        EXPECT_EQ(copy->parent(), container);
        EXPECT_TRUE(Near(copy->localPosition(), {0, 1, 0}));
        EXPECT_EQ(copy->childCount(), 1);
    }

    // Kept in use, five requests take the two starting copies, then make three more.
    std::vector<engine::Node*> handedOut;
    for (int i = 0; i < 5; ++i) {
        engine::Node* coin = LPoolManager::Release("Coin");
        EXPECT_TRUE(coin->activeSelf());
        // None of the earlier objects has been switched off, so receiving one of them again would
        // mean two users share it.
        EXPECT_EQ(std::count(handedOut.begin(), handedOut.end(), coin), 0);
        handedOut.push_back(coin);
    }
    EXPECT_EQ(handedOut[0], starting[0]);
    EXPECT_EQ(handedOut[1], starting[1]);
    EXPECT_EQ(pool.runTimeSize(), 5);

    // One switched off after its caller moved, renamed and shrank it comes back as a fresh copy.
    engine::Node* spent = handedOut[3];
    spent->SetParent(Node("Hud"));
    spent->setName("Spent");
    spent->setTag("Rubbish");
    spent->setLayer(5);
    spent->setLocalScale({0.1f, 0.1f, 0.1f});
    spent->SetActive(false);
    engine::Node* again = LPoolManager::Release("Coin");
    EXPECT_EQ(again, spent);
    EXPECT_TRUE(again->activeSelf());
    EXPECT_EQ(again->parent(), container);
    EXPECT_EQ(again->name(), "Coin");
    // The template sets no tag, layer or scale, so the expected values are those of a plain new
    // node.
    EXPECT_EQ(again->tag(), "Untagged");
    EXPECT_EQ(again->layer(), 0);
    EXPECT_TRUE(Near(again->localPosition(), {0, 1, 0}));
    EXPECT_TRUE(Near(again->localScale(), {1, 1, 1}));
    EXPECT_EQ(pool.runTimeSize(), 5);
    // The size stays at 5 because an object was reused, while handedOut counts requests: 5 + 1 =
    // 6.
    EXPECT_EQ(pool.handedOut(), 6);
}

TEST_F(PoolTests, APoolOfNoneCopiesWhileItsObjectIsInUse) {
    Start({Sized(0)});
    Pool& pool = LPoolManager::GetPool("Coin");
    EXPECT_EQ(pool.runTimeSize(), 0);
    engine::Node* first = LPoolManager::Release("Coin", {1, 2, 3}, Quaternion::identity());
    EXPECT_EQ(pool.runTimeSize(), 1);
    engine::Node* second = LPoolManager::Release("Coin", {4, 5, 6}, Quaternion::Euler({0, 45, 0}));
    EXPECT_NE(second, first);
    EXPECT_EQ(pool.runTimeSize(), 2);
    EXPECT_TRUE(Near(first->position(), {1, 2, 3}));

    // Once the first object is off, the next request takes it instead of making a third copy, so
    // the size stays at 2.
    first->SetActive(false);
    EXPECT_EQ(LPoolManager::Release("Coin", {0, 0, 0}, Quaternion::identity()), first);
    EXPECT_EQ(pool.runTimeSize(), 2);
}

// Shine and Flight have no behaviour and serve as markers: the template adds Shine, and only a
// user adds Flight.
class Shine : public engine::Component {
    ENGINE_COMPONENT(Shine)
};
class Flight : public engine::Component {
    ENGINE_COMPONENT(Flight)
};

TEST_F(PoolTests, AnObjectHandedOutAgainHasOnlyWhatAFreshCopyHas) {
    Start({Pool(engine::Template("Coin",
                                 [](engine::Node& root) {
                                     root.AddComponent<Shine>();
                                     root.scene().CreateNode("Glint", &root)->AddComponent<Shine>();
                                 }),
                0)});
    engine::Node* first = LPoolManager::Release("Coin");
    // What its user gave it: a flight, a second shine, a flight on its child, a child of its own.
    first->AddComponent<Flight>();
    first->AddComponent<Shine>();
    // Taken before "Label" is added, while the template's own "Glint" is the only child.
    engine::Node* glint = first->GetChild(0);
    glint->AddComponent<Flight>();
    engine::Node* label = scene().CreateNode("Label", first);
    label->AddComponent<Flight>();
    first->SetActive(false);

    engine::Node* again = LPoolManager::Release("Coin");
    ASSERT_EQ(again, first);
    EXPECT_EQ(again->GetComponent<Flight>(), nullptr) << "the next user cannot find the last one's";
    EXPECT_EQ(glint->GetComponent<Flight>(), nullptr);
    // The lookups above must fail at once, but the full component lists are read only after a
    // frame, which leaves time for removals to finish.
    Frames(1);
    const auto types = [](const engine::Node& n) {
        std::vector<std::string_view> names;
        for (const auto& c : n.components()) names.push_back(c->typeName());
        return names;
    };
    // Exactly one Shine is left: the user's second one is gone and the template's own stays.
    EXPECT_EQ(types(*again), std::vector<std::string_view>{"Shine"});
    EXPECT_EQ(types(*glint), std::vector<std::string_view>{"Shine"});
    // A node the template does not make is the user's business, and is left as it is.
    EXPECT_EQ(types(*label), std::vector<std::string_view>{"Flight"});
}

TEST_F(PoolTests, DestroyedObjectsLeaveThePool) {
    Start({Sized(0)});
    engine::Node* first = LPoolManager::Release("Coin");
    engine::Node* kept = LPoolManager::Release("Coin");
    scene().Destroy(first);
    kept->SetActive(false);
    // Not yet gone, but on its way out: never handed out again.
    EXPECT_EQ(LPoolManager::Release("Coin"), kept);
    Frames(1);
    // The frame has completed the destruction of `first`, and `kept` is in use again after the
    // request above, so this one has to make a copy. That leaves two objects in the pool.
    engine::Node* next = LPoolManager::Release("Coin");
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->activeSelf());
    EXPECT_NE(next, kept);
    EXPECT_EQ(LPoolManager::GetPool("Coin").runTimeSize(), 2);
}

TEST_F(PoolTests, EachReleaseFormPlacesInWorldCoordinates) {
    Start({Sized(1)});
    // Move the container off the world's axes, so local and world placement differ.
    engine::Node* container = LPoolManager::GetPool("Coin").parent.get();
    container->setPosition({0, 0, 7});
    container->setEulerAngles({0, 90, 0});
    const Vector3 at{3, 4, 5};
    const Quaternion turned = Quaternion::Euler({10, 20, 30});
    const Vector3 scale{2, 2, 2};
    struct Case {
        const char* form;
        engine::Node* object;
        Vector3 position;
        Quaternion rotation;
        Vector3 localScale;
    };
    engine::Node* bare = LPoolManager::Release("Coin");
    const Vector3 recipePlace = bare->position(); // the recipe's local placement under the container
    // Every object stays switched on while the table is built, so each request gets a different
    // one. Given only a position, an object has the same rotation as `bare`.
    const Case cases[] = {
        {"key", bare, recipePlace, bare->rotation(), {1, 1, 1}},
        {"position", LPoolManager::Release("Coin", at), at, bare->rotation(), {1, 1, 1}},
        {"rotation", LPoolManager::Release("Coin", at, turned), at, turned, {1, 1, 1}},
        {"scale", LPoolManager::Release("Coin", at, turned, scale), at, turned, scale},
    };
    // The container stands at (0, 0, 7) and is turned about y. The local offset (0, 1, 0) lies
    // along that axis, so the turn leaves it alone and the sum is (0, 1, 7).
    EXPECT_TRUE(Near(recipePlace, {0, 1, 7}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        EXPECT_TRUE(c.object->activeInHierarchy());
        EXPECT_TRUE(Near(c.object->position(), c.position));
        // Forward and up together fix a rotation. Comparing them avoids a false mismatch between
        // two quaternions of opposite sign that describe the same turn.
        EXPECT_TRUE(Near(c.object->forward(), c.rotation * Vector3::forward()));
        EXPECT_TRUE(Near(c.object->up(), c.rotation * Vector3::up()));
        EXPECT_TRUE(Near(c.object->localScale(), c.localScale));
    }
}

TEST_F(PoolTests, DestroyAllReachesObjectsMovedElsewhere) {
    Start({Sized(1), Sized(1, "Part")});
    engine::Node* elsewhere = Node("Level");
    engine::Node* coin = LPoolManager::Release("Coin");
    coin->SetParent(elsewhere);
    engine::Node* part = LPoolManager::Release("Part");
    // Objects are switched off rather than destroyed, so the pool keeps its size, and the coin
    // stays under its new parent.
    LPoolManager::DestroyAll();
    EXPECT_FALSE(coin->activeSelf());
    EXPECT_FALSE(part->activeSelf());
    EXPECT_EQ(coin->parent(), elsewhere);
    EXPECT_EQ(LPoolManager::GetPool("Coin").runTimeSize(), 1);
}

TEST_F(PoolTests, FailuresNameThePool) {
    // Before any pool manager has woken: nothing is set up, nothing to do.
    LPoolManager::DestroyAll();
    engine::LogCapture log;
    // Both pools are named "Coin". The first one wins, so the size seen below is 1 and not 3.
    Start({Sized(1), Sized(3)});
    try {
        LPoolManager::Release("Coni");
        FAIL() << "no pool named Coni";
    } catch (const engine::MissingKey& e) {
        EXPECT_EQ(e.key(), "Coni");
    }
    // The second pool of one name is left out, and said so.
    EXPECT_EQ(LPoolManager::GetPool("Coin").runTimeSize(), 1);
    EXPECT_TRUE(log.Contains("Coin"));
}

TEST_F(PoolTests, UiPoolsLiveUnderTheFirstActiveWorldCanvas) {
    LPoolManager* manager = nullptr;
    engine::Node* world = nullptr;
    BuildRegistry([&](engine::Node& registry) {
        // The first two canvases must be passed over: this one is not set to world space, and the
        // next is world space but inactive. A search that ignored either condition would stop too
        // early.
        Node("Screen UI")->AddComponent<engine::Canvas>();
        engine::Node* hidden = Node("Hidden world UI");
        hidden->AddComponent<engine::Canvas>()->setRenderMode(engine::Canvas::RenderMode::WorldSpace);
        hidden->SetActive(false);
        world = Node("World UI");
        world->AddComponent<engine::Canvas>()->setRenderMode(engine::Canvas::RenderMode::WorldSpace);
        manager = Node("Pools", &registry)->AddComponent<LPoolManager>();
        Pool label = Sized(1, "MoneyLabel");
        // Only this pool is marked as UI. The plain coin pool beside it shows that other pools
        // stay under the manager's node.
        label.poolType = PoolType::UI;
        manager->pools = {label, Sized(1)};
    });
    EXPECT_EQ(LPoolManager::GetPool("MoneyLabel").parent->parent(), world);
    EXPECT_EQ(LPoolManager::GetPool("Coin").parent->parent(), &manager->node());
}
