#include "platform/nav/NavWorld.h"

#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshCache.h"

namespace eng::nav_detail {
namespace {

NavWorld* g_nav = nullptr;

// Polygon flag for walkable ground: Detour's default filter drops polygons whose flags are 0.
constexpr unsigned short kWalkFlag = 1;
// Path search capacity (polygons).
constexpr int kMaxPathPolys = 512;
// An agent closer than this to its target has arrived even with a stopping distance of 0 (metres):
// the crowd slows down near the goal and would otherwise creep for seconds.
constexpr float kArriveEpsilon = 0.05f;
// Slowest horizontal speed that still turns an agent toward its motion (metres per second).
constexpr float kTurnMinSpeed = 0.1f;
// Below this speed a resting agent does not coast (metres per second; the crowd's own threshold).
constexpr float kStillSpeed = 0.0001f;
// Steps between two steerings of an agent away from the avoidance focus: within its far radius,
// and beyond it (powers of two, so that scaling an acceleration by them and back is exact).
constexpr unsigned kMiddlePeriod = 4, kFarPeriod = 8;

std::string who(const Component& c) {
  return "\"" + c.gameObject().path() + "\" " + c.componentClass().name;
}

}  // namespace

NavWorld* NavWorld::current() {
  return g_nav;
}

NavWorld::NavWorld() {
  if (g_nav) Log::warning("nav: a second navigation world replaces the first");
  g_nav = this;
  filter_.setIncludeFlags(kWalkFlag);
  filter_.setExcludeFlags(0);
}

NavWorld::~NavWorld() {
  if (g_nav == this) g_nav = nullptr;
}

void NavWorld::clear() {
  for (auto& r : agents_)
    if (NavMeshAgent* a = r.get()) {
      a->crowdIndex_ = -1;
      a->placeError_ = "\"" + a->gameObject().path() + "\" NavMeshAgent: no navmesh has been baked";
    }
  for (auto& r : obstacles_)
    if (NavMeshObstacle* o = r.get()) o->crowdIndex_ = -1;
  crowd_.reset();
  query_.reset();
  mesh_.reset();
  byIndex_.clear();
}

int NavWorld::polygonCount() const {
  if (!mesh_) return 0;
  int n = 0;
  const dtNavMesh& m = *mesh_;
  for (int i = 0; i < m.getMaxTiles(); ++i) {
    const dtMeshTile* t = m.getTile(i);
    if (t && t->header) n += t->header->polyCount;
  }
  return n;
}

namespace {

// The triangles to bake as Recast wants them: a vertex array, an index array and their bounds.
struct BakeInput {
  std::vector<float> verts;
  std::vector<int> idx;
  float bmin[3] = {1e30f, 1e30f, 1e30f}, bmax[3] = {-1e30f, -1e30f, -1e30f};
  int nverts = 0, ntris = 0;
};

// A triangle that cannot touch the bake box adds nothing to the mesh and is left out.
bool outsideBox(const NavMeshBuildSettings& s, const NavTriangle& t) {
  for (int k = 0; k < 3; ++k)
    if (std::max({t.a[k], t.b[k], t.c[k]}) < s.boundsMin[k] || std::min({t.a[k], t.b[k], t.c[k]}) > s.boundsMax[k])
      return true;
  return false;
}

BakeInput bakeInput(const NavMeshBuildSettings& s, const std::vector<NavTriangle>& tris) {
  BakeInput in;
  in.verts.reserve(tris.size() * 9);
  in.idx.reserve(tris.size() * 3);
  for (const NavTriangle& t : tris) {
    if (s.bounded() && outsideBox(s, t)) continue;
    for (const Vec3* v : {&t.a, &t.b, &t.c}) {
      in.idx.push_back(static_cast<int>(in.verts.size() / 3));
      for (int k = 0; k < 3; ++k) {
        in.verts.push_back((*v)[k]);
        in.bmin[k] = std::min(in.bmin[k], (*v)[k]);
        in.bmax[k] = std::max(in.bmax[k], (*v)[k]);
      }
    }
  }
  in.nverts = static_cast<int>(in.verts.size() / 3);
  in.ntris = in.nverts / 3;
  return in;
}

rcConfig recastConfig(const NavMeshBuildSettings& s, const BakeInput& in) {
  rcConfig cfg;
  std::memset(&cfg, 0, sizeof(cfg));
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.maxSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  // Polygon simplification as Recast recommends: edges up to 12 m, 1.3 cells of error,
  // regions under 8 x 8 cells dropped and under 20 x 20 merged, hexagons at most.
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cfg.cs * 6;
  cfg.detailSampleMaxError = cfg.ch;
  rcVcopy(cfg.bmin, in.bmin);
  rcVcopy(cfg.bmax, in.bmax);
  cfg.bmax[1] += s.agentHeight;
  // Recast clips what it rasterises to the grid, so the grid is the bake box where there is one.
  if (s.bounded())
    for (int k = 0; k < 3; ++k) {
      cfg.bmin[k] = std::max(cfg.bmin[k], s.boundsMin[k]);
      cfg.bmax[k] = std::min(cfg.bmax[k], s.boundsMax[k]);
    }
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  return cfg;
}

// Recast's intermediate results, freed together.
struct RecastBuild {
  rcHeightfield* hf = nullptr;
  rcCompactHeightfield* chf = nullptr;
  rcContourSet* cset = nullptr;
  rcPolyMesh* pm = nullptr;
  rcPolyMeshDetail* dm = nullptr;
  ~RecastBuild() {
    rcFreeHeightField(hf);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pm);
    rcFreePolyMeshDetail(dm);
  }
};

bool fail(const char* step) {
  Log::error(std::string("nav: bake failed at ") + step);
  return false;
}

// Heightfield, filters, regions, contours, the polygon mesh and its detail mesh.
bool buildPolygons(const rcConfig& cfg, const BakeInput& in, RecastBuild& m) {
  rcContext ctx(false);
  const std::vector<float>& verts = in.verts;
  const std::vector<int>& idx = in.idx;
  const int nverts = in.nverts, ntris = in.ntris;
  m.hf = rcAllocHeightfield();
  if (!m.hf || !rcCreateHeightfield(&ctx, *m.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return fail("heightfield");
  std::vector<unsigned char> areas(ntris, 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nverts, idx.data(), ntris,
                          areas.data());
  if (!rcRasterizeTriangles(&ctx, verts.data(), nverts, idx.data(), areas.data(), ntris, *m.hf,
                            cfg.walkableClimb))
    return fail("rasterise");
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *m.hf);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *m.hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *m.hf);
  m.chf = rcAllocCompactHeightfield();
  if (!m.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *m.hf, *m.chf))
    return fail("compact heightfield");
  // The solid heightfield is not read again: freed now, it does not add to the peak of what follows.
  rcFreeHeightField(m.hf);
  m.hf = nullptr;
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *m.chf)) return fail("erode");
  if (!rcBuildDistanceField(&ctx, *m.chf)) return fail("distance field");
  if (!rcBuildRegions(&ctx, *m.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("regions");
  m.cset = rcAllocContourSet();
  if (!m.cset || !rcBuildContours(&ctx, *m.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *m.cset))
    return fail("contours");
  m.pm = rcAllocPolyMesh();
  if (!m.pm || !rcBuildPolyMesh(&ctx, *m.cset, cfg.maxVertsPerPoly, *m.pm)) return fail("polygon mesh");
  rcFreeContourSet(m.cset);
  m.cset = nullptr;
  m.dm = rcAllocPolyMeshDetail();
  if (!m.dm ||
      !rcBuildPolyMeshDetail(&ctx, *m.pm, *m.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *m.dm))
    return fail("detail mesh");
  return true;
}

}  // namespace

