#pragma once
// The base of nodes that draw with a blend function of their own (sprite and
// particle batch nodes, motion streaks, particle systems, atlas nodes): they
// keep the function scripts set, premultiplied-alpha blending by default.
#include "engine/renderer/RenderRecords.h"
#include "engine/scene/Node.h"

namespace engine {

template <class Self>
class BlendNode : public Node, public BlendProtocol {
public:
    // A new node, autoreleased.
    static Self* create() { return autoreleased(new Self, true); }
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

protected:
    BlendNode() = default;

private:
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace engine
