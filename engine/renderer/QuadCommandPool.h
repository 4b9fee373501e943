#pragma once
// The quad commands a node that gathers other nodes' quads (a batch node) queues
// in one frame: a run of quads of one style goes into one command, a change of
// style starts the next. The pool keeps its commands from frame to frame (the
// renderer needs them until the frame is drawn, and a frame allocates nothing
// once the pool has grown); begin() starts a frame's gathering, flush() queues
// the command being filled so that what the node queues next comes after it.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/renderer/QuadCommand.h"

namespace engine {

class QuadCommandPool {
public:
    // Forgets the last frame's commands (they must have been drawn).
    void begin() {
        _used = 0;
        _open = false;
    }
    // The command to add quads of this style to: the open one when its style is
    // the same, else a new one (the open one is queued first).
    QuadCommand& commandFor(Renderer* renderer, float globalOrder, Texture2D* texture, GLProgramState* state,
                            const BlendFunc& blend) {
        if (_open) {
            QuadCommand& open = *_commands[_used - 1];
            if (open.getTexture() == texture && open.getProgramState() == state && open.getBlendFunc() == blend &&
                open.getGlobalOrder() == globalOrder)
                return open;
            flush(renderer);
        }
        if (_used == _commands.size()) _commands.push_back(std::make_unique<QuadCommand>());
        QuadCommand& next = *_commands[_used++];
        next.init(globalOrder, texture, state, blend);
        _open = true;
        return next;
    }
    // Queues the open command, if it holds quads.
    void flush(Renderer* renderer) {
        if (!_open) return;
        _open = false;
        QuadCommand& open = *_commands[_used - 1];
        if (open.getQuadCount() > 0) renderer->addCommand(&open);
    }

private:
    std::vector<std::unique_ptr<QuadCommand>> _commands;
    size_t _used = 0;
    bool _open = false;
};

}  // namespace engine