bool NavWorld::bake(const NavMeshBuildSettings& s, const std::vector<NavTriangle>& tris) {
  clear();
  settings_ = s;
  std::vector<std::pair<std::string, std::string>> problems;
  s.checkBounds(problems);
  if (!problems.empty()) {
    Log::error("nav: bake refused: NavMeshSettings." + problems[0].first + ": " + problems[0].second);
    return false;
  }
  const BakeInput in = bakeInput(s, tris);
  if (in.ntris == 0) {
    Log::warning(tris.empty() ? "nav: bake found no walkable geometry"
                              : "nav: bake found no walkable geometry inside its box (boundsMin, boundsMax)");
    return false;
  }
  // The same static geometry and settings give the same mesh: reuse an earlier bake when there is one.
  const NavMeshCacheKey key = NavMeshCache::key(s, in.verts, in.idx);
  if (NavMeshCache::Data cached = NavMeshCache::find(key)) {
    const int size = static_cast<int>(cached->size());
    auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
    if (!data) return fail("Detour data");
    std::memcpy(data, cached->data(), cached->size());
    if (!useDetourData(data, size) || !createCrowd(s)) return false;
    placeWaiting();
    return true;
  }
  const rcConfig cfg = recastConfig(s, in);
  RecastBuild m;
  if (!buildPolygons(cfg, in, m)) return false;
  if (m.pm->npolys == 0) {
    Log::warning("nav: bake produced no walkable polygons");
    return false;
  }
  for (int i = 0; i < m.pm->npolys; ++i)
    if (m.pm->areas[i] == RC_WALKABLE_AREA) m.pm->flags[i] = kWalkFlag;
  if (!createDetourMesh(s, cfg, *m.pm, *m.dm)) return false;
  const dtMeshTile* tile = static_cast<const dtNavMesh&>(*mesh_).getTile(0);
  NavMeshCache::store(key, std::vector<unsigned char>(tile->data, tile->data + tile->dataSize));
  if (!createCrowd(s)) return false;
  placeWaiting();
  return true;
}

