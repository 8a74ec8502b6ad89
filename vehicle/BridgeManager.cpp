/*
 * Keeps the names of opened bridges in the settings as a JSON array. Awake takes a snapshot into
 * activeBridge and tidies the stored text; SetActiveBridge reads the store afresh, appends and
 * writes back. Both go through ReadStored and ToJson, so the same checks and the same text form
 * apply to each.
 */
#include "vehicle/BridgeManager.h"

#include "foundation/BoundedJson.h"
#include "foundation/DataManager.h"
#include "foundation/NameManager.h"
#include "platform/core/Log.h"
#include "platform/core/StaticState.h"
#include "platform/store/Settings.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>

// The list is static and outlives any one manager, so a reset has to empty it.
ENGINE_REGISTER_RESET(BridgeManager, [] { BridgeManager::activeBridge.clear(); });

void BridgeManager::Awake() {
    activeBridge = ReadStored();
    // Older runs stored a bridge again each time its level was played; write the list back once
    // with each bridge once.
    const std::string clean = ToJson(activeBridge);
    const std::string stored = engine::Settings::GetString(NameManager::PreBridgeData);
    // An empty result is not written back, which leaves missing or unreadable text as it was. A
    // stored ["A","A"] becomes ["A"].
    if (!activeBridge.empty() && clean != stored)
        engine::Settings::SetString(NameManager::PreBridgeData, clean);
}

std::vector<std::string> BridgeManager::ReadStored() {
    const std::string text = engine::Settings::GetString(NameManager::PreBridgeData);
    std::vector<std::string> names;
    if (text.empty() || text == "{}") return names;
    rapidjson::Document doc;
    std::string wrong;
    // The length is checked before parsing, so an oversized text is never parsed. The array test
    // comes last because it needs a document that parsed.
    if (text.size() > maxStoredText) {
        wrong = "is " + std::to_string(text.size()) + " bytes long, more than a list of bridges can be";
    } else if (const BoundedJsonResult parsed = ParseBoundedJson<0>(doc, text, maxStoredDepth); !parsed.ok) {
        wrong = "is not a list of bridge names (" + parsed.what + ")";
    } else if (!doc.IsArray()) {
        wrong = "is not a list of bridge names";
    }
    if (!wrong.empty()) {
        // Kept aside first, so the next opening cannot overwrite the only copy.
        engine::Settings::SetString(NameManager::PreBridgeData + ".unreadable", text);
        engine::Log::Error("BridgeManager: \"" + NameManager::PreBridgeData + "\" " + wrong +
                           "; no bridge counts as open");
        return names;
    }
    // One bad entry costs only itself: ["A", 5, "A", "B"] gives A and B, with one error logged for
    // the 5.
    for (const auto& item : doc.GetArray()) {
        if (item.IsString()) {
            // The view points into doc, so names gets its own copy of the text before doc goes
            // away.
            const std::string_view name(item.GetString(), item.GetStringLength());
            if (name.size() > DataManager::maxBridgeName)
                engine::Log::Error("BridgeManager: a bridge name of " + std::to_string(name.size()) +
                                   " bytes in \"" + NameManager::PreBridgeData + "\" is left out");
            else if (std::find(names.begin(), names.end(), name) == names.end())
                names.emplace_back(name);
        } else
            engine::Log::Error("BridgeManager: an entry of \"" + NameManager::PreBridgeData +
                               "\" that is not a name is left out");
    }
    return names;
}

std::string BridgeManager::ToJson(const std::vector<std::string>& names) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartArray();
    // Passing the length keeps a name whole even if it holds a zero byte; the writer escapes
    // quotes and control characters.
    for (const std::string& name : names)
        writer.String(name.data(), static_cast<rapidjson::SizeType>(name.size()));
    writer.EndArray();
    return std::string(buffer.GetString(), buffer.GetSize());
}

void BridgeManager::SetActiveBridge(std::string_view name) {
    // Starts from the store rather than activeBridge, which lacks bridges opened since Awake;
    // writing from that snapshot would drop them.
    std::vector<std::string> names = ReadStored();
    // A bridge opened again (its level played once more) is already in the list.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
    const std::string json = ToJson(names);
    engine::Log::Info("ActiveBridge:" + json);
    // Opening a known bridge again normally yields the same text and costs no write.
    if (json != engine::Settings::GetString(NameManager::PreBridgeData))
        engine::Settings::SetString(NameManager::PreBridgeData, json);
}
