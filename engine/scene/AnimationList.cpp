#include "engine/scene/AnimationList.h"

#include <cmath>

#include "engine/base/Value.h"
#include "engine/files/PropertyList.h"

namespace engine {

namespace {

const Value* member(const ValueMap& map, const char* key) {
    auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
}

// A finite number not below 0; fallback when missing.
float amountOf(const ValueMap& map, const char* key, float fallback) {
    const Value* value = member(map, key);
    if (!value) return fallback;
    const float number = value->asFloat();
    return std::isfinite(number) && number > 0.f ? number : 0.f;
}

bool isName(const Value& value) { return value.getType() == Value::Type::STRING; }

}  // namespace

bool parseAnimationList(std::string_view text, AnimationList* out) {
    Value top;
    if (!parsePropertyList(text, &top) || top.getType() != Value::Type::MAP) return false;
    const ValueMap& map = top.asValueMap();
    const Value* animations = member(map, "animations");
    if (!animations || animations->getType() != Value::Type::MAP) return false;

    AnimationList result;
    int format = 1;
    if (const Value* properties = member(map, "properties"); properties && properties->getType() == Value::Type::MAP) {
        const ValueMap& props = properties->asValueMap();
        if (member(props, "format")) {
            // Checked as a number first: a huge one must not reach the int.
            const float number = amountOf(props, "format", 1.f);
            format = number == 1.f ? 1 : number == 2.f ? 2 : 0;
        }
        if (const Value* sheets = member(props, "spritesheets"); sheets && sheets->getType() == Value::Type::VECTOR) {
            for (const Value& sheet : sheets->asValueVector())
                if (isName(sheet)) result.sheets.push_back(sheet.asString());
        }
    }
    if (format == 0) return false;

    for (const auto& [name, value] : animations->asValueMap()) {
        if (value.getType() != Value::Type::MAP) continue;
        const ValueMap& entry = value.asValueMap();
        ListedAnimation animation;
        animation.name = name;
        const Value* frames = member(entry, "frames");
        if (frames && frames->getType() == Value::Type::VECTOR) {
            for (const Value& frame : frames->asValueVector()) {
                if (format == 1 && isName(frame)) animation.frames.push_back(ListedFrame{frame.asString(), 1.f});
                if (format == 2 && frame.getType() == Value::Type::MAP) {
                    const ValueMap& f = frame.asValueMap();
                    const Value* spriteFrame = member(f, "spriteframe");
                    if (!spriteFrame || !isName(*spriteFrame)) continue;
                    animation.frames.push_back(ListedFrame{spriteFrame->asString(), amountOf(f, "delayUnits", 1.f)});
                }
            }
        }
        if (format == 1) {
            animation.delayPerUnit = amountOf(entry, "delay", 0.f);
        } else {
            animation.delayPerUnit = amountOf(entry, "delayPerUnit", 0.f);
            const float loops = amountOf(entry, "loops", 1.f);
            animation.loops = loops < 1.f ? 1u
                              : loops > static_cast<float>(AnimationList::kMaxLoops)
                                  ? AnimationList::kMaxLoops
                                  : static_cast<unsigned int>(loops);
            if (const Value* restore = member(entry, "restoreOriginalFrame")) animation.restoreOriginalFrame = restore->asBool();
        }
        result.animations.push_back(std::move(animation));
    }
    *out = std::move(result);
    return true;
}

}  // namespace engine
