#pragma once
// The engine's own shader programs, each made once and kept for the process:
// a program of the two sources, retained for its maker. Null when it cannot be
// made. Main thread only.
#include "engine/renderer/GLProgram.h"

namespace engine {

inline GLProgram* retainedProgram(const char* vertexSource, const char* fragmentSource) {
    GLProgram* made = GLProgram::createWithByteArrays(vertexSource, fragmentSource);
    if (made) made->retain();
    return made;
}

}  // namespace engine
