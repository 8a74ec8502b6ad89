#pragma once
// Parsing text that comes from outside the game (a stored list, a level file) into a document,
// with a limit on how deeply it may nest. The reader runs iteratively, so no text can exhaust the
// stack, and a text nested past the limit is refused where it goes too deep instead of being built
// up first. The caller caps the size before parsing.
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct BoundedJsonResult {
    bool ok = false;
    bool tooDeep = false;
    std::size_t offset = 0; // where the parse stopped, for the message
    // What is wrong, in a few words ("nested deeper than 32 levels", "Missing a comma ...").
    std::string what;
};

namespace bounded_json_detail {

// Hands every event to the document, counting the nesting on the way.
class DepthLimit {
public:
    DepthLimit(rapidjson::Document& doc, unsigned maxDepth) : doc_(doc), maxDepth_(maxDepth) {}
    bool tooDeep = false;

    bool Null() { return doc_.Null(); }
    bool Bool(bool b) { return doc_.Bool(b); }
    bool Int(int i) { return doc_.Int(i); }
    bool Uint(unsigned u) { return doc_.Uint(u); }
    bool Int64(std::int64_t i) { return doc_.Int64(i); }
    bool Uint64(std::uint64_t u) { return doc_.Uint64(u); }
    bool Double(double d) { return doc_.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) { return doc_.RawNumber(s, n, copy); }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return doc_.String(s, n, copy); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return doc_.Key(s, n, copy); }
    bool StartObject() { return Deeper() && doc_.StartObject(); }
    bool EndObject(rapidjson::SizeType n) {
        --depth_;
        return doc_.EndObject(n);
    }
    bool StartArray() { return Deeper() && doc_.StartArray(); }
    bool EndArray(rapidjson::SizeType n) {
        --depth_;
        return doc_.EndArray(n);
    }

private:
    bool Deeper() {
        if (++depth_ <= maxDepth_) return true;
        tooDeep = true;
        return false;
    }
    rapidjson::Document& doc_;
    unsigned maxDepth_;
    unsigned depth_ = 0;
};

} // namespace bounded_json_detail

// Parses `text` (which may hold NULs, read as text) into `doc` with `Flags` and the iterative
// reader; on failure `doc` is left empty.
template <unsigned Flags>
BoundedJsonResult ParseBoundedJson(rapidjson::Document& doc, std::string_view text, unsigned maxDepth) {
    BoundedJsonResult result;
    bounded_json_detail::DepthLimit limit(doc, maxDepth);
    rapidjson::ParseResult parsed;
    auto run = [&](rapidjson::Document&) {
        rapidjson::MemoryStream stream(text.data(), text.size());
        rapidjson::Reader reader;
        parsed = reader.Parse<Flags | rapidjson::kParseIterativeFlag>(stream, limit);
        // The memory stream reads a NUL as the end, so text after one would go unseen.
        if (!parsed.IsError() && stream.Tell() != text.size())
            parsed.Set(rapidjson::kParseErrorDocumentRootNotSingular, stream.Tell());
        return !parsed.IsError();
    };
    doc.Populate(run);
    if (parsed.IsError()) {
        doc.SetNull();
        result.offset = parsed.Offset();
        result.tooDeep = limit.tooDeep;
        result.what = limit.tooDeep ? "nested deeper than " + std::to_string(maxDepth) + " levels"
                                    : rapidjson::GetParseError_En(parsed.Code());
        return result;
    }
    result.ok = true;
    return result;
}