bool NavWorld::createDetourMesh(const NavMeshBuildSettings& s, const rcConfig& cfg, const rcPolyMesh& pm,
                                const rcPolyMeshDetail& dm) {
  dtNavMeshCreateParams p;
  std::memset(&p, 0, sizeof(p));
  p.verts = pm.verts;
  p.vertCount = pm.nverts;
  p.polys = pm.polys;
  p.polyAreas = pm.areas;
  p.polyFlags = pm.flags;
  p.polyCount = pm.npolys;
  p.nvp = pm.nvp;
  p.detailMeshes = dm.meshes;
  p.detailVerts = dm.verts;
  p.detailVertsCount = dm.nverts;
  p.detailTris = dm.tris;
  p.detailTriCount = dm.ntris;
  p.walkableHeight = s.agentHeight;
  p.walkableRadius = s.agentRadius;
  p.walkableClimb = s.maxClimb;
  rcVcopy(p.bmin, pm.bmin);
  rcVcopy(p.bmax, pm.bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&p, &data, &size)) return fail("Detour data (too many vertices for one tile?)");
  return useDetourData(data, size);
}

bool NavWorld::useDetourData(unsigned char* data, int size) {
  mesh_.reset(dtAllocNavMesh());
  if (!mesh_ || dtStatusFailed(mesh_->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);
    mesh_.reset();
    return fail("Detour mesh");
  }
  query_.reset(dtAllocNavMeshQuery());
  if (!query_ || dtStatusFailed(query_->init(mesh_.get(), 2048))) {
    clear();
    return fail("Detour query");
  }
  return true;
}

bool NavWorld::createCrowd(const NavMeshBuildSettings& s) {
  crowd_.reset(dtAllocCrowd());
  if (!crowd_ || !crowd_->init(s.maxAgents, s.maxAgentRadius, mesh_.get())) {
    clear();
    return fail("crowd");
  }
  crowd_->getEditableFilter(0)->setIncludeFlags(kWalkFlag);
  // Medium-quality velocity sampling for avoidance (Detour's sample settings).
  dtObstacleAvoidanceParams ap = *crowd_->getObstacleAvoidanceParams(0);
  ap.velBias = 0.5f;
  ap.adaptiveDivs = 5;
  ap.adaptiveRings = 2;
  ap.adaptiveDepth = 2;
  crowd_->setObstacleAvoidanceParams(0, &ap);
  // The coarse quality for agents away from the focus: a third of the samples.
  ap.adaptiveDivs = 3;
  ap.adaptiveRings = 1;
  ap.adaptiveDepth = 1;
  crowd_->setObstacleAvoidanceParams(1, &ap);
  byIndex_.assign(s.maxAgents, nullptr);
  return true;
}

