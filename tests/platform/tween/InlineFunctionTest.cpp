#include "platform/tween/InlineFunction.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

using engine::InlineFunction;

// Small captures live inside, large ones on the heap; either way a moved callable runs once more
// from its new home and its captures are released exactly once.
TEST(InlineFunction, SmallAndLargeCapturesRunMoveAndRelease) {
    auto token = std::make_shared<int>(7);
    std::array<int, 64> big{};
    big[63] = 5;
    {
        InlineFunction<int(int)> small = [token](int x) { return *token + x; };
        InlineFunction<int(int)> large = [token, big](int x) { return *token + big[63] + x; };
        EXPECT_EQ(token.use_count(), 3);
        InlineFunction<int(int)> movedSmall = std::move(small);
        InlineFunction<int(int)> movedLarge;
        movedLarge = std::move(large);
        EXPECT_FALSE(small);
        EXPECT_FALSE(large);
        EXPECT_EQ(movedSmall(1), 8);
        EXPECT_EQ(movedLarge(1), 13);
        EXPECT_EQ(token.use_count(), 3);
        movedLarge = nullptr;
        EXPECT_EQ(token.use_count(), 2);
    }
    EXPECT_EQ(token.use_count(), 1);
}
