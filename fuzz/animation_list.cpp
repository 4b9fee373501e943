// Any bytes as an animation list: the reader gives animations with finite,
// non-negative timing and loops in range, or false; never a crash, a leak or
// unbounded recursion.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/scene/AnimationList.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::AnimationList list;
    if (!engine::parseAnimationList(std::string_view(reinterpret_cast<const char*>(data), size), &list)) return 0;
    for (const engine::ListedAnimation& animation : list.animations) {
        fuzzsupport::check(std::isfinite(animation.delayPerUnit) && animation.delayPerUnit >= 0.f, "delay per unit");
        fuzzsupport::check(animation.loops >= 1 && animation.loops <= engine::AnimationList::kMaxLoops, "loops");
        float units = 0.f;
        for (const engine::ListedFrame& frame : animation.frames) {
            fuzzsupport::check(std::isfinite(frame.delayUnits) && frame.delayUnits >= 0.f, "frame delay units");
            units += frame.delayUnits;
        }
        fuzzsupport::check(!std::isnan(units), "total units");
    }
    return 0;
}
