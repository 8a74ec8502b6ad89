/*
 * Turns a GameData into JSON text and back without passing decimals through floating point. Write
 * streams the members in a fixed order straight into the caller's string. Read runs a streaming
 * parser whose events go to RecordHandler, which tracks where in the record it is, stores each
 * usable value and notes the rest as problems. Reading works on a copy that replaces the caller's
 * record only once the whole text has proved to be one JSON object, so a broken text changes
 * nothing.
 */
#include "foundation/GameDataJson.h"

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <rapidjson/writer.h>

#include <charconv>
#include <optional>

namespace {

// ---- writing ----

struct StringOut {
    using Ch = char;
    std::string* text = nullptr;
    void Put(char c) { text->push_back(c); }
    // The writer calls this on its stream at the end of a document; nothing is buffered here.
    void Flush() {}
};

using JsonWriter = rapidjson::Writer<StringOut>;

void Key(JsonWriter& w, std::string_view key) {
    w.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
}

// The digits go out as raw text, so the value is not rounded to a double. RawValue neither checks
// nor escapes them, so Format has to yield a valid JSON number.
void WriteDecimal(JsonWriter& w, const engine::Decimal& value) {
    char digits[engine::Decimal::maxTextLength];
    const std::size_t length = value.Format(digits);
    w.RawValue(digits, length, rapidjson::kNumberType);
}

// The derived members are written for readers of the text and ignored on reading, so an extreme
// maxSpeed whose derivation overflows still saves the members that matter.
template <class Derive> void WriteDerived(JsonWriter& w, Derive derive) {
    // `derive()` runs before the writer is touched, so when it throws, the key already written
    // still has an open place for the 0.
    try {
        WriteDecimal(w, derive());
    } catch (const std::exception&) {
        w.RawValue("0", 1, rapidjson::kNumberType);
    }
}

template <class Stock> void WriteStock(JsonWriter& w, const std::shared_ptr<Stock>& stock) {
    // Read turns this null back into an empty reference.
    if (!stock) {
        w.Null();
        return;
    }
    w.StartObject();
    Key(w, "MaxCapacity");
    w.Int(stock->MaxCapacity);
    Key(w, "CurrentCapacity");
    w.Int(stock->CurrentCapacity);
    w.EndObject();
}

void WriteBridge(JsonWriter& w, const std::shared_ptr<BridgeMap>& bridge) {
    if (!bridge) {
        w.Null();
        return;
    }
    w.StartObject();
    for (const auto& [name, price] : *bridge) {
        Key(w, name);
        w.Int(price);
    }
    w.EndObject();
}

// ---- reading ----

enum class Member {
    // The values double as bit positions in seen_, so there can be no more members than an
    // unsigned has bits. Unknown takes bit 0, which ListMissing does not look at.
    Unknown,
    Money,
    Iron,
    Part,
    Speed,
    MaxSpeed,
    Weight,
    LoadCarCount,
    Recycle,
    Factory,
    Bridge
};
// Other stands for true and false, which no stored member accepts.
enum class Kind { Number, String, Null, Other };

// The record's stored members by their stored names.
constexpr std::pair<std::string_view, Member> kMemberNames[] = {
    {"money", Member::Money},
    {"iron", Member::Iron},
    {"part", Member::Part},
    {"speed", Member::Speed},
    {"maxSpeed", Member::MaxSpeed},
    {"weight", Member::Weight},
    {"loadCarCount", Member::LoadCarCount},
    {"RecycleData", Member::Recycle},
    {"FactoryData", Member::Factory},
    {"Bridge", Member::Bridge},
};

// The match is exact, including case. The derived "rotationSpeed" and "minSpeed" are not in the
// table, so they come out as Unknown and are ignored.
Member MemberNamed(std::string_view key) {
    for (const auto& [name, member] : kMemberNames)
        if (name == key) return member;
    return Member::Unknown;
}

// A JSON number as a 32-bit integer: any notation whose value is a whole number in range.
std::optional<std::int32_t> ToInt32(std::string_view number) {
    std::int32_t value = 0;
    // Plain digits such as "12" end here. For "12.0" the scan stops at the dot, so the text goes
    // on to the decimal route and still gives 12.
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc() && end == number.data() + number.size()) return value;
    const std::optional<engine::Decimal> exact = engine::Decimal::TryParse(number);
    if (!exact) return std::nullopt;
    try {
        const std::int32_t whole = exact->ToInt32();
        // The comparison refuses fractions: whatever whole number ToInt32 makes of 1.5, it does
        // not equal 1.5.
        if (engine::Decimal(whole) == *exact) return whole;
    } catch (const engine::DecimalOverflow&) {
    }
    return std::nullopt;
}

