/*
 * Exercises the panel registry and the operations that panels inherit from BaseUI, on small scenes
 * built for each test. BuildUI creates the registry node and the panels below it inside one build
 * scope, so they wake together when the scope closes. Tests then look panels up by class, show and
 * hide them, or scale and colour their elements. The local panel classes differ in which hooks
 * they replace, which lets a test tell which base step ran. Panel pointers captured inside the
 * fill lambdas are used after BuildUI returns, while the scene still holds the nodes.
 */
#include "tests/support/TestScene.h"
#include "ui/BaseUI.h"
#include "ui/UIManager.h"

#include <gtest/gtest.h>

using engine::Color;
using engine::Vector3;

namespace {

// A panel that keeps the base behaviour.
class LevelUI : public BaseUI {
    ENGINE_COMPONENT(LevelUI)
};

// Lookups go by class, so a second plain class is needed: some tests file it beside LevelUI,
// another leaves it out to provoke a failed lookup.
class LevelComplete : public BaseUI {
    ENGINE_COMPONENT(LevelComplete)
};

// A panel that replaces the creation hook and declares its own Show and Hide, which the
// registry's ShowPanel and HidePanel must not call.
class SlidingPanel : public BaseUI {
    ENGINE_COMPONENT(SlidingPanel)
public:
    // Does not call BaseUI::Awake, so the collection of rect, images and texts is skipped for this
    // class.
    void Awake() override {}
    void Show() { slidIn = true; }
    void Hide() { slidOut = true; }
    bool slidIn = false, slidOut = false;
};

// Records the layout hook, to show that it runs as part of creation.
class AdaptingPanel : public BaseUI {
    ENGINE_COMPONENT(AdaptingPanel)
public:
    void Adapt() override {
        BaseUI::Adapt();
        ++adapted;
        // Taken at the moment of the call: a layout hook that ran before collection would leave 0
        // here, whatever the list holds later.
        imagesWhenAdapted = imagelist.size();
    }
    int adapted = 0;
    std::size_t imagesWhenAdapted = 0;
};

} // namespace

class Panels : public TestScene {
protected:
    // The UI root with its registry; `fill` adds the panels below it before anything wakes.
    engine::Node* BuildUI(const std::function<void(engine::Node& root)>& fill) {
        // Waking is held back until this scope is destroyed on return. Without it the registry
        // would wake as soon as it is added, with no panels below it to file.
        engine::Scene::BuildScope scope(scene());
        engine::Node* root = Node("[UIManager]");
        root->AddComponent<UIManager>();
        fill(*root);
        return root;
    }
    // The node is switched off after its components are added. Inside BuildUI's scope nothing has
    // woken by then, so a panel made with `active` false has not run its creation hook until
    // something activates it.
    template <class T> T* Panel(engine::Node& parent, const char* name, bool active = true) {
        engine::Node* n = Node(name, &parent);
        n->AddComponent<engine::RectTransform>();
        auto* panel = n->AddComponent<T>();
        n->SetActive(active);
        return panel;
    }
    engine::Image* ImageOn(engine::Node& parent, const char* name) {
        return Node(name, &parent)->AddComponent<engine::Image>();
    }
    engine::Text* TextOn(engine::Node& parent, const char* name) {
        return Node(name, &parent)->AddComponent<engine::Text>();
    }
};

TEST_F(Panels, RegistryFilesEveryPanelByItsClassInHierarchyOrder) {
    LevelUI* level = nullptr;
    LevelComplete* complete = nullptr;
    SlidingPanel* sliding = nullptr;
    BuildUI([&](engine::Node& root) {
        engine::Node* group = Node("Group", &root);
        complete = Panel<LevelComplete>(*group, "Complete", false); // inactive, still filed
        // Created before the sliding panel but listed after it: the whole of Group, down to Deep,
        // is walked before the root's next child. Creation order would give complete, level,
        // sliding instead.
        level = Panel<LevelUI>(root, "Level");
        sliding = Panel<SlidingPanel>(*Node("Deep", group), "Upgrade");
    });
    ASSERT_TRUE(UIManager::instance);
    const auto& list = UIManager::instance->UIList;
    // An assertion that stops the test, because the lines below index the list.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].get(), complete);
    EXPECT_EQ(list[1].get(), sliding);
    EXPECT_EQ(list[2].get(), level);

    EXPECT_EQ(UIManager::GetPanel<LevelUI>(), level);
    EXPECT_EQ(UIManager::GetPanel<LevelUI>(), UIManager::GetPanel<LevelUI>());
    EXPECT_EQ(UIManager::GetPanel<LevelComplete>(), complete);
    EXPECT_EQ(UIManager::GetPanel<SlidingPanel>(), sliding);
}

