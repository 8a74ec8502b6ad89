/*
 * Compares NameManager's string constants with literals typed out in a table, going through all
 * pairs in one loop, and then checks that a suffix joins a base name by plain concatenation.
 */
#include "foundation/NameManager.h"

#include <gtest/gtest.h>

// The strings are the contract with scene content and with what players already have stored, so
// each is pinned letter for letter.
TEST(NameManagerTests, EveryNameIsSpelledAsContentAndStorageExpect) {
    // The first half of each pair is a reference, so the table reads the constants themselves.
    // Several texts differ from what the constant's name suggests, such as "leveNo" for PreleveNo
    // and "S-On-OFF" for UISound, and letter case varies too: "carCom" stands beside "Car".
    // Tidying a spelling here and in NameManager together would pass this test, yet lose touch
    // with names already stored or used in scenes.
    const std::pair<const std::string&, const char*> names[] = {
        {NameManager::PoolBridgeCost, "BridgeCost"},
        {NameManager::PoolIron, "Iron"},
        {NameManager::PoolPart, "Part"},
        {NameManager::PoolCoin, "Coin"},
        {NameManager::ObjUnLoadStartPos, "UnLoadStartPos"},
        {NameManager::ObjLoadStartPos, "LoadStartPos"},
        {NameManager::ObjCtrlPos, "CtrlPos"},
        {NameManager::ObjCarCom, "carCom"},
        {NameManager::ObjCarJeep, "carJeep"},
        {NameManager::ObjCarJC, "carJC"},
        {NameManager::SMelt, "Melt"},
        {NameManager::SShatter, "Shatter"},
        {NameManager::Player, "Player"},
        {NameManager::Car, "Car"},
        {NameManager::PlayerJoystick, "PlayerJoystick"},
        {NameManager::Ground, "Ground"},
        {NameManager::BaseGround, "BaseGround"},
        {NameManager::Recycle, "Recycle"},
        {NameManager::Upgrade, "Upgrade"},
        {NameManager::Wall, "Wall"},
        {NameManager::Rubbish, "Rubbish"},
        {NameManager::Completed, "Completed"},
        {NameManager::Factory, "Factory"},
        {NameManager::SellShop, "SellShop"},
        {NameManager::PreleveNo, "leveNo"},
        {NameManager::Prespeed, "speed"},
        {NameManager::PremaxSpeed, "maxSpeed"},
        {NameManager::PreminSpeed, "minSpeed"},
        {NameManager::Preweight, "weight"},
        {NameManager::PreloadCarCount, "loadCarCount"},
        {NameManager::PreCarData, "CarData"},
        {NameManager::PreSound, "sound"},
        {NameManager::PreVibrator, "vibrator"},
        {NameManager::PreBridgeData, "bridgeData"},
        {NameManager::SoundCoin, "coin"},
        {NameManager::SoundEngine, "engine"},
        {NameManager::SoundPickup, "pickup"},
        {NameManager::SoundRecycle, "recycle"},
        {NameManager::SoundSmash, "smash"},
        {NameManager::SoundUpgrade, "upgrade"},
        {NameManager::SoundGlassbreak, "glassbreak"},
        {NameManager::UISettingBtn, "SettingBtn"},
        {NameManager::UISound, "S-On-OFF"},
        {NameManager::UIVibrator, "V-On-OFF"},
        {NameManager::UIProcess, "Process"},
        {NameManager::UIUpgradeBtn, "UpgradeBtn"},
        {NameManager::UICloseBtn, "CloseBtn"},
    };
    // The comparison is by content, and a mismatch does not stop the loop, so one run reports
    // every wrong name.
    for (const auto& [field, expected] : names) EXPECT_EQ(field, expected);
}

TEST(NameManagerTests, SuffixesJoinNamesWithNothingBetween) {
    // "carJeep" and "Melt" must give "carJeepMelt", so a space or separator added to a suffix
    // constant would show up here.
    EXPECT_EQ("carJeep" + NameManager::SMelt, "carJeepMelt");
    EXPECT_EQ(NameManager::ObjCarCom + NameManager::SShatter, "carComShatter");
}
