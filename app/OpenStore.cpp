#include "app/OpenStore.h"

#include "foundation/DataManager.h"
#include "platform/core/Application.h"
#include "platform/store/Settings.h"

#include <exception>
#include <iostream>

bool OpenStore(const CommandLine& cl) {
    if (!cl.dataDir.empty()) engine::Application::SetPersistentDataPath(cl.dataDir);
    try {
        engine::Settings::setSalvageFirst(DataManager::PreciousKeys());
        engine::Settings::OpenFile(engine::Application::persistentDataPath() / "settings.db");
        // A frame's saves go into the store together at its end, each safe from a kill as it is made.
        engine::Settings::setWriteAtFrameEnd(true);
        return true;
    } catch (const std::exception& e) {
        std::cerr << "scrapyard: cannot open the settings store: " << e.what() << "\n";
        return false;
    }
}