// Everything enabled before the bake takes its place now.
void NavWorld::placeWaiting() {
  std::erase_if(obstacles_, [](auto& r) { return !r; });
  for (auto& r : obstacles_) placeObstacle(*r);
  std::erase_if(agents_, [](auto& r) { return !r; });
  for (auto& r : agents_) {
    NavMeshAgent& a = *r;
    if (place(a, a.transform().position()) && a.hasDestination_) a.setDestination(a.destination_);
  }
}

Vec3 NavWorld::placeExtents(float radius) const {
  const float h = std::max(radius * 2, settings_.cellSize * 4);
  return {h, std::max(settings_.agentHeight * 0.5f, settings_.maxClimb * 2), h};
}

dtPolyRef NavWorld::nearest(const Vec3& p, const Vec3& ext, Vec3& onMesh) const {
  if (!query_ || !math::isFinite(p)) return 0;
  dtPolyRef ref = 0;
  float pt[3];
  if (dtStatusFailed(query_->findNearestPoly(&p.x, &ext.x, &filter_, &ref, pt)) || !ref) return 0;
  onMesh = {pt[0], pt[1], pt[2]};
  return ref;
}

NavMeshPath NavWorld::path(const Vec3& from, const Vec3& to) const {
  NavMeshPath out;
  Vec3 a, b;
  const Vec3 ext = placeExtents(settings_.agentRadius);
  const dtPolyRef ra = nearest(from, ext, a), rb = nearest(to, ext, b);
  if (!ra || !rb) return out;
  dtPolyRef polys[kMaxPathPolys];
  int n = 0;
  const dtStatus st = query_->findPath(ra, rb, &a.x, &b.x, &filter_, polys, &n, kMaxPathPolys);
  if (dtStatusFailed(st) || n == 0) return out;
  const bool partial = (st & DT_PARTIAL_RESULT) || polys[n - 1] != rb;
  Vec3 end = b;
  if (partial) query_->closestPointOnPoly(polys[n - 1], &b.x, &end.x, nullptr);
  float straight[kMaxPathPolys * 3];
  int ns = 0;
  query_->findStraightPath(&a.x, &end.x, polys, n, straight, nullptr, nullptr, &ns, kMaxPathPolys);
  for (int i = 0; i < ns; ++i)
    out.corners.push_back({straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]});
  out.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
  return out;
}

// ---- agents -------------------------------------------------------------------------------------

dtCrowdAgentParams NavWorld::paramsOf(const NavMeshAgent& a) const {
  dtCrowdAgentParams p;
  std::memset(&p, 0, sizeof(p));
  float r = a.radius;
  if (!(r > 0) || r > settings_.maxAgentRadius) {
    Log::warning(who(a) + ".radius must be within 0.." + std::to_string(settings_.maxAgentRadius) +
                 " m; clamped");
    r = std::clamp(std::isfinite(r) ? r : 0.5f, 0.01f, settings_.maxAgentRadius);
  }
  p.radius = r;
  p.height = a.height > 0 ? a.height : settings_.agentHeight;
  p.maxAcceleration = std::max(0.0f, std::isfinite(a.acceleration) ? a.acceleration : 0.0f);
  p.maxSpeed = std::max(0.0f, std::isfinite(a.speed) ? a.speed : 0.0f);
  // Steering look-ahead as Detour suggests: neighbours within 12 radii, path shortcuts within 30.
  p.collisionQueryRange = r * 12;
  p.pathOptimizationRange = r * 30;
  p.separationWeight = 2;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  p.obstacleAvoidanceType = 0;
  p.queryFilterType = 0;
  return p;
}

void NavWorld::agentEnabled(NavMeshAgent& a) {
  if (std::find(agents_.begin(), agents_.end(), Ref<NavMeshAgent>(&a)) == agents_.end())
    agents_.push_back(&a);
  place(a, a.transform().position());
}

