#pragma once
// Base of every behaviour attached to an object. Lifecycle (all optional; overrides must be public):
//   awake()       once, when the object is first active after creation, even if disabled
//   onEnable()    on every real change to enabled-and-active
//   start()       once, only while enabled, before the first update()
//   fixedUpdate() every fixed step; update() every frame; lateUpdate() after updates; onGUI()
//   onDisable()   on every real change away from enabled-and-active
//   onDestroy()   last, at the end of the frame in which the object or component was destroyed
// Disabled components still receive messages, contacts and delayed calls.
#include <string>
#include <string_view>

#include "platform/core/ComponentClass.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "platform/core/Value.h"

namespace eng {

class Object;
class Transform;
class Collider;
struct Collision;

class Component : public Entity {
 public:
  ~Component() override;

  Object& gameObject() const { return *object_; }
  Transform& transform() const;
  virtual const ComponentClass& componentClass() const = 0;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool isActiveAndEnabled() const;
  bool isStarted() const { return started_; }

  // ---- lifecycle ----
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void fixedUpdate() {}
  virtual void onGUI() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  // ---- contacts (delivered after each fixed step) ----
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerStay(Collider&) {}
  virtual void onTriggerExit(Collider&) {}
  virtual void onCollisionEnter(const Collision&) {}
  virtual void onCollisionStay(const Collision&) {}
  virtual void onCollisionExit(const Collision&) {}

  // ---- operations by name ----
  // Calls an operation of this component's class; false when it has none of that name or the
  // argument cannot be converted to its parameter (the call is then not made).
  bool callOperation(std::string_view op, const Value& arg = {});
  bool hasOperation(std::string_view op) const;

  // ---- delayed calls (game time) ----
  void invoke(std::string_view op, float delaySeconds);
  void invokeRepeating(std::string_view op, float firstDelay, float interval);
  void cancelInvoke();                    // every pending call of this component
  void cancelInvoke(std::string_view op);
  bool isInvoking() const;
  bool isInvoking(std::string_view op) const;

  // ---- routines ----
  RoutineId startRoutine(Routine r, std::string_view name = {});
  // Starts a routine registered by name (ClassBuilder::routine); none when the class has no such routine.
  RoutineId startRoutine(std::string_view registeredName);
  void stopRoutine(RoutineId id);
  void stopRoutine(std::string_view name);
  void stopAllRoutines();
  bool isRoutineRunning(RoutineId id) const;

  // ---- shortcuts ----
  template <class T>
  T* getComponent() const;
  const std::string& name() const;

 protected:
  Component() = default;

 private:
  friend class Object;
  friend class World;
  friend class ContentBuilder;
  Object* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // onEnable ran without a matching onDisable
  bool destroyed_ = false;      // destroy requested
  int listSlot_[4] = {-1, -1, -1, -1};  // positions in the world's update lists
  const ComponentClass* indexedAs_ = nullptr;  // the world's live components by class
  int classSlot_ = -1;
};

}  // namespace eng
