#include "economy/PartFactory.h"
#include "economy/RecycleFactory.h"
#include "tests/economy/recycler/EconomyScene.h"

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <gmock/gmock.h>

using engine::Vector3;

namespace {

// Both factories on one plan: a zone node carrying the factory, its child 0 holding made pieces,
// a stack base with three columns, the conveyor waypoints, a counter and a fill image.
class Factories : public EconomyScene {
protected:
    template <class F> F* AddFactory(const char* name, Vector3 at, engine::Node* icon) {
        engine::Node* zone = Zone(name, "Untagged", at);
        Node("Made", zone);
        engine::Node* base = Node(std::string(name) + "Stack");
        for (int c = 0; c < 3; ++c)
            Node("Column" + std::to_string(c), base)->setPosition(at + Vector3{2.0f * static_cast<float>(c), 0, 6});
        auto* f = zone->AddComponent<F>();
        f->UIPos = icon;
        f->target = base;
        f->onePos = Point("One", at + Vector3{0, 1, -3});
        f->twoPos = Point("Two", at + Vector3{0, 1, 0});
        f->threePos = Point("Three", at + Vector3{1, 1, 2});
        f->fourPos = Point("Four", at + Vector3{1, 1, 4});
        f->countText = Node("Count")->AddComponent<engine::Text>();
        f->fillImage = Node("Fill")->AddComponent<engine::Image>();
        return f;
    }

    void BuildBoth() {
        Build([&] {
            loader->setPosition({0, 0, -40});
            iron = AddFactory<RecycleFactory>("IronFactory", {-20, 0, 0}, ironIcon);
            parts = AddFactory<PartFactory>("PartFactory", {20, 0, 0}, partIcon);
            parts->start = Point("PartStart", {20, 1, -5});
        });
    }

    engine::Node* Point(std::string name, Vector3 at) {
        engine::Node* n = Node(std::move(name));
        n->setPosition(at);
        return n;
    }

    static int Made(const engine::Component& factory) { return factory.node().GetChild(0)->childCount(); }