void NavWorld::agentDisabled(NavMeshAgent& a) {
  if (crowd_ && a.crowdIndex_ >= 0) {
    crowd_->removeAgent(a.crowdIndex_);
    byIndex_[a.crowdIndex_] = nullptr;
  }
  a.crowdIndex_ = -1;
  std::erase(agents_, Ref<NavMeshAgent>(&a));
}

bool NavWorld::place(NavMeshAgent& a, const Vec3& p) {
  if (crowd_ && a.crowdIndex_ >= 0) {
    crowd_->removeAgent(a.crowdIndex_);
    byIndex_[a.crowdIndex_] = nullptr;
    a.crowdIndex_ = -1;
  }
  if (!crowd_) {
    a.placeError_ = who(a) + ": no navmesh has been baked";
    return false;
  }
  Vec3 on;
  if (!nearest(p, placeExtents(a.radius), on)) {
    a.placeError_ = who(a) + ": no navmesh near (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " +
                    std::to_string(p.z) + ")";
    return false;
  }
  const dtCrowdAgentParams params = paramsOf(a);
  const int idx = crowd_->addAgent(&on.x, &params);
  if (idx < 0) {
    a.placeError_ = who(a) + ": the crowd is full (" + std::to_string(settings_.maxAgents) + " agents)";
    return false;
  }
  a.crowdIndex_ = idx;
  byIndex_[idx] = &a;
  a.placeError_.clear();
  if (a.updatePosition) a.transform().setPosition(on);
  a.version_ = a.transform().version();
  return true;
}

bool NavWorld::sendTo(NavMeshAgent& a) {
  const dtCrowdAgent* ag = crowd_->getAgent(a.crowdIndex_);
  Vec3 goal;
  const dtPolyRef goalRef =
      nearest(a.destination_, placeExtents(std::max(a.radius, settings_.agentRadius) * 2), goal);
  if (!goalRef) {
    a.status_ = NavPathStatus::Invalid;
    a.hasPath_ = false;
    crowd_->resetMoveTarget(a.crowdIndex_);
    return false;
  }
  // Our own search tells complete from partial; the crowd then follows the same end polygon.
  dtPolyRef polys[kMaxPathPolys];
  int n = 0;
  const dtStatus st = query_->findPath(ag->corridor.getFirstPoly(), goalRef, ag->npos, &goal.x, &filter_,
                                       polys, &n, kMaxPathPolys);
  if (dtStatusFailed(st) || n == 0) {
    a.status_ = NavPathStatus::Invalid;
    a.hasPath_ = false;
    return false;
  }
  dtPolyRef endRef = goalRef;
  a.target_ = goal;
  a.status_ = NavPathStatus::Complete;
  if ((st & DT_PARTIAL_RESULT) || polys[n - 1] != goalRef) {
    a.status_ = NavPathStatus::Partial;
    endRef = polys[n - 1];
    query_->closestPointOnPoly(endRef, &goal.x, &a.target_.x, nullptr);
  }
  a.hasPath_ = true;
  if (!a.stopped_) crowd_->requestMoveTarget(a.crowdIndex_, endRef, &a.target_.x);
  return true;
}

void NavWorld::obstacleEnabled(NavMeshObstacle& o) {
  if (std::find(obstacles_.begin(), obstacles_.end(), Ref<NavMeshObstacle>(&o)) == obstacles_.end())
    obstacles_.push_back(&o);
  placeObstacle(o);
}

void NavWorld::obstacleDisabled(NavMeshObstacle& o) {
  if (crowd_ && o.crowdIndex_ >= 0) crowd_->removeAgent(o.crowdIndex_);
  o.crowdIndex_ = -1;
  std::erase(obstacles_, Ref<NavMeshObstacle>(&o));
}

