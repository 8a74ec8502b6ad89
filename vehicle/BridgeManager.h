#pragma once
// Owner of the list of opened bridges, kept under its own settings key as a JSON array of the
// bridges' names in the order they were opened.
#include "platform/core/Component.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class BridgeManager : public engine::Component {
    ENGINE_COMPONENT(BridgeManager)

public:
    // The opened bridges as stored when the manager was created; opening one later does not
    // change it, so a bridge site reads the state the run started with.
    static inline std::vector<std::string> activeBridge;

    // Records a bridge as opened, appending it to what is stored unless it is there already.
    static void SetActiveBridge(std::string_view name);

    // A stored list longer than this, or nested deeper, is not one the game wrote.
    static constexpr std::size_t maxStoredText = 256 * 1024;
    static constexpr unsigned maxStoredDepth = 8;

    // The stored list; missing, empty or "{}" text means none is open. Text that is not an array
    // of strings (or is past maxStoredText or maxStoredDepth) is copied to "bridgeData.unreadable",
    // logged as an error and reads as none open; elements that are not strings, names past
    // DataManager::maxBridgeName and repeats are left out.
    static std::vector<std::string> ReadStored();
    // The compact JSON array of `names`.
    static std::string ToJson(const std::vector<std::string>& names);

protected:
    void Awake() override;
};
