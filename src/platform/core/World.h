#pragma once
// The objects of the running scene and the scene list. Destruction is deferred to the end of the
// frame; a scene load happens at the end of the frame in which it was asked for.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"

namespace eng {

class Template;

struct SceneInfo {
  std::string name;
  std::string file;  // content-relative, "scenes/mission.json"
};

// Progress of a background scene load (0..1); the switch happens when progress reaches 1.
class AsyncLoad {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }

 private:
  friend class World;
  float progress_ = 0;
  bool done_ = false;
  int scene_ = -1;
  int framesLeft_ = 0;
};

class World {
 public:
  static World& instance();

  // ---- objects ----
  // An empty active object at the scene root.
  Object* createEmpty(std::string name, Transform* parent = nullptr);
  // Builds a copy of a template and places it; the copy's awake and onEnable run before this
  // returns (when it ends up active). Returns nullptr (with a log line) when the template is none.
  Object* instantiate(const TemplateRef& t, const Vec3& position, const Quat& rotation,
                      Transform* parent = nullptr);
  Object* instantiate(const TemplateRef& t, Transform* parent = nullptr);
  // The same copy left inactive (nothing of it has run yet): the caller sets its fields, then
  // activates it with setActive(true), which runs awake and onEnable with those fields in place.
  Object* instantiateInactive(const TemplateRef& t, const Vec3& position, const Quat& rotation);
  // Destroys at the end of this frame (or after `delay` game seconds): children too.
  void destroy(Object* obj, float delay = 0);
  void destroy(Component* c);
  // Keeps a root object (and its children) through scene loads.
  void dontDestroyOnLoad(Object* obj);

  // ---- lookups ----
  // First active object of that name (in scene order); includeInactive also searches inactive ones.
  Object* find(std::string_view name, bool includeInactive = false) const;
  // Path from the scene root: "/Canvas/HUD/TxtCash" (or without the leading slash).
  Object* findPath(std::string_view path) const;
  std::vector<Object*> findWithTag(std::string_view tag) const;
  const std::vector<Object*>& roots() const { return roots_; }
  template <class T>
  std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    if constexpr (detail::OwnClassTable<T>) {
      std::vector<Component*> found;
      componentsOfClass(T::staticClass(), includeInactive, found);
      out.reserve(found.size());
      for (Component* c : found) out.push_back(static_cast<T*>(c));
    } else {
      for (Object* r : roots_) r->collectComponentsInChildren<T>(out, includeInactive);
    }
    return out;
  }
  // Every component of class `cls` or of a class derived from it in the scene, in the order a walk
  // from the roots meets them (on active objects only unless `includeInactive`), found from the
  // live components by class instead of walking the tree.
  void componentsOfClass(const ComponentClass& cls, bool includeInactive, std::vector<Component*>& out) const;
  // Engine internals: objects and content keep the live components by class.
  static void indexComponent(Component& c);
  static void unindexComponent(Component& c);
  // Engine internals: objects keep the index of objects by name that find() reads.
  static void indexName(Object& o);
  static void unindexName(Object& o);
  // Engine internals: the tree changed in a way a walk from the roots can see (an object joined,
  // left, moved, was switched on or off; a component was added or removed).
  static void noteStructureChange() { ++structure_; }
  // Grows with every such change: a reader that kept pointers into the tree checks them again when
  // it moved on.
  static uint64_t structureCount() { return structure_; }
  template <class T>
  T* findObjectOfType(bool includeInactive = false) const {
    for (Object* r : roots_)
      if (auto* t = r->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  size_t objectCount() const { return objectCount_; }

  // ---- scenes ----
  void setSceneList(std::vector<SceneInfo> scenes);
  const std::vector<SceneInfo>& sceneList() const { return scenes_; }
  int sceneIndex(std::string_view name) const;  // -1 when unknown
  // Loads at the end of this frame; false (with a log line) for an unknown scene.
  bool loadScene(int index);
  bool loadScene(std::string_view name);
  AsyncLoad* loadSceneAsync(int index);
  int activeSceneIndex() const { return activeScene_; }
  const std::string& activeSceneName() const;
  // Loads now (start-up and tests); false and log lines when the scene cannot be built.
  bool loadSceneNow(int index);
  bool hasPendingLoad() const { return pendingScene_ >= 0; }
  // Runs once after every scene load (the app uses it for headless set-up).
  void addSceneLoadedListener(std::function<void(int index)> fn);
  // Runs before a scene is torn down (modules drop per-scene state).
  void addSceneUnloadListener(std::function<void()> fn);

  // ---- engine internals ----
  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  void clearQuit() { quitRequested_ = false; }
  void runStarts();
  void runUpdate();
  void runLateUpdate();
  void runFixedUpdate();
  void runGUI();
  void endOfFrame();
  void clearAll();  // destroys everything, persistent objects too (shutdown and tests)

  // Objects built from content join the world here (used by the content loader).
  void adopt(Object* root, Transform* parent, bool activate);
  void notifyActivation(Object& obj, bool nowActive);  // used by Object
  void notifyEnabled(Component& c, bool nowEnabled);   // used by Component
  void notifyReparented(Object& obj, bool wasRoot);    // used by Transform
  void notifyComponentAdded(Component& c);             // used by Object::addComponent
  void notifyRootAdopted(Object& root) { activateTree(root); }  // used by the content loader
  int rootIndex(const Object& obj) const;

 private:
  World() = default;
  enum Phase { kUpdate, kLate, kFixed, kGUI, kPhaseCount };
  void addToLists(Component& c);
  void removeFromLists(Component& c);
  void runList(Phase p);
  void destroyNow(Object* obj);
  void destroyComponentNow(Component* c);
  void forgetComponent(Component& c);
  void unloadScene();
  void activateTree(Object& obj);
  void deactivateTree(Object& obj, bool destroying);
  void callDestroy(Object& obj);
  void collectOfClass(const std::vector<const ComponentClass*>& kinds, bool includeInactive,
                     std::vector<Component*>& out) const;
  // Position of each root in roots_.
  const std::unordered_map<const Object*, int>& rootIndexMap() const;

  std::vector<Object*> roots_;  // owned (delete in destroyNow)
  std::vector<Component*> lists_[kPhaseCount];
  bool listDirty_[kPhaseCount] = {};
  size_t listDead_[kPhaseCount] = {};
  std::vector<Component*> pendingStart_;
  std::vector<Ref<Object>> pendingDestroy_;
  std::vector<Ref<Component>> pendingComponentDestroy_;
  std::vector<SceneInfo> scenes_;
  std::vector<std::function<void(int)>> loadedListeners_;
  std::vector<std::function<void()>> unloadListeners_;
  std::unique_ptr<AsyncLoad> async_;
  int activeScene_ = -1;
  int pendingScene_ = -1;
  size_t objectCount_ = 0;
  bool quitRequested_ = false;
  uint64_t addSeq_ = 0;
  static inline uint64_t structure_ = 0;
  mutable std::unordered_map<const Object*, int> rootAt_;
  mutable size_t rootAtFor_ = 0;  // roots_[0, rootAtFor_) are in rootAt_
  mutable bool rootAtValid_ = false;
};

}  // namespace eng
