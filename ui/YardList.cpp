/*
 * Turns the yard record into a paged list, a button that opens it and an offer to continue at the
 * furthest yard. Entries builds the lines, Refresh lays one page of them over the row nodes that
 * Start found, and a click on a row goes through shown_ to Choose. List and offer both start a
 * yard through LevelManager::PlayLevel, and a choice closes its panel only when that call returns
 * true. Opening the list hides the offer.
 */
#include "ui/YardList.h"

#include "foundation/FuncManager.h"
#include "foundation/LevelManager.h"
#include "foundation/YardRecord.h"
#include "platform/core/Errors.h"
#include "platform/core/Node.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "ui/UIManager.h"

#include <algorithm>

namespace {
// Gives null for a missing button or one without children, so callers need only test the result.
engine::Text* LabelOf(engine::Node* button) {
    if (!button || button->childCount() < 1) return nullptr;
    return button->GetChild(0)->GetComponent<engine::Text>();
}
} // namespace

std::vector<YardList::Entry> YardList::Entries() {
    std::vector<Entry> entries;
    const auto won = YardRecord::Won();
    for (const auto& [n, best] : won)
        entries.push_back({n, "Level " + std::to_string(n) + "   " + ClockText(best.seconds) + "   " +
                                  std::to_string(best.coins) + " coins"});
    const int furthest = YardRecord::Furthest();
    // A furthest yard that is already won has its line from the loop above. With yards 1 and 2 won
    // and 3 reached, the list has three lines, the last without time or coins.
    if (!won.contains(furthest))
        entries.push_back({furthest, "Level " + std::to_string(furthest) + "   not won yet"});
    return entries;
}

void YardList::Start() {
    // The search ends at the first number not found, so rows must be numbered without gaps: Row0,
    // Row1 and Row3 give two rows.
    for (int i = 0;; ++i) {
        engine::Node* row = node().Find("Row" + std::to_string(i));
        if (!row) break;
        rows_.push_back({row, LabelOf(row)});
        // The listener keeps the row's index, not a yard number, and looks the yard up in shown_
        // when clicked. One listener per row therefore serves all pages, and an index past the end
        // of shown_ does nothing.
        if (auto* button = row->GetComponent<engine::Button>())
            button->AddListener([this, i] {
                if (static_cast<std::size_t>(i) < shown_.size()) Choose(shown_[static_cast<std::size_t>(i)]);
            });
    }
    if (rows_.empty())
        throw engine::MissingObject("YardList: rows named Row0, Row1, ... under " + node().name());
    // These buttons are optional: a missing node gives null, which Refresh tests before switching
    // Prev and Next.
    auto listen = [&](const char* name, auto action) -> engine::Node* {
        engine::Node* n = node().Find(name);
        if (auto* button = n ? n->GetComponent<engine::Button>() : nullptr) button->AddListener(action);
        return n;
    };
    prev_ = listen("Prev", [this] { Page(-1); });
    next_ = listen("Next", [this] { Page(1); });
    listen("Close", [this] { Hide(); });
    Refresh();
}

void YardList::LShow() {
    // The list says all the offer said; the offer goes.
    if (UIManager::instance)
        if (const auto found = UIManager::instance->UIDic.find(ContinueOffer::TypeName);
            found != UIManager::instance->UIDic.end())
            if (BaseUI* offer = found->second.get(); offer && offer->ShowIng) offer->Hide();
    // Opened on the page with the furthest yard.
    page_ = -1;
    BaseUI::LShow();
    // The lines are built again at each opening, so yards won since the last one appear.
    Refresh();
}

void YardList::Page(int step) {
    // Stopping at 0 matters because Refresh takes a negative page as the last one, and Prev on the
    // first page would jump to the end. The upper limit is left to Refresh, which knows the page
    // count.
    page_ = std::max(0, page_ + step);
    Refresh();
}