TEST_F(Panels, LookupsOfUnfiledClassesFail) {
    BuildUI([&](engine::Node& root) { Panel<LevelUI>(root, "Level"); });
    // The key is the exact class of the panel. A LevelUI is filed and is a BaseUI, yet asking for
    // BaseUI finds nothing.
    EXPECT_THROW(UIManager::GetPanel<BaseUI>(), engine::MissingKey);
    EXPECT_THROW(UIManager::ShowPanel<LevelComplete>(), engine::MissingKey);
    EXPECT_THROW(UIManager::HidePanel<AdaptingPanel>(), engine::MissingKey);
}

TEST_F(Panels, LookupBeforeAnyRegistryIsAMissingObject) {
    // BuildUI is not called, so there is no registry to ask. The error type differs from that of
    // an unfiled class, which lets a caller tell the two failures apart. It also means that a
    // registry from an earlier test must not linger in the static instance.
    EXPECT_THROW(UIManager::GetPanel<LevelUI>(), engine::MissingObject);
}

TEST_F(Panels, ShowPanelWakesAnInactivePanelWhichOnlyThenCollectsItsElements) {
    LevelComplete* complete = nullptr;
    BuildUI([&](engine::Node& root) {
        complete = Panel<LevelComplete>(root, "Complete", false);
        ImageOn(complete->node(), "Backdrop");
        TextOn(complete->node(), "Title");
    });
    Frames(1);
    // The registry has been awake for a frame, but the panel's node is inactive, so its creation
    // hook has not run and the lists are still empty.
    EXPECT_TRUE(complete->imagelist.empty());
    EXPECT_FALSE(complete->rect);

    UIManager::ShowPanel<LevelComplete>();
    EXPECT_TRUE(complete->node().activeSelf());
    EXPECT_TRUE(complete->ShowIng);
    // No frame passes between ShowPanel and these checks: activating the node runs the creation
    // hook within the call.
    EXPECT_EQ(complete->imagelist.size(), 1u);
    EXPECT_EQ(complete->textlist.size(), 1u);
    EXPECT_EQ(complete->rect.get(), complete->GetComponent<engine::RectTransform>());

    // Showing again keeps it shown.
    UIManager::ShowPanel<LevelComplete>();
    EXPECT_TRUE(complete->ShowIng);
    EXPECT_TRUE(complete->node().activeSelf());

    UIManager::HidePanel<LevelComplete>();
    EXPECT_FALSE(complete->ShowIng);
    EXPECT_FALSE(complete->node().activeSelf());
}

TEST_F(Panels, ShowPanelUsesTheBaseOperationsEvenWhenThePanelHasItsOwn) {
    SlidingPanel* sliding = nullptr;
    BuildUI([&](engine::Node& root) { sliding = Panel<SlidingPanel>(root, "Upgrade"); });
    UIManager::ShowPanel<SlidingPanel>();
    EXPECT_TRUE(sliding->ShowIng);
    EXPECT_TRUE(sliding->node().activeSelf());
    UIManager::HidePanel<SlidingPanel>();
    EXPECT_FALSE(sliding->node().activeSelf());
    // Had the registry called the panel's own Show or Hide, these flags would be true. ShowIng and
    // the active state above changed through the base operations instead.
    EXPECT_FALSE(sliding->slidIn);
    EXPECT_FALSE(sliding->slidOut);
    // Its replaced creation hook collected nothing.
    EXPECT_FALSE(sliding->rect);
}

TEST_F(Panels, CreationCollectsTheWholeSubtreeDepthFirstThenAdapts) {
    AdaptingPanel* panel = nullptr;
    engine::Image *own = nullptr, *a = nullptr, *hidden = nullptr, *b = nullptr;
    engine::Text* label = nullptr;
    BuildUI([&](engine::Node& root) {
        panel = Panel<AdaptingPanel>(root, "Panel");
        // An image on the panel's own node counts as part of its subtree and has to come first in
        // the list.
        own = panel->node().AddComponent<engine::Image>();
        engine::Node* row = Node("Row", &panel->node());
        a = ImageOn(*row, "A");
        engine::Node* off = Node("Off", row);
        hidden = ImageOn(*off, "Hidden");
        label = TextOn(*off, "Label");
        // Switched off so that Hidden and Label sit on an inactive branch; collection must still
        // reach them.
        off->SetActive(false);
        b = ImageOn(panel->node(), "B");
    });
    ASSERT_EQ(panel->imagelist.size(), 4u);
    EXPECT_EQ(panel->imagelist[0].get(), own);
    EXPECT_EQ(panel->imagelist[1].get(), a);
    EXPECT_EQ(panel->imagelist[2].get(), hidden);
    // B is a sibling of Row, so it follows everything below Row: own, A, Hidden, B.
    EXPECT_EQ(panel->imagelist[3].get(), b);
    ASSERT_EQ(panel->textlist.size(), 1u);
    EXPECT_EQ(panel->textlist[0].get(), label);
    EXPECT_EQ(panel->adapted, 1);
    // Equal to the final size of the list, which proves that the layout hook ran after collection
    // was complete.
    EXPECT_EQ(panel->imagesWhenAdapted, 4u);
}

