/*
 * Gathers lookup strings as static constants, so a misspelt field name fails to compile instead of
 * quietly matching nothing at run time. They are inline, so the header can be included widely
 * while the program holds one copy of each. The texts are matched by value, so changing one here
 * means changing its counterpart in the scene or in storage too.
 */
#pragma once
// The strings that tie code to scene content and to storage. Every other file names a tag, pool,
// node, settings key, sound or panel child through a field here rather than spelling it.
#include "foundation/SingletonManager.h"

#include <string>

// The strings are static: NameManager::Player can be read whether or not Instance() has a
// component to return.
class NameManager : public SingletonManager<NameManager> {
    ENGINE_COMPONENT(NameManager)

public:
    // A pool goes by the name of the object it copies, so these texts have to equal those objects'
    // names.
    static inline const std::string PoolBridgeCost = "BridgeCost";
    static inline const std::string PoolIron = "Iron";
    static inline const std::string PoolPart = "Part";
    static inline const std::string PoolCoin = "Coin";
    static inline const std::string ObjUnLoadStartPos = "UnLoadStartPos";
    static inline const std::string ObjLoadStartPos = "LoadStartPos";
    static inline const std::string ObjCtrlPos = "CtrlPos";
    static inline const std::string ObjCarCom = "carCom";
    static inline const std::string ObjCarJeep = "carJeep";
    static inline const std::string ObjCarJC = "carJC";
    // Appended to a spawn target's tag to name its meltable car's pool.
    static inline const std::string SMelt = "Melt";
    // Appended to a crushed car's name to name its broken version's pool.
    static inline const std::string SShatter = "Shatter";
    // Compare whole strings: "Player" also begins "PlayerJoystick", and "Ground" ends
    // "BaseGround".
    static inline const std::string Player = "Player";
    static inline const std::string Car = "Car";
    static inline const std::string PlayerJoystick = "PlayerJoystick";
    static inline const std::string Ground = "Ground";
    static inline const std::string BaseGround = "BaseGround";
    static inline const std::string Recycle = "Recycle";
    static inline const std::string Upgrade = "Upgrade";
    static inline const std::string Wall = "Wall";
    static inline const std::string Rubbish = "Rubbish";
    static inline const std::string Completed = "Completed";
    static inline const std::string Factory = "Factory";
    static inline const std::string SellShop = "SellShop";
    // The text is "leveNo", without a second l; correcting the spelling would make it a different
    // key.
    static inline const std::string PreleveNo = "leveNo";
    static inline const std::string Prespeed = "speed";
    // The upgrade table in Upgrades.cpp writes "maxSpeed", "loadCarCount" and "weight" as literals
    // of its own, so a change to one of these has to be made there as well.
    static inline const std::string PremaxSpeed = "maxSpeed";
    static inline const std::string PreminSpeed = "minSpeed";
    static inline const std::string Preweight = "weight";
    static inline const std::string PreloadCarCount = "loadCarCount";
    static inline const std::string PreCarData = "CarData";
    static inline const std::string PreSound = "sound";
    // VibratorManager keeps its switch under its own key, "VibratorEnable", which does not follow
    // this one.
    static inline const std::string PreVibrator = "vibrator";
    static inline const std::string PreMusic = "music";
    static inline const std::string PreBridgeData = "bridgeData";
    // PlayCue skips a name the audio manager does not have, so a mismatch here is heard as
    // silence, not reported as an error.
    static inline const std::string SoundCoin = "coin";
    static inline const std::string SoundEngine = "engine";
    static inline const std::string SoundPickup = "pickup";
    static inline const std::string SoundRecycle = "recycle";
    static inline const std::string SoundSmash = "smash";
    // Differs from the Upgrade string above only in its first letter's case, as "recycle" does
    // from "Recycle".
    static inline const std::string SoundUpgrade = "upgrade";
    static inline const std::string SoundGlassbreak = "glassbreak";
    static inline const std::string SoundWhoosh = "whoosh";
    static inline const std::string SoundRegister = "register";
    static inline const std::string SoundRefuse = "refuse";
    static inline const std::string SoundClick = "click";
    static inline const std::string SoundBridge = "bridge";
    static inline const std::string SoundFanfare = "fanfare";
    // The two loops under the music switch.
    static inline const std::string SoundMusic = "musicLoop";
    static inline const std::string SoundAmbience = "ambience";
    static inline const std::string UISettingBtn = "SettingBtn";
    static inline const std::string UISound = "S-On-OFF";
    static inline const std::string UIVibrator = "V-On-OFF";
    static inline const std::string UIMusic = "M-On-OFF";
    static inline const std::string UIProcess = "Process";
    static inline const std::string UIUpgradeBtn = "UpgradeBtn";
    static inline const std::string UICloseBtn = "CloseBtn";
};
