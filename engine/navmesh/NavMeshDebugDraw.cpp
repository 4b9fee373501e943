// NavMesh: its polygons and its agents' paths as debug lines.
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>

#include "engine/3d/DebugLines.h"
#include "engine/navmesh/NavMesh.h"

namespace engine {

namespace {

const Color4F kPolygonEdge{0.f, 0.75f, 1.f, 1.f};
const Color4F kAgentPath{1.f, 1.f, 0.f, 1.f};

Vec3 at(const float* v) { return Vec3(v[0], v[1], v[2]); }

}  // namespace

void NavMesh::debugLines(DebugLines& out) const {
    if (_navMesh) {
        const dtNavMesh* mesh = _navMesh;
        for (int t = 0; t < mesh->getMaxTiles(); ++t) {
            const dtMeshTile* tile = mesh->getTile(t);
            if (!tile || !tile->header) continue;
            for (int p = 0; p < tile->header->polyCount; ++p) {
                const dtPoly& poly = tile->polys[p];
                if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
                for (int j = 0; j < poly.vertCount; ++j) {
                    const float* a = &tile->verts[poly.verts[j] * 3];
                    const float* b = &tile->verts[poly.verts[(j + 1) % poly.vertCount] * 3];
                    out.add(at(a), at(b), kPolygonEdge);
                }
            }
        }
    }
    if (_crowd) {
        for (int i = 0; i < _crowd->getAgentCount(); ++i) {
            const dtCrowdAgent* agent = _crowd->getAgent(i);
            if (!agent || !agent->active) continue;
            Vec3 from = at(agent->npos);
            for (int c = 0; c < agent->ncorners; ++c) {
                const Vec3 to = at(&agent->cornerVerts[c * 3]);
                out.add(from, to, kAgentPath);
                from = to;
            }
        }
    }
}

}  // namespace engine