    RecycleFactory* iron = nullptr;
    PartFactory* parts = nullptr;
};

TEST_F(Factories, IronIsMadeOnceTheTimeIsPastOnePointEightAndTheCounterFollows) {
    BuildBoth();
    data().RecycleData->CurrentCapacity = 12;
    frameTime = 0.25f;
    Frames(7); // 1.75 s
    EXPECT_EQ(Made(*iron), 0);
    EXPECT_EQ(iron->countText->text(), "12/100");
    EXPECT_FLOAT_EQ(iron->fillImage->fillAmount(), 1.75f / 1.8f);
    Frames(1); // 2.0 s
    EXPECT_EQ(Made(*iron), 1);
    EXPECT_EQ(data().RecycleData->CurrentCapacity, 11);
    EXPECT_EQ(iron->countText->text(), "11/100");
    EXPECT_EQ(iron->createTimeNow(), 0.0f);
    EXPECT_NE(Stored().find("\"RecycleData\":{\"MaxCapacity\":100,\"CurrentCapacity\":11}"),
              std::string::npos);
}

TEST_F(Factories, APartComesInTheFirstFrameWithStockThenEveryThreeSeconds) {
    BuildBoth();
    frameTime = 0.25f;
    Frames(2);
    EXPECT_EQ(parts->countText->text(), "0/100");
    EXPECT_EQ(Made(*parts), 0);
    data().FactoryData->CurrentCapacity = 5;
    Frames(1);
    EXPECT_EQ(Made(*parts), 1);
    EXPECT_EQ(data().FactoryData->CurrentCapacity, 4);
    EXPECT_EQ(parts->countText->text(), "4/100");
    Frames(11); // 2.75 s
    EXPECT_EQ(Made(*parts), 1);
    Frames(1); // exactly 3 s: made, where the iron factory would wait for more
    EXPECT_EQ(Made(*parts), 2);
    EXPECT_EQ(data().FactoryData->CurrentCapacity, 3);
}

// A board whose factory has run out of stock shows an empty bar, not the full one of its last piece.
TEST_F(Factories, TheBarEmptiesWhenTheLastPieceIsMade) {
    BuildBoth();
    frameTime = 0.25f;
    data().RecycleData->CurrentCapacity = 1;
    data().FactoryData->CurrentCapacity = 1;
    Frames(14); // 3.5 s: one piece from each
    EXPECT_EQ(Made(*iron), 1);
    EXPECT_EQ(Made(*parts), 1);
    for (const engine::Image* bar : {iron->fillImage.get(), parts->fillImage.get()})
        EXPECT_EQ(bar->fillAmount(), 0.0f);
}

TEST_F(Factories, PiecesFillTheStackLayerByLayerOverTheColumns) {
    BuildBoth();
    Frames(1);
    struct Case {
        const char* factory;
        std::function<Vector3()> next;
        float layer;
    };
    const Case cases[] = {
        {"iron", [&] { return iron->GetPath()[4]; }, 0.6f},
        {"part", [&] { return parts->GetPath()[2]; }, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factory);
        const Vector3 first = c.next();
        const Vector3 second = c.next(), third = c.next(), fourth = c.next();
        EXPECT_EQ(second - first, (Vector3{2, 0, 0}));
        EXPECT_EQ(third - first, (Vector3{4, 0, 0}));
        EXPECT_EQ(fourth - first, (Vector3{0, c.layer, 0}));
    }
    const auto ironPath = iron->GetPath();
    EXPECT_EQ(ironPath[0], iron->onePos->position());
    EXPECT_EQ(ironPath[3], iron->fourPos->position());
    const auto partPath = parts->GetPath();
    EXPECT_EQ(partPath[0], parts->onePos->position());
    EXPECT_EQ(partPath[1], parts->twoPos->position());
    // A refill hands out the first place again.
    iron->LoadPos();
    EXPECT_EQ(RecycleFactory::queue.size(), 60u);
    EXPECT_EQ(iron->GetPath()[4], iron->target->GetChild(0)->position());
}

TEST_F(Factories, TheLoaderCollectsLandedPiecesButNotThoseStillOnTheConveyor) {
    BuildBoth();
    data().RecycleData->CurrentCapacity = 2;
    frameTime = 0.1f;
    Seconds(1.9); // the first piece is made
    ASSERT_EQ(Made(*iron), 1);
    engine::Node* first = iron->node().GetChild(0)->GetChild(0);
    Seconds(2.1); // it has landed on column 0 and waits with its flight; the second is on its way
    ASSERT_EQ(Made(*iron), 2);
    EXPECT_EQ(first->position(), iron->target->GetChild(0)->position());
    ASSERT_NE(first->GetComponent<IronCollect>(), nullptr);
    EXPECT_EQ(first->GetComponent<IronCollect>()->UIPos, kIronIcon);
    EXPECT_EQ(iron->node().GetChild(0)->GetChild(1)->GetComponent<IronCollect>(), nullptr);

    loader->setPosition(iron->node().position());
    Steps(1);
    EXPECT_EQ(first->parent(), hud);
    EXPECT_EQ(Made(*iron), 1);
    EXPECT_EQ(data().iron, 0); // counted on arrival, not at launch
    loader->setPosition({0, 0, -40});
    Seconds(1.1);
    EXPECT_EQ(data().iron, 1);
    EXPECT_FALSE(first->activeSelf());
}

// Sending a level away switches its factories off; what waited there was earned all the same.
TEST_F(Factories, PiecesWaitingWhenTheLevelLeavesAreBankedOnceAndNeverCountedAgain) {
    BuildBoth();
    data().RecycleData->CurrentCapacity = 2;
    data().FactoryData->CurrentCapacity = 1;
    frameTime = 0.1f;
    Seconds(4.0); // iron: one waits on the stack, one rides the conveyor; one part waits
    ASSERT_EQ(Made(*iron), 2);
    ASSERT_EQ(Made(*parts), 1);
    iron->node().SetActive(false);
    parts->node().SetActive(false);
    EXPECT_EQ(data().iron, 2);
    EXPECT_EQ(data().part, 1);
    EXPECT_THAT(Stored(), testing::HasSubstr("\"iron\":2,\"part\":1"));

    // The level comes back and the loader drives through: nothing is waiting any more.
    iron->node().SetActive(true);
    parts->node().SetActive(true);
    loader->setPosition(iron->node().position());
    Steps(1);
    loader->setPosition(parts->node().position());
    Steps(1);
    Seconds(2.0);
    EXPECT_EQ(data().iron, 2);
    EXPECT_EQ(data().part, 1);
}

TEST_F(Factories, AFullStackHoldsTheFinishedPieceUntilThePlacesAreFree) {
    BuildBoth();
    Frames(1);
    while (!RecycleFactory::queue.empty()) RecycleFactory::queue.pop();
    data().RecycleData->CurrentCapacity = 3;
    frameTime = 0.25f;
    Frames(12);
    EXPECT_EQ(Made(*iron), 0);
    EXPECT_EQ(data().RecycleData->CurrentCapacity, 3);
    loader->setPosition(iron->node().position());
    Frames(1);
    EXPECT_EQ(Made(*iron), 1);
    EXPECT_EQ(data().RecycleData->CurrentCapacity, 2);
}

} // namespace
