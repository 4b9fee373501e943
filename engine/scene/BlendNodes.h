#pragma once
// The nodes that draw with a blend function of their own and gather what they
// draw: the sprite batch node, the particle batch node and the motion streak
// (each in its header), over their base, BlendNode.h.
#include "engine/scene/BlendNode.h"
#include "engine/scene/MotionStreak.h"
#include "engine/scene/ParticleBatchNode.h"
#include "engine/scene/SpriteBatchNode.h"
