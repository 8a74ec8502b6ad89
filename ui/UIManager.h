#pragma once
// The registry of panels, on the UI root node. When created it files every panel below it,
// visible or not, under the name of the panel's class, so any system reaches a panel by its type.
#include "platform/core/Component.h"
#include "platform/core/Errors.h"
#include "platform/core/Ref.h"
#include "ui/BaseUI.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class UIManager : public engine::Component {
    ENGINE_COMPONENT(UIManager)
public:
    // Every panel below the root, inactive ones included, in depth-first order.
    std::vector<engine::Ref<BaseUI>> UIList;
    // The same panels by the name of their class; the first of a name wins.
    std::map<std::string, engine::Ref<BaseUI>, std::less<>> UIDic;
    // The registry, set as the last step of its creation.
    static inline engine::Ref<UIManager> instance;

    // The panel filed under T's own class name: a base class finds nothing. Throws MissingObject
    // before a registry exists, MissingKey (the class name) when no such panel was filed.
    template <class T> static T* GetPanel() {
        T* panel = dynamic_cast<T*>(Lookup(T::TypeName));
        if (!panel) throw engine::MissingKey(T::TypeName);
        return panel;
    }
    // The base Show and Hide, even for a panel that declares its own operations of those names.
    template <class T> static void ShowPanel() { Lookup(T::TypeName)->Show(); }
    template <class T> static void HidePanel() { Lookup(T::TypeName)->Hide(); }

    // The untyped half of GetPanel.
    static BaseUI* Lookup(std::string_view className);

    void Awake() override;

private:
    void GetUI();
    void SaveToDict();
};
