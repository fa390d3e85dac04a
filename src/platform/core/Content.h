#pragma once
// Content in JSON: scenes, templates and data records. Every error names the file, the object path,
// the component and the field. Object node format:
//   { "name": "Zombie", "tag": "Untagged", "layer": 13, "active": true,
//     "position": [x, y, z], "rotation": [x, y, z] (euler degrees), "scale": [x, y, z],
//     "components": [ { "type": "AI_For_Zombie", "enabled": true, "<field>": value, ... } ],
//     "children": [ ... ] }
// or an instance of a template: { "instance": "@templates/zombie", "name": ..., "position": ..., ... }
// (name, tag, layer, active and the transform may be overridden).
// References are paths: "/A/B" from the scene root (in a template: from the template's root,
// so references inside a copy point inside the copy), "A/B" from the object holding the component,
// "." the object itself, ".." its parent; "@templates/x" a template.
// A scene file is { "objects": [ ...nodes... ] }.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Reflection.h"

namespace eng {

class Object;
class Component;

struct ContentError {
  std::string file, object, component, field, message;
  std::string text() const;  // "file: /Obj/Path: Component.field: message"
};

class Template {
 public:
  virtual ~Template() = default;
  virtual const std::string& path() const = 0;  // "templates/zombie.json"
  virtual const std::string& rootName() const = 0;
};

class Content {
 public:
  static Content& instance();

  void setRoot(std::string dir);
  const std::string& root() const { return root_; }
  // The content folder: --content, else $TORVANE_CONTENT, else the source tree's content/.
  static std::string defaultRoot();
  // Resolves a content-relative file and refuses paths that leave the content folder.
  bool resolve(std::string_view relative, std::string& absolute) const;

  // "@templates/zombie", "templates/zombie" or "templates/zombie.json". Cached. None on error.
  TemplateRef loadTemplate(std::string_view ref, std::vector<ContentError>* errors = nullptr);
  // Builds a scene file into the world; on error nothing is added and the errors are returned.
  bool buildScene(std::string_view file, std::vector<ContentError>& errors);
  // Builds a template's tree outside the world (nothing runs); caller owns it until adopt().
  Object* build(const Template& t, std::vector<ContentError>& errors);
  // Builds a tree from JSON text (tests and tools); template-style path rules.
  Object* buildFromText(std::string_view json, std::string_view fileLabel, std::vector<ContentError>& errors);
  // Loads a data file into a record type (catalogues, tuning tables).
  bool loadRecord(std::string_view file, const RecordDesc& desc, void* out, std::vector<ContentError>& errors);
  template <class R>
  bool loadRecord(std::string_view file, R& out, std::vector<ContentError>& errors) {
    return loadRecord(file, *recordDescOf<R>(), &out, errors);
  }
  // Applies JSON fields to a component (tests and tools).
  bool applyFields(Component& c, std::string_view json, std::vector<ContentError>& errors);
  // The component's fields as JSON text.
  std::string dumpFields(const Component& c) const;
  // Declares a data file's record type so that checkAll validates it.
  void registerDataFile(std::string file, std::function<void(std::vector<ContentError>&)> check);
  // Validates every scene, template and registered data file under the content folder; each
  // distinct error once, however many templates and scenes build the faulty one.
  std::vector<ContentError> checkAll();
  void clearCache();

 private:
  Content() = default;
  bool buildSceneRoots(std::string_view file, std::vector<Object*>& roots, std::vector<ContentError>& errors);
  std::string root_;
  struct Cache;
  std::shared_ptr<Cache> cache_;
};

}  // namespace eng