// The record's stored maxSpeed must leave its derived speeds representable.
bool DerivableMaxSpeed(const engine::Decimal& maxSpeed) {
    try {
        // rotationSpeed calls minSpeed, so this one call tries both derivations.
        GameData probe;
        probe.maxSpeed = maxSpeed;
        (void)probe.rotationSpeed();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Follows its place by depth_: 0 outside the root, 1 among the record's members, 2 inside a stock
// or the bridge map. A container with no place in the record is skipped as a whole, while depth_
// goes on counting so that its end can be found. A bad value is noted and parsing continues; only
// a root that is not an object stops it.
class RecordHandler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, RecordHandler> {
public:
    RecordHandler(GameData& into, std::vector<std::string>& problems) : data_(into), problems_(problems) {}

    bool notObject = false;

    bool Default() { return Value(Kind::Other, {}); }
    bool Null() { return Value(Kind::Null, {}); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
        return Value(Kind::Number, {text, length});
    }
    bool String(const char* text, rapidjson::SizeType length, bool) {
        return Value(Kind::String, {text, length});
    }
    bool StartObject() { return Open(true); }
    bool StartArray() { return Open(false); }
    bool EndObject(rapidjson::SizeType) { return Close(); }
    bool EndArray(rapidjson::SizeType) { return Close(); }
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        // Keys inside a skipped container must not disturb the names that later messages use.
        if (skipping()) return true;
        const std::string_view key(text, length);
        if (depth_ == 1) {
            member_ = MemberNamed(key);
            memberName_.assign(key);
            // Marked on the key, before the value is known, so a member with a bad value is
            // reported as a problem and not also as missing.
            seen_ |= Bit(member_);
        } else {
            innerKey_.assign(key);
            if (container_ == Member::Recycle || container_ == Member::Factory) {
                const int stock = container_ == Member::Recycle ? 0 : 1;
                if (key == "MaxCapacity") stockSeen_[stock] |= 1;
                if (key == "CurrentCapacity") stockSeen_[stock] |= 2;
            }
        }
        return true;
    }

    // The stored members the text did not hold.
    void ListMissing(std::vector<std::string>& out) const {
        for (const auto& [name, member] : kMemberNames)
            if (!(seen_ & Bit(member))) out.emplace_back(name);
        // A text with "RecycleData":{"MaxCapacity":50} leaves the flags at 1, so just
        // "RecycleData.CurrentCapacity" is listed, and that count keeps its default of 0.
        for (int stock = 0; stock < 2; ++stock) {
            // Only a stock given as an object can lack its counts.
            if (stockSeen_[stock] < 0) continue;
            const char* name = stock == 0 ? "RecycleData" : "FactoryData";
            if (!(stockSeen_[stock] & 1)) out.push_back(std::string(name) + ".MaxCapacity");
            if (!(stockSeen_[stock] & 2)) out.push_back(std::string(name) + ".CurrentCapacity");
        }
    }

private:
    static unsigned Bit(Member m) { return 1u << static_cast<unsigned>(m); }
    bool skipping() const { return skipBelow_ > 0; }

    bool Open(bool isObject) {
        ++depth_;
        if (skipping()) return true;
        if (depth_ == 1) {
            // Returning false for an array makes the reader stop with an error.
            notObject = !isObject;
            return isObject;
        }
        // OpenContainer is tried only for an object, so "RecycleData":[] is reported and the stock
        // already in the record stays.
        if (depth_ == 2 && isObject && OpenContainer()) return true;
        if (depth_ == 2 ? member_ != Member::Unknown : EntryMatters())
            Problem(depth_ == 2 ? memberName_ : ContainerEntryName(), "is not of the stored kind");
        // Everything down to the matching end is ignored. For "RecycleData":{"MaxCapacity":[1]}
        // this is 3: the array is reported once, its 1 is passed over, and the stock's other count
        // can still be read.
        skipBelow_ = depth_;
        return true;
    }

    // Inside a stock only its two counts are read; every member of the bridge map is a bridge.
    bool EntryMatters() const {
        if (container_ == Member::Bridge) return true;
        return container_ != Member::Unknown &&
               (innerKey_ == "MaxCapacity" || innerKey_ == "CurrentCapacity");
    }

    bool Close() {
        // depth_ still counts the container that is closing, so both tests must come before the
        // decrement. The end of a skipped container stops the skipping and leaves container_
        // alone, because a stock or the bridge map may still be open around it.
        if (skipping() && depth_ == skipBelow_)
            skipBelow_ = 0;
        else if (!skipping() && depth_ == 2)
            container_ = Member::Unknown;
        --depth_;
        return true;
    }

    // A top-level member that holds an object starts a fresh one; others are not containers.
    bool OpenContainer() {
        switch (member_) {
        case Member::Recycle:
            // A new object is needed, not a cleared one: the working copy shares its stocks and
            // bridge map with the caller's record, and writing into those would change that record
            // even if the text later fails. It also means that a repeated member starts over and
            // the last one counts.
            data_.RecycleData = std::make_shared<::RecycleData>();
            stockSeen_[0] = 0;
            break;
        case Member::Factory:
            data_.FactoryData = std::make_shared<::FactoryData>();
            stockSeen_[1] = 0;
            break;
        case Member::Bridge:
            data_.Bridge = std::make_shared<BridgeMap>();
            break;
        default:
            return false;
        }
        container_ = member_;
        return true;
    }

    bool Value(Kind kind, std::string_view text) {
        if (skipping()) return true;
        // A bare value as the root, such as 5 or null, is not a record.
        if (depth_ == 0) {
            notObject = true;
            return false;
        }
        if (depth_ == 1)
            TakeMember(kind, text);
        else
            TakeEntry(kind, text);
        return true;
    }

    // A target is written only when its value is usable, so after a bad one it keeps what it held
    // before.
    void TakeMember(Kind kind, std::string_view text) {
        switch (member_) {
        case Member::Unknown:
            return;
        case Member::Money:
            TakeInt(kind, text, data_.money);
            return;
        case Member::Iron:
            TakeInt(kind, text, data_.iron);
            return;
        case Member::Part:
            TakeInt(kind, text, data_.part);
            return;
        case Member::LoadCarCount:
            TakeInt(kind, text, data_.loadCarCount);
            return;
        case Member::Speed:
            TakeDecimal(kind, text, data_.speed);
            return;
        case Member::Weight:
            TakeDecimal(kind, text, data_.weight);
            return;
        case Member::MaxSpeed:
            TakeMaxSpeed(kind, text);
            return;
        case Member::Recycle:
            TakeNone(kind, data_.RecycleData);
            return;
        case Member::Factory:
            TakeNone(kind, data_.FactoryData);
            return;
        case Member::Bridge:
            TakeNone(kind, data_.Bridge);
            return;
        }
    }

    void TakeEntry(Kind kind, std::string_view text) {
        switch (container_) {
        case Member::Recycle:
            // The reference is filled here, because container_ is set only after OpenContainer has
            // made the object.
            TakeStockEntry(kind, text, *data_.RecycleData);
            return;
        case Member::Factory:
            TakeStockEntry(kind, text, *data_.FactoryData);
            return;
        case Member::Bridge: {
            const std::optional<std::int32_t> price = kind == Kind::Number ? ToInt32(text) : std::nullopt;
            // A bridge with a bad price is not added. A name given twice keeps its first place in
            // the order and takes the later price.
            if (price)
                data_.Bridge->insert_or_assign(innerKey_, *price);
            else
                Problem(ContainerEntryName(), "is not a whole 32-bit number; the bridge is dropped");
            return;
        }
        default:
            return;
        }
    }

    // Other names inside a stock are ignored without a message.
    template <class Stock> void TakeStockEntry(Kind kind, std::string_view text, Stock& stock) {
        if (innerKey_ == "MaxCapacity")
            TakeInt(kind, text, stock.MaxCapacity, ContainerEntryName());
        else if (innerKey_ == "CurrentCapacity")
            TakeInt(kind, text, stock.CurrentCapacity, ContainerEntryName());
    }

    void TakeInt(Kind kind, std::string_view text, std::int32_t& target) {
        TakeInt(kind, text, target, memberName_);
    }
    void TakeInt(Kind kind, std::string_view text, std::int32_t& target, const std::string& name) {
        const std::optional<std::int32_t> value = kind == Kind::Number ? ToInt32(text) : std::nullopt;
        if (value)
            target = *value;
        else
            Problem(name, "is not a whole 32-bit number");
    }

    void TakeDecimal(Kind kind, std::string_view text, engine::Decimal& target) {
        std::optional<engine::Decimal> value = ParseDecimal(kind, text);
        // ParseDecimal has already noted the problem when there is no value.
        if (value) target = *value;
    }

    void TakeMaxSpeed(Kind kind, std::string_view text) {
        std::optional<engine::Decimal> value = ParseDecimal(kind, text);
        if (!value) return;
        // An underivable value is refused here, so later reads of minSpeed and rotationSpeed on
        // the loaded record do not throw.
        if (DerivableMaxSpeed(*value))
            data_.maxSpeed = *value;
        else
            Problem(memberName_, "is too large for the speeds derived from it");
    }

    std::optional<engine::Decimal> ParseDecimal(Kind kind, std::string_view text) {
        std::optional<engine::Decimal> value =
            kind == Kind::Number ? engine::Decimal::TryParse(text) : std::nullopt;
        if (!value) Problem(memberName_, "is not a decimal in range");
        return value;
    }

    template <class T> void TakeNone(Kind kind, std::shared_ptr<T>& target) {
        // Null is a legal way to store an absent part, so it is not reported; the caller has to
        // fill the gap.
        if (kind == Kind::Null)
            target.reset();
        else
            Problem(memberName_, "is not an object");
    }

    std::string ContainerEntryName() const { return memberName_ + "." + innerKey_; }

    void Problem(const std::string& member, const char* why) {
        // Past the limit only the message is lost; the value is still handled in the same way.
        if (problems_.size() < kMaxProblems) problems_.push_back("\"" + member + "\" " + why);
    }

    // A hostile text could name thousands of broken members; a handful tells the story.
    static constexpr std::size_t kMaxProblems = 16;

    GameData& data_;
    std::vector<std::string>& problems_;
    int depth_ = 0;
    // Depth of the container being skipped, or 0 when none is; a real container is at least at
    // depth 1, so 0 is free to mean that.
    int skipBelow_ = 0;
    unsigned seen_ = 0;
    int stockSeen_[2] = {-1, -1}; // bit 1 MaxCapacity, bit 2 CurrentCapacity; -1 not an object
    // The latest key at depth 1. It stays set while its container is read, whereas container_ is
    // set only between the start and end of an accepted one.
    Member member_ = Member::Unknown;
    Member container_ = Member::Unknown;
    std::string memberName_;
    std::string innerKey_;
};

} // namespace

