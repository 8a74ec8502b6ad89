#pragma once
// The way back: a list of the yards already won, each with its best time and coins, and the
// furthest yard reached. Choosing a row brings that yard in through the level flow, as winning
// the one before it would. The rows are the panel's buttons named "Row0", "Row1", ...; "Prev" and
// "Next" page through a long list, "Close" puts it away. Each button's first child is its label.
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/BaseUI.h"

#include <string>
#include <vector>

class YardList : public BaseUI {
    ENGINE_COMPONENT(YardList)

public:
    struct Entry {
        int number = 0;
        std::string text;
    };
    // What the list shows, in yard order: every yard won, then the furthest reached if not won.
    static std::vector<Entry> Entries();

    // Brings in yard `number` and closes the list; false (the list stays) while a level is on its
    // way or there is no such yard.
    bool Choose(int number);
    void Page(int step);
    int page() const { return page_; }
    // The rows as shown: the yard numbers of this page.
    const std::vector<int>& shown() const { return shown_; }

    void LShow() override;

protected:
    void Start() override;

private:
    void Refresh();
    struct Row {
        engine::Ref<engine::Node> node;
        engine::Ref<engine::Text> label;
    };
    std::vector<Row> rows_;
    std::vector<int> shown_;
    engine::Ref<engine::Node> prev_, next_;
    int page_ = -1;
};

// Next to the level label: opens the yard list. Shown only once some yard has been won.
class YardListButton : public engine::Component {
    ENGINE_COMPONENT(YardListButton)

public:
    void Update() override;

protected:
    void Start() override;

private:
    float checkIn_ = 0;
};

// At the start of a run, for a player who has won further than the first yard: an offer to go on
// at the furthest yard reached, on a button under the level label. It does not hold up play: the
// yard of the run's count is there to drive in, and the offer goes once it is taken, closed
// ("Close" child), some other level comes, or a while has passed.
class ContinueOffer : public BaseUI {
    ENGINE_COMPONENT(ContinueOffer)

public:
    // How long the offer stays when not taken.
    float showFor = 30.0f;
    int offered() const { return offered_; }
    // Takes the offer.
    void Accept();

    void Update() override;

protected:
    void Start() override;

private:
    int offered_ = 0;
    float shownFor_ = 0;
};