void NavWorld::placeObstacle(NavMeshObstacle& o) {
  if (!crowd_ || o.crowdIndex_ >= 0) return;
  const Vec3 c = o.transform().transformPoint(o.center);
  Vec3 on;
  if (!nearest(c, placeExtents(o.footprintRadius()), on)) return;  // nothing to block off the mesh
  dtCrowdAgentParams p;
  std::memset(&p, 0, sizeof(p));
  p.radius = std::min(o.footprintRadius(), settings_.maxAgentRadius);
  p.height = std::max(o.height, 0.1f);
  p.collisionQueryRange = p.radius * 2;
  p.pathOptimizationRange = p.radius;
  o.crowdIndex_ = crowd_->addAgent(&on.x, &p);
  o.searched_ = false;
}

void NavWorld::update(float dt) {
  if (!crowd_ || !(dt > 0)) return;
  // Obstacles stay where their objects are (the crowd's collision pass nudges every agent); the
  // mesh is searched again only when an obstacle has moved.
  for (auto& r : obstacles_) {
    NavMeshObstacle* o = r.get();
    if (!o || o->crowdIndex_ < 0) continue;
    dtCrowdAgent* ag = crowd_->getEditableAgent(o->crowdIndex_);
    const Vec3 c = o->transform().transformPoint(o->center);
    if (!o->searched_ || c != o->from_) {
      o->searched_ = true;
      o->from_ = c;
      o->onMesh_ = nearest(c, placeExtents(ag->params.radius), o->at_) != 0;
    }
    if (o->onMesh_) dtVcopy(ag->npos, &o->at_.x);
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
  }
  // Agents whose objects were moved by code are put where the object now is.
  for (auto& r : agents_) {
    NavMeshAgent* a = r.get();
    if (!a || a->crowdIndex_ < 0 || a->transform().version() == a->version_) continue;
    if (place(*a, a->transform().position()) && a->hasPath_) sendTo(*a);
  }
  ++step_;
  if (focus_.on) applyFocus();
  crowd_->update(dt, nullptr);
  if (!resting_.empty() || !quickened_.empty()) coastResting(dt);
  for (auto& r : agents_) {
    NavMeshAgent* a = r.get();
    if (!a || a->crowdIndex_ < 0) continue;
    const dtCrowdAgent* ag = crowd_->getAgent(a->crowdIndex_);
    const Vec3 pos(ag->npos[0], ag->npos[1], ag->npos[2]);
    Transform& t = a->transform();
    const Vec3 v(ag->vel[0], 0, ag->vel[2]);
    const bool turn = a->updateRotation && glm::length(v) > kTurnMinSpeed;
    const Quat rot =
        turn ? math::rotateTowards(t.rotation(), math::lookRotation(glm::normalize(v)), a->angularSpeed * dt) : Quat();
    place(t, a->updatePosition, pos, turn, rot);
    a->version_ = t.version();
    if (a->hasPath_ && glm::length(pos - a->target_) <= std::max(a->stoppingDistance, kArriveEpsilon)) {
      // Stop on the spot: gliding on under the crowd's deceleration would overshoot the distance.
      crowd_->resetMoveTarget(a->crowdIndex_);
      dtCrowdAgent* e = crowd_->getEditableAgent(a->crowdIndex_);
      dtVset(e->vel, 0, 0, 0);
      dtVset(e->nvel, 0, 0, 0);
      dtVset(e->dvel, 0, 0, 0);
      a->hasPath_ = false;
    }
  }
}

// Writes an agent's new placement: each write on its own would mark the whole body below the agent
// dirty, so both go into one batch that marks it once.
void NavWorld::place(Transform& t, bool setPos, const Vec3& pos, bool setRot, const Quat& rot) {
  if (!setPos && !setRot) return;
  Transform* parent = t.parent();
  if (setPos) batch_.setLocalPosition(t, parent ? Vec3(parent->worldToLocal() * Vec4(pos, 1)) : pos);
  if (setRot) batch_.setLocalRotation(t, parent ? glm::inverse(parent->rotation()) * glm::normalize(rot) : rot);
  batch_.end();
}

void NavWorld::setFocus(const Vec3& p, float fullRadius, float farRadius) {
  fullRadius = std::max(0.0f, fullRadius);
  farRadius = std::max(fullRadius, farRadius);
  focus_ = {true, p, fullRadius * fullRadius, farRadius * farRadius};
}

