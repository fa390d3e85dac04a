// Navigation: our layer against the same work done with raw Recast/Detour calls, side by side.
//   Bake/*:  navmesh bake of a 100 m x 100 m level with 200 obstacle boxes.
//   Crowd/*: one agent update (1/60 s) for 50, 200 and 500 agents crossing the level.
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavModule.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsModule.h"

namespace {

// Used by both sides, so a change here moves both figures. maxAgents must stay above the largest
// crowd run, 500.
eng::NavMeshBuildSettings benchSettings() {
  eng::NavMeshBuildSettings s;
  s.cellSize = 0.3f;
  s.cellHeight = 0.2f;
  s.maxAgents = 600;
  return s;
}

// The engine is a member initializer, so it exists before the constructor body installs modules
// and creates objects. The fixed seed gives each Level in a run the same obstacles, which keeps
// the raw and wrapped benchmarks comparable.
struct Level {
  std::unique_ptr<eng::Engine> engine = std::make_unique<eng::Engine>();
  Level() {
    eng::Log::setConsoleLevel(eng::LogLevel::Error);
    eng::installPhysicsModule(*engine);
    eng::installNavModule(*engine);
    // One metre thick and centred at -0.5, so the walking surface lies at y = 0.
    add({0, -0.5f, 0}, {100, 1, 100});
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> xz(-48, 48), s(0.5f, 2.5f);
    // Centres reach 48 and half widths at most 1.25, so no box goes past 49.25 on a ground that
    // ends at 50. Height 2 centred at y = 1 stands each box on the ground.
    for (int i = 0; i < 200; ++i) add({xz(rng), 1, xz(rng)}, {s(rng), 2, s(rng)});
  }
  void add(eng::Vec3 p, eng::Vec3 size) {
    eng::Object* o = eng::World::instance().createEmpty("Block");
    o->transform().setPosition(p);
    o->addComponent<eng::BoxCollider>()->setSize(size);
  }
};

// The Recast/Detour pipeline written directly against the libraries, same parameters as ours.
dtNavMesh* rawBake(const eng::NavMeshBuildSettings& s, const std::vector<eng::NavTriangle>& tris) {
  // Turns a triangle list into a single-tile Detour mesh. The caller owns the result and must
  // release it with dtFreeNavMesh.
  std::vector<float> verts;
  std::vector<int> idx;
  for (auto& t : tris)
    for (const eng::Vec3* v : {&t.a, &t.b, &t.c}) {
      // The index is taken before the vertex is appended, so it names the slot about to be filled.
      // Corners are not shared between triangles: two triangles give six vertices and indices 0 to
      // 5.
      idx.push_back(static_cast<int>(verts.size() / 3));
      verts.insert(verts.end(), {v->x, v->y, v->z});
    }
  const int nv = static_cast<int>(verts.size() / 3), nt = static_cast<int>(tris.size());
  rcConfig cfg;
  std::memset(&cfg, 0, sizeof(cfg));
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.maxSlope;
  // Recast wants these in cells. Height and radius round up and climb rounds down, so rounding
  // never admits a place too tight or a step too high. For example, a radius of 0.5 over 0.3 cells
  // is 1.67 and becomes 2.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Region areas are counted in cells: 64 cells of 0.3 by 0.3 are 5.76 square metres, and 400 are
  // 36.
  cfg.minRegionArea = 64;
  cfg.mergeRegionArea = 400;
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cfg.cs * 6;
  cfg.detailSampleMaxError = cfg.ch;
  rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
  cfg.bmax[1] += s.agentHeight;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  rcContext ctx(false);
  rcHeightfield* hf = rcAllocHeightfield();
  rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
  // Zero is Recast's unwalkable area. The marking call below only raises triangles within the
  // slope limit, so steeper ones keep this value.
  std::vector<unsigned char> areas(nt, 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, idx.data(), nt, areas.data());
  rcRasterizeTriangles(&ctx, verts.data(), nv, idx.data(), areas.data(), nt, *hf, cfg.walkableClimb);
  // This filter can make spans walkable again, so it has to run before the ledge filter, whose
  // result it would otherwise override.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
  rcCompactHeightfield* chf = rcAllocCompactHeightfield();
  rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf);
  // Pulls the walkable area back from walls and edges by the agent radius, so that later path
  // queries can treat an agent as a point.
  rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
  // The region builder reads this distance field, so it must be built first, and after the erosion
  // that changes the area.
  rcBuildDistanceField(&ctx, *chf);
  rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
  rcContourSet* cs = rcAllocContourSet();
  rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cs);
  rcPolyMesh* pm = rcAllocPolyMesh();
  rcBuildPolyMesh(&ctx, *cs, cfg.maxVertsPerPoly, *pm);
  rcPolyMeshDetail* dm = rcAllocPolyMeshDetail();
  rcBuildPolyMeshDetail(&ctx, *pm, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dm);
  // Detour's default query filter accepts a polygon only if it has a flag set, and Recast leaves
  // them at zero. Without this loop, Crowd_Raw would find no polygon to stand on.
  for (int i = 0; i < pm->npolys; ++i) pm->flags[i] = 1;
  dtNavMeshCreateParams p;
  std::memset(&p, 0, sizeof(p));
  p.verts = pm->verts;
  p.vertCount = pm->nverts;
  p.polys = pm->polys;
  p.polyAreas = pm->areas;
  p.polyFlags = pm->flags;
  p.polyCount = pm->npolys;
  p.nvp = pm->nvp;
  p.detailMeshes = dm->meshes;
  p.detailVerts = dm->verts;
  p.detailVertsCount = dm->nverts;
  p.detailTris = dm->tris;
  p.detailTriCount = dm->ntris;
  // World units here, unlike the cell counts in cfg.
  p.walkableHeight = s.agentHeight;
  p.walkableRadius = s.agentRadius;
  p.walkableClimb = s.maxClimb;
  rcVcopy(p.bmin, pm->bmin);
  rcVcopy(p.bmax, pm->bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  dtCreateNavMeshData(&p, &data, &size);
  dtNavMesh* mesh = dtAllocNavMesh();
  // The flag hands data to the mesh, which frees it with itself, so it is not freed here. The
  // Recast structures below can go because dtCreateNavMeshData has copied what it needs.
  mesh->init(data, size, DT_TILE_FREE_DATA);
  rcFreeHeightField(hf);
  rcFreeCompactHeightfield(chf);
  rcFreeContourSet(cs);
  rcFreePolyMesh(pm);
  rcFreePolyMeshDetail(dm);
  return mesh;
}