void YardList::Refresh() {
    // With no rows, perPage would be 0 and the page count below would divide by it.
    if (rows_.empty()) return;
    const std::vector<Entry> entries = Entries();
    const int perPage = static_cast<int>(rows_.size());
    // Rounds up: 11 entries on 5 rows give (11 + 4) / 5 = 3 pages. An empty list still counts as
    // one page, which keeps page_ at 0 or above.
    const int pages = std::max(1, (static_cast<int>(entries.size()) + perPage - 1) / perPage);
    page_ = page_ < 0 ? pages - 1 : std::min(page_, pages - 1);
    shown_.clear();
    for (int i = 0; i < perPage; ++i) {
        // On page 2 with 5 rows, row 0 shows entry 10; with 11 entries the other four rows are
        // switched off and add nothing to shown_.
        const auto at = static_cast<std::size_t>(page_ * perPage + i);
        Row& row = rows_[static_cast<std::size_t>(i)];
        const bool used = at < entries.size();
        if (engine::Node* n = row.node.get()) n->SetActive(used);
        if (!used) continue;
        shown_.push_back(entries[at].number);
        if (engine::Text* label = row.label.get()) label->setText(entries[at].text);
    }
    if (engine::Node* p = prev_.get()) p->SetActive(page_ > 0);
    if (engine::Node* n = next_.get()) n->SetActive(page_ + 1 < pages);
}

bool YardList::Choose(int number) {
    auto* manager = FuncManager::GetManager<LevelManager>();
    // When PlayLevel refuses, the list stays open for another choice.
    if (!manager || !manager->PlayLevel(number)) return false;
    Hide();
    return true;
}

void YardListButton::Start() {
    if (auto* button = node().GetComponent<engine::Button>())
        button->AddListener([] { UIManager::ShowPanel<YardList>(); });
}

void YardListButton::Update() {
    // The record changes only at a win: a look now and then is enough.
    checkIn_ -= engine::Time::unscaledDeltaTime();
    // checkIn_ starts at 0, so the first Update looks at once and later ones about a second apart,
    // in unscaled time.
    if (checkIn_ > 0) return;
    checkIn_ = 1.0f;
    const bool any = !YardRecord::Won().empty();
    // The node itself is left active; its children, image and button are switched instead.
    for (engine::Node* child : node().children())
        if (child->activeSelf() != any) child->SetActive(any);
    if (auto* image = node().GetComponent<engine::Image>()) image->setEnabled(any);
    if (auto* button = node().GetComponent<engine::Button>()) button->setInteractable(any);
}

void ContinueOffer::Start() {
    auto* manager = FuncManager::GetManager<LevelManager>();
    const int from = manager ? manager->firstLevel : 1;
    const int furthest = YardRecord::Furthest();
    // With firstLevel 1, a furthest yard of 1 leaves nothing to offer, while 4 offers yard 4. On
    // this path offered_ stays 0, which makes Accept do nothing.
    if (furthest <= from) {
        Hide();
        return;
    }
    offered_ = furthest;
    if (engine::Text* label = LabelOf(node().childCount() > 0 ? node().GetChild(0) : nullptr))
        label->setText("Continue at Level " + std::to_string(furthest));
    if (engine::Node* go = node().childCount() > 0 ? node().GetChild(0) : nullptr)
        if (auto* button = go->GetComponent<engine::Button>()) button->AddListener([this] { Accept(); });
    if (engine::Node* close = node().Find("Close"))
        if (auto* button = close->GetComponent<engine::Button>()) button->AddListener([this] { Hide(); });
    Show();
}

void ContinueOffer::Accept() {
    auto* manager = FuncManager::GetManager<LevelManager>();
    // If PlayLevel refuses, the offer stays up and can be taken again until Update hides it.
    if (offered_ > 0 && manager && manager->PlayLevel(offered_)) Hide();
}

void ContinueOffer::Update() {
    // Only time on show counts toward showFor.
    if (!ShowIng) return;
    shownFor_ += engine::Time::unscaledDeltaTime();
    // Another level on its way (won, or chosen from the list) makes the offer moot.
    if (shownFor_ > showFor || LevelManager::loading) Hide();
}