void NavWorld::clearFocus() {
  if (!focus_.on) return;
  focus_.on = false;
  applyFocus();  // back to full quality for all
}

// Each agent's avoidance for this step, from its distance to the focus: near it full quality every
// step; out to the far radius coarse sampling, steering every fourth step; beyond, no sampling and
// steering every eighth step. Steps are staggered by crowd index so that each step steers an even
// share. A resting agent is taken out of the crowd's walking for the step (its neighbours still
// see it) and coasts on at its velocity afterwards; on its steering steps it may change its velocity
// by as much as it would have over the steps it rested.
void NavWorld::applyFocus() {
  if (!crowd_) return;
  resting_.clear();
  quickened_.clear();
  for (auto& r : agents_) {
    NavMeshAgent* a = r.get();
    if (!a || a->crowdIndex_ < 0) continue;
    dtCrowdAgent* ag = crowd_->getEditableAgent(a->crowdIndex_);
    unsigned char type = 0;
    bool sample = true;
    unsigned period = 1;
    if (focus_.on) {
      const float dx = ag->npos[0] - focus_.point.x, dz = ag->npos[2] - focus_.point.z;
      const float d2 = dx * dx + dz * dz;
      if (d2 > focus_.full2) type = 1, period = kMiddlePeriod;
      if (d2 > focus_.far2) sample = false, period = kFarPeriod;
    }
    ag->params.obstacleAvoidanceType = type;
    if (sample) ag->params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    else ag->params.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
    if (period == 1 || ag->state != DT_CROWDAGENT_STATE_WALKING) continue;
    if ((step_ + static_cast<unsigned>(a->crowdIndex_)) % period != 0) {
      ag->state = DT_CROWDAGENT_STATE_OFFMESH;  // with no off-mesh move under way: left alone
      resting_.push_back(a->crowdIndex_);
    } else {
      quickened_.push_back({a->crowdIndex_, ag->params.maxAcceleration});
      ag->params.maxAcceleration *= static_cast<float>(period);
    }
  }
}

// After the crowd's step: resting agents walk again and move on at their velocity along the mesh.
void NavWorld::coastResting(float dt) {
  for (const auto& [idx, acceleration] : quickened_) crowd_->getEditableAgent(idx)->params.maxAcceleration = acceleration;
  quickened_.clear();
  for (const int idx : resting_) {
    dtCrowdAgent* ag = crowd_->getEditableAgent(idx);
    ag->state = DT_CROWDAGENT_STATE_WALKING;
    if (dtVlenSqr(ag->vel) <= kStillSpeed * kStillSpeed) continue;
    float to[3];
    dtVmad(to, ag->npos, ag->vel, dt);
    const dtQueryFilter* f = crowd_->getFilter(ag->params.queryFilterType);
    if (ag->corridor.movePosition(to, query_.get(), f)) dtVcopy(ag->npos, ag->corridor.getPos());
    if (ag->targetState == DT_CROWDAGENT_TARGET_NONE || ag->targetState == DT_CROWDAGENT_TARGET_VELOCITY)
      ag->corridor.reset(ag->corridor.getFirstPoly(), ag->npos);
  }
  resting_.clear();
}

void NavWorld::debugLines(std::vector<DebugLine>& out) const {
  if (!mesh_) return;
  const dtNavMesh& m = *mesh_;
  const Color edge(0.1f, 0.8f, 1.0f, 1.0f);
  for (int i = 0; i < m.getMaxTiles(); ++i) {
    const dtMeshTile* t = m.getTile(i);
    if (!t || !t->header) continue;
    for (int p = 0; p < t->header->polyCount; ++p) {
      const dtPoly& poly = t->polys[p];
      for (int j = 0; j < poly.vertCount; ++j) {
        const float* a = &t->verts[poly.verts[j] * 3];
        const float* b = &t->verts[poly.verts[(j + 1) % poly.vertCount] * 3];
        out.push_back({{a[0], a[1] + 0.05f, a[2]}, {b[0], b[1] + 0.05f, b[2]}, edge});
      }
    }
  }
}

}  // namespace eng::nav_detail