void Bake_Raw(benchmark::State& st) {
  Level l;
  const auto s = benchSettings();
  // Collected once outside the loop, so the raw figure leaves out gathering the triangles; it does
  // include freeing each mesh.
  const auto tris = eng::NavMesh::collectGeometry(s);
  for (auto _ : st) dtFreeNavMesh(rawBake(s, tris));
}

void Bake_Ours(benchmark::State& st) {
  Level l;
  const auto s = benchSettings();
  for (auto _ : st) eng::NavMesh::bake(s);
  st.counters["polygons"] = eng::NavMesh::polygonCount();
}

// Start and goal of agent i: from one side of the level to the other.
void route(int i, eng::Vec3& from, eng::Vec3& to) {
  // Seeding by agent index gives agent i the same route in both crowd benchmarks. Rows repeat
  // every ten agents: i = 3 and i = 13 both start at z = -42 and head for z = 42, at their own x.
  std::mt19937 rng(100 + i);
  std::uniform_real_distribution<float> u(-45, 45);
  from = {u(rng), 0, -45 + (i % 10)};
  to = {u(rng), 0, 45 - (i % 10)};
}

void Crowd_Ours(benchmark::State& st) {
  Level l;
  eng::NavMesh::bake(benchSettings());
  const int n = static_cast<int>(st.range(0));
  for (int i = 0; i < n; ++i) {
    eng::Vec3 a, b;
    route(i, a, b);
    eng::Object* o = eng::World::instance().createEmpty("Agent");
    o->transform().setPosition(a);
    o->addComponent<eng::NavMeshAgent>()->setDestination(b);
  }
  auto* nav = l.engine->module<eng::NavModule>();
  // The module is called directly, with no engine frame around it, so the step is set by hand to
  // match the 1/60 given to the raw crowd.
  eng::Time::state().deltaTime = 1 / 60.0f;
  for (auto _ : st) nav->afterUpdate();
}

void Crowd_Raw(benchmark::State& st) {
  Level l;
  const auto s = benchSettings();
  dtNavMesh* mesh = rawBake(s, eng::NavMesh::collectGeometry(s));
  dtNavMeshQuery* q = dtAllocNavMeshQuery();
  q->init(mesh, 2048);
  dtCrowd* crowd = dtAllocCrowd();
  crowd->init(s.maxAgents, s.maxAgentRadius, mesh);
  // Slot 0 is the one the agents use, since the memset below leaves their obstacleAvoidanceType at
  // 0. Copying it first keeps the library's values for the fields not changed here.
  dtObstacleAvoidanceParams ap = *crowd->getObstacleAvoidanceParams(0);
  ap.velBias = 0.5f;
  ap.adaptiveDivs = 5;
  ap.adaptiveRings = 2;
  ap.adaptiveDepth = 2;
  crowd->setObstacleAvoidanceParams(0, &ap);
  dtQueryFilter filter;
  const float ext[3] = {1, 1, 1};
  const int n = static_cast<int>(st.range(0));
  for (int i = 0; i < n; ++i) {
    eng::Vec3 a, b;
    route(i, a, b);
    dtCrowdAgentParams p;
    std::memset(&p, 0, sizeof(p));
    p.radius = 0.5f;
    p.height = 2;
    p.maxAcceleration = 8;
    p.maxSpeed = 3.5f;
    p.collisionQueryRange = 6;
    p.pathOptimizationRange = 15;
    p.separationWeight = 2;
    // The flags switch on the fields above: separationWeight, for one, has no effect without
    // DT_CROWD_SEPARATION.
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    float pa[3], pb[3];
    dtPolyRef ra = 0, rb = 0;
    // Passes the vector as a float[3], which relies on x, y and z lying next to each other in
    // Vec3.
    q->findNearestPoly(&a.x, ext, &filter, &ra, pa);
    q->findNearestPoly(&b.x, ext, &filter, &rb, pb);
    const int idx = crowd->addAgent(pa, &p);
    // addAgent gives -1 when the crowd is full, and rb stays 0 when no polygon lies within ext of
    // the goal; either way no move is requested.
    if (idx >= 0 && rb) crowd->requestMoveTarget(idx, rb, pb);
  }
  for (auto _ : st) crowd->update(1 / 60.0f, nullptr);
  // The crowd and the query both point at the mesh, so it is freed last.
  dtFreeCrowd(crowd);
  dtFreeNavMeshQuery(q);
  dtFreeNavMesh(mesh);
}

}  // namespace

BENCHMARK(Bake_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(Bake_Ours)->Unit(benchmark::kMillisecond);
// A fixed 300 steps are 5 simulated seconds, so each run times the same stretch of the walk. At
// 3.5 m/s a raw agent covers at most 17.5 m of a crossing of at least 72 m, so none arrives and
// lightens the load.
BENCHMARK(Crowd_Raw)->Arg(50)->Arg(200)->Arg(500)->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(Crowd_Ours)->Arg(50)->Arg(200)->Arg(500)->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