TEST_F(Panels, DuplicatePanelClassKeepsTheFirstAndReportsTheSecond) {
    LevelUI* first = nullptr;
    // Has to exist before BuildUI, because the duplicate is reported while the registry wakes,
    // which happens before BuildUI returns.
    engine::LogCapture log;
    BuildUI([&](engine::Node& root) {
        first = Panel<LevelUI>(root, "First");
        Panel<LevelUI>(root, "Second");
    });
    EXPECT_EQ(UIManager::GetPanel<LevelUI>(), first);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

// The settings button's case: the button's own image is spared, its switches and labels are not.
class PanelElements : public Panels {
protected:
    // The base set-up comes first because BuildUI needs its scene. Both switches are children of
    // the button while the labels are not, and Note hangs under an inactive node, so every test
    // here covers nested and inactive elements as well.
    void SetUp() override {
        Panels::SetUp();
        BuildUI([&](engine::Node& root) {
            panel = Panel<LevelUI>(root, "Settings");
            button = ImageOn(panel->node(), "SettingBtn");
            sound = ImageOn(button->node(), "S-On-OFF");
            vibrate = ImageOn(button->node(), "V-On-OFF");
            label = TextOn(panel->node(), "Caption");
            offLabel = TextOn(*Node("Off", &panel->node()), "Note");
            offLabel->node().parent()->SetActive(false);
        });
    }
    LevelUI* panel = nullptr;
    engine::Image *button = nullptr, *sound = nullptr, *vibrate = nullptr;
    engine::Text *label = nullptr, *offLabel = nullptr;
};

TEST_F(PanelElements, ScaleSparesTheNamedElementOnly) {
    // Sparing the button does not spare what is below it: the switches are separate elements, and
    // each has its own local scale set.
    panel->UIToScale(Vector3::zero(), "SettingBtn");
    EXPECT_TRUE(button->node().localScale() == Vector3::one());
    for (engine::Graphic* g : std::initializer_list<engine::Graphic*>{sound, vibrate, label, offLabel})
        EXPECT_TRUE(g->node().localScale() == Vector3::zero()) << g->node().name();

    // Without a name nothing is spared. The scale is set rather than multiplied: four of the
    // elements stand at zero here, and zero times two would stay zero.
    panel->UIToScale(Vector3::one() * 2.0f);
    for (engine::Graphic* g :
         std::initializer_list<engine::Graphic*>{button, sound, vibrate, label, offLabel})
        EXPECT_TRUE(g->node().localScale() == Vector3(2, 2, 2)) << g->node().name();
}

TEST_F(PanelElements, ColourSparesALabelByExactName) {
    const Color red = Color::red();
    panel->UIToColor(red, "Caption");
    // White is the colour the label started with, so finding it unchanged means the call skipped
    // the label.
    EXPECT_EQ(label->color(), Color::white());
    EXPECT_EQ(button->color(), red);
    EXPECT_EQ(offLabel->color(), red);

    // Names are compared exactly: a different case spares nothing.
    panel->UIToColor(Color::blue(), "caption");
    EXPECT_EQ(label->color(), Color::blue());
}

TEST_F(PanelElements, TweenedScaleReachesEveryElementEvenWithTheGamePaused) {
    // A time scale of zero stops game time, so the tween can advance only on unscaled time. A
    // tween on game time would never leave its start value.
    engine::Time::setTimeScale(0.0f);
    panel->UIToScaleTween(Vector3::zero(), 0.5f);
    // Returns at once: nothing has moved yet.
    EXPECT_TRUE(sound->node().localScale() == Vector3::one());
    Frames(10);
    const float midway = label->node().localScale().x;
    // Strict bounds on both sides: the tween must have started and must not have finished after
    // ten frames.
    EXPECT_GT(midway, 0.0f);
    EXPECT_LT(midway, 1.0f);
    // Longer than the whole 0.5 second tween, so the end value must be reached exactly and not
    // just approached.
    Seconds(0.6);
    for (engine::Graphic* g :
         std::initializer_list<engine::Graphic*>{button, sound, vibrate, label, offLabel})
        EXPECT_TRUE(g->node().localScale() == Vector3::zero()) << g->node().name();
}

TEST_F(PanelElements, TweenedColourSparesTheNamedLabel) {
    engine::Time::setTimeScale(0.0f);
    panel->UIToColorTween(Color::clear(), 0.25f, "Caption");
    Seconds(0.4);
    // The pass of 0.4 seconds outlasts the 0.25 second tween, so a label that was being tweened
    // would be clear by now.
    EXPECT_EQ(label->color(), Color::white());
    EXPECT_EQ(offLabel->color(), Color::clear());
    EXPECT_EQ(button->color(), Color::clear());
    EXPECT_EQ(vibrate->color(), Color::clear());
}