void GameDataJson::Write(const GameData& data, std::string& out) {
    // Clearing keeps the capacity that later saves rely on.
    out.clear();
    // One writer for the run: it keeps its nesting stack, so a save in every physics step
    // allocates nothing once `out` has grown to a record's size.
    static StringOut stream;
    static JsonWriter w(stream);
    // The static stream still points at the string of the previous call, which may be gone, so it
    // must be redirected before anything is written. Sharing one writer also means that two calls
    // must not overlap.
    stream.text = &out;
    // A writer takes one root per run; the reset readies it for the next and drops any nesting
    // left by a run that an exception cut short.
    w.Reset(stream);
    w.StartObject();
    Key(w, "money");
    w.Int(data.money);
    Key(w, "iron");
    w.Int(data.iron);
    Key(w, "part");
    w.Int(data.part);
    Key(w, "speed");
    WriteDecimal(w, data.speed);
    Key(w, "rotationSpeed");
    WriteDerived(w, [&] { return data.rotationSpeed(); });
    Key(w, "maxSpeed");
    WriteDecimal(w, data.maxSpeed);
    Key(w, "minSpeed");
    WriteDerived(w, [&] { return data.minSpeed(); });
    Key(w, "weight");
    WriteDecimal(w, data.weight);
    Key(w, "loadCarCount");
    w.Int(data.loadCarCount);
    Key(w, "RecycleData");
    WriteStock(w, data.RecycleData);
    Key(w, "FactoryData");
    WriteStock(w, data.FactoryData);
    Key(w, "Bridge");
    WriteBridge(w, data.Bridge);
    w.EndObject();
}

GameDataJson::ReadResult GameDataJson::Read(std::string_view text, GameData& into) {
    ReadResult result;
    // The copy is shallow: numbers are separate, but the three references are shared until the
    // handler replaces them.
    GameData parsed = into;
    RecordHandler handler(parsed, result.problems);
    rapidjson::MemoryStream stream(text.data(), text.size());
    rapidjson::Reader reader;
    // Numbers arrive as their original text, which lets decimals keep their digits, and the
    // iterative parser keeps deep nesting off the call stack.
    constexpr unsigned flags = rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag;
    // A handler that returns false also ends up here as an error.
    const bool parsed_ok = !reader.Parse<flags>(stream, handler).IsError();
    // The memory stream reads a NUL as the end, so text after one would go unseen.
    if (!parsed_ok || handler.notObject || stream.Tell() != text.size()) {
        // Nothing was taken from the text, so notes on single members would mislead; the caller
        // sees just wellFormed as false.
        result.problems.clear();
        return result;
    }
    result.wellFormed = true;
    handler.ListMissing(result.missing);
    // The last step, so an exception thrown earlier also leaves the caller's record as it was.
    into = std::move(parsed);
    return result;
}
