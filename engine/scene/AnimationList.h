#pragma once
// The animations of an animation list: an XML property list whose top
// dictionary holds "animations" (animation name -> dictionary) and optionally
// "properties" ("format" and "spritesheets", the frame sheets the frames come
// from, each a path beside the list or under the search paths).
//
// Animation dictionaries, by the properties' format:
//   1 (or none)  frames: an array of frame names; delay: seconds per frame
//   2            frames: an array of dictionaries of "spriteframe" (a name) and
//                "delayUnits" (1 when missing); delayPerUnit; loops (1 when
//                missing); restoreOriginalFrame
// A frame entry that is not a name (or a dictionary for format 2) is skipped;
// delays, units and loops that are not finite or are negative read as 0 (loops
// as 1, and at most kMaxLoops). Another format, text that is not a property
// list, or no "animations" dictionary reads as false.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ListedFrame {
    std::string name;
    float delayUnits = 1.f;
};

struct ListedAnimation {
    std::string name;
    std::vector<ListedFrame> frames;
    float delayPerUnit = 0.f;
    unsigned int loops = 1;
    bool restoreOriginalFrame = false;
};

struct AnimationList {
    static constexpr unsigned int kMaxLoops = 1u << 24;
    std::vector<ListedAnimation> animations;   // in name order
    std::vector<std::string> sheets;
};

bool parseAnimationList(std::string_view text, AnimationList* out);

}  // namespace engine
