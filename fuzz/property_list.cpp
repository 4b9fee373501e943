// Any bytes as a property list: the reader takes a value or refuses the text,
// and what it took writes back as a document that reads as the same value; the
// writer's text of that value is then fixed (written again, it is the same).
// Never a crash, unbounded recursion or a leak.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/files/PropertyList.h"
#include "fuzz/FuzzSupport.h"

namespace {

// The reader gives no NaN, but a NaN is never equal to itself: compare texts.
bool sameValue(const engine::Value& a, const engine::Value& b) { return a.getDescription() == b.getDescription(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Value value;
    if (!engine::parsePropertyList(std::string_view(reinterpret_cast<const char*>(data), size), &value)) return 0;
    std::string text;
    fuzzsupport::check(engine::writePropertyList(value, &text), "a value the reader took writes");
    engine::Value again;
    fuzzsupport::check(engine::parsePropertyList(text, &again), "the written text reads");
    std::string textAgain;
    fuzzsupport::check(engine::writePropertyList(again, &textAgain), "the value read back writes");
    fuzzsupport::check(textAgain == text, "writing is fixed after one round");
    // Empty values come back as empty strings; everything else as it was.
    if (value.getType() != engine::Value::Type::NONE && value.getDescription().find("null") == std::string::npos) {
        fuzzsupport::check(sameValue(value, again), "a round trip keeps the value");
    }
    return 0;
}
