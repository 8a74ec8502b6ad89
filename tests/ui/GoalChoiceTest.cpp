// Which goal the pointer picks from what the level and the record hold.
#include "ui/GoalGuide.h"

#include <gtest/gtest.h>

// Each row is a situation and the goal expected from it. Many rows set two conditions that pull
// apart, such as a full cargo and an affordable upgrade, so together they fix which one wins and
// not only that each goal can be reached.
TEST(GoalChoice, PicksTheNextSensibleGoal) {
    struct Case {
        const char* what;
        // Fields a row leaves out keep their defaults, so a row names only what matters to it.
        // Designated initialisers must follow the order in which GuideView declares its fields.
        GuideView view;
        Goal goal;
    };
    // Some rows work in pairs around a limit. With cars in reach, 4 waiting iron draws the pointer
    // and 2 does not; with none in reach, 1 is enough. The `heading` rows expect a goal under way
    // to be kept: 2 parts suffice to go on selling, and 6 waiting iron does not turn the pointer
    // from a car. A full cargo or an affordable upgrade still interrupts. With no cars left
    // anywhere, Finish is expected even with parts to sell, but a full cargo goes to the recycler
    // first.
    const Case cases[] = {
        {"room in the cargo, cars near", {.cargo = 10, .capacity = 130, .carsReachable = 5}, Goal::Car},
        {"a full cargo", {.cargo = 130, .capacity = 130, .carsReachable = 5}, Goal::Recycler},
        {"unloading goes on until the cargo is empty",
         {.cargo = 40, .capacity = 130, .emptying = true, .carsReachable = 5},
         Goal::Recycler},
        {"an empty cargo is done unloading",
         {.capacity = 130, .emptying = true, .carsReachable = 5},
         Goal::Car},
        {"full beats an affordable upgrade",
         {.cargo = 130, .capacity = 130, .upgradeAffordable = true, .carsReachable = 5},
         Goal::Recycler},
        {"an affordable upgrade",
         {.capacity = 130, .upgradeAffordable = true, .carsReachable = 5},
         Goal::Upgrade},
        {"iron piling up at the factory",
         {.capacity = 130, .ironWaiting = 4, .carsReachable = 5},
         Goal::IronFactory},
        {"a piece or two waits while cars remain",
         {.capacity = 130, .ironWaiting = 2, .carsReachable = 5},
         Goal::Car},
        {"iron to hand in", {.capacity = 130, .iron = 6, .carsReachable = 5}, Goal::PartFactory},
        {"parts to sell", {.capacity = 130, .parts = 5, .carsReachable = 5}, Goal::SellPoint},
        {"no car near, some cargo",
         {.cargo = 3, .capacity = 130, .parts = 9, .carsBeyondBridge = 5},
         Goal::Recycler},
        {"no car near, one iron waiting",
         {.capacity = 130, .ironWaiting = 1, .carsBeyondBridge = 5},
         Goal::IronFactory},
        {"no car near, one part to sell",
         {.capacity = 130, .parts = 1, .carsBeyondBridge = 5},
         Goal::SellPoint},
        {"a payable bridge with cars beyond",
         {.capacity = 130, .carsBeyondBridge = 5, .bridgePayable = true},
         Goal::Bridge},
        {"a payable bridge waits for the near cars",
         {.capacity = 130, .carsReachable = 2, .carsBeyondBridge = 5, .bridgePayable = true},
         Goal::Car},
        {"every car crushed", {.capacity = 130}, Goal::Finish},
        {"every car crushed, a part left to sell",
         {.capacity = 130, .parts = 3, .upgradeAffordable = true},
         Goal::Finish},
        {"every car crushed, the cargo still full", {.cargo = 130, .capacity = 130}, Goal::Recycler},
        {"on the way to a car, iron piles up",
         {.capacity = 130, .heading = Goal::Car, .ironWaiting = 6, .carsReachable = 5},
         Goal::Car},
        {"on the way to a car, the cargo fills",
         {.cargo = 130, .capacity = 130, .heading = Goal::Car, .carsReachable = 5},
         Goal::Recycler},
        {"selling goes on below the threshold",
         {.capacity = 130, .heading = Goal::SellPoint, .parts = 2, .carsReachable = 5},
         Goal::SellPoint},
        {"handing in goes on while parts are made",
         {.capacity = 130, .heading = Goal::PartFactory, .partsWaiting = 1, .carsReachable = 5},
         Goal::PartFactory},
        {"the iron factory is emptied",
         {.capacity = 130, .heading = Goal::IronFactory, .carsReachable = 5},
         Goal::Car},
        {"an affordable upgrade interrupts a sale",
         {.capacity = 130,
          .heading = Goal::SellPoint,
          .parts = 2,
          .upgradeAffordable = true,
          .carsReachable = 5},
         Goal::Upgrade},
    };
    // Goals are compared by name so that a failure prints words and not numbers; the std::string
    // makes it a comparison of text. EXPECT lets the remaining rows run after a failure, and
    // `what` tells which row it was.
    for (const Case& c : cases)
        EXPECT_EQ(GoalName(ChooseGoal(c.view)), std::string(GoalName(c.goal))) << c.what;
}
