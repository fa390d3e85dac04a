/*
 * Turns JSON text into object trees and typed records, and turns component fields back into JSON.
 * A load goes from a content-relative path through resolve, readJsonFile and parseJson to a
 * ContentBuilder, which creates objects and writes their fields through type descriptions. Object
 * and component references are queued while the tree is built and looked up afterwards, once their
 * targets exist. Errors are collected in a list rather than stopping at the first, and the tree
 * builders discard what they built if the list grew. Parsed templates stay in a shared cache until
 * clearCache or setRoot.
 */
#include "platform/core/Content.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Text.h"
#include "platform/core/World.h"

namespace eng {

using json = nlohmann::json;
namespace fs = std::filesystem;

// Joins only the parts that are set. With file "a.json", object "/A", component "Lamp" and field
// "range" the text starts "a.json: /A: Lamp.range: "; without a component the field stands alone,
// as in "a.json: /A: tag: ". checkAll also uses this text to recognise duplicates, so whatever is
// left out here no longer tells two errors apart.
std::string ContentError::text() const {
  std::string s = file.empty() ? std::string("<content>") : file;
  if (!object.empty()) s += ": " + object;
  if (!component.empty() || !field.empty()) {
    s += ": " + component;
    if (!field.empty()) s += (component.empty() ? "" : ".") + field;
  }
  return s + ": " + message;
}

namespace {

// A parsed template: the JSON tree is kept as read, and each build walks it again to make fresh
// objects. The static_casts in buildNode and Content::build rely on this being the concrete class
// behind a Template.
class JsonTemplate final : public Template {
 public:
  JsonTemplate(std::string path, json root) : path_(std::move(path)), root_(std::move(root)) {
    // The contains test comes first because operator[] on a non-const json object would insert a
    // null "name" when the key is missing. Without a string name, rootName_ stays empty.
    if (root_.is_object() && root_.contains("name") && root_["name"].is_string()) rootName_ = root_["name"];
  }
  const std::string& path() const override { return path_; }
  const std::string& rootName() const override { return rootName_; }
  const json& root() const { return root_; }

 private:
  std::string path_, rootName_;
  json root_;
};

// Keys that authors may use for notes: "comment" and names starting with an underscore. They are
// skipped in nodes, components and records instead of being reported as unknown.
bool isIgnoredKey(const std::string& k) { return k == "comment" || (!k.empty() && k[0] == '_'); }

// Gives the spellings of a reference one form, which is both the cache key and the file path:
// "@templates/zombie" and "templates/zombie" both become "templates/zombie.json". The size test
// keeps p.size() - 5 from wrapping around on short names.
std::string normaliseTemplatePath(std::string_view ref) {
  std::string p(ref);
  if (!p.empty() && p[0] == '@') p.erase(0, 1);
  if (p.size() < 5 || p.compare(p.size() - 5, 5, ".json") != 0) p += ".json";
  return p;
}

// Where in the content the builder is working, for error messages. It is copied into each pending
// reference, so an error found later in resolve still names the field that held the path.
struct Ctx {
  std::string object, component, field;
};

// Limits that keep hostile or broken files cheap to reject. No content comes near them: the
// deepest template nests about 20 levels.
constexpr int kMaxJsonDepth = 256;          // arrays and objects inside each other
constexpr size_t kMaxErrorsPerFile = 100;   // further errors of one file are counted, not listed
constexpr size_t kMaxMessageBytes = 300;    // an error quoting a long path or name is cut

// The offending value as an error shows it: scalars as written (long strings cut), arrays and
// objects by their size, never the whole value.
std::string brief(const json& j) {
  if (j.is_array()) return "an array of " + std::to_string(j.size()) + " values";
  if (j.is_object()) return "an object of " + std::to_string(j.size()) + " fields";
  // The replace handler makes dump substitute invalid UTF-8; the default handler would throw while
  // an error is being reported.
  return text::shortened(j.dump(-1, ' ', false, json::error_handler_t::replace), 80);
}

// A whole number that fits an int (written as 3 or 3.0).
bool toInt(const json& j, int& out) {
  if (j.is_number_integer()) {
    // Signed and unsigned values are compared in their own type, because a large uint64_t read as
    // int64_t would turn negative and could pass. 2147483648 is stored unsigned, exceeds INT_MAX
    // and is refused.
    if (j.is_number_unsigned() ? j.get<uint64_t>() > static_cast<uint64_t>(INT_MAX)
                               : j.get<int64_t>() < INT_MIN || j.get<int64_t>() > INT_MAX)
      return false;
    out = j.get<int>();
    return true;
  }
  if (!j.is_number_float()) return false;
  double d = j.get<double>();
  // The negated range test also refuses NaN, and it must come before the cast, since converting an
  // out-of-range double to int is undefined. 3.0 passes; 3.5 truncates to 3, differs and is
  // refused.
  if (!(d >= INT_MIN && d <= INT_MAX) || d != std::trunc(d)) return false;
  out = static_cast<int>(d);
  return true;
}

// A number that fits a float.
bool toFloat(const json& j, float& out) {
  if (!j.is_number()) return false;
  double d = j.get<double>();
  // Checked as a double before narrowing: 1e39 is a finite double but beyond FLT_MAX, so it is
  // refused. `out` is untouched on failure.
  if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return false;
  out = static_cast<float>(d);
  return true;
}

// Depth of the deepest array or object nesting, and the line where it first exceeds `limit`
// (0 when it does not). Strings and comments are skipped; the text need not be valid JSON.
size_t lineBeyondDepth(std::string_view text, int limit) {
  int depth = 0;
  size_t line = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\n') {
      ++line;
    } else if (c == '"') {
      // Brackets inside a string must not count. A backslash skips the character after it, so an
      // escaped quote does not end the string early.
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\') ++i;
        else if (text[i] == '\n') ++line;
      }
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
      // Steps back so that the outer loop's increment lands on the newline again and counts it.
      --i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      for (i += 2; i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/'); ++i)
        if (text[i] == '\n') ++line;
      // The loop stopped on the star; this moves to the slash, and the outer increment then passes
      // it.
      ++i;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return line;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return 0;
}

// Parses content JSON (comments allowed). Any failure, a number too large for a double
// included, becomes one error naming the file and the place.
bool parseJson(std::string_view text, const std::string& label, json& out, std::vector<ContentError>& errors) {
  // Runs on the raw text before json::parse, so text nested too deeply is refused without building
  // a tree from it.
  if (size_t line = lineBeyondDepth(text, kMaxJsonDepth)) {
    errors.push_back({label, "", "", "",
                      "bad JSON: nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at line " +
                          std::to_string(line)});
    return false;
  }
  try {
    out = json::parse(text, nullptr, true, /*ignore_comments=*/true);
  } catch (const json::exception& e) {
    // The exception text can quote raw bytes of the input, so it is made valid UTF-8 and cut
    // before it is stored. `out` is assigned only when the parse succeeds.
    errors.push_back({label, "", "", "", text::shortened(text::validUtf8(std::string("bad JSON: ") + e.what()), kMaxMessageBytes)});
    return false;
  }
  return true;
}

}  // namespace

// Defined here so that the header needs neither JsonTemplate nor the map. Templates are keyed by
// normalised path, data file checks by the name they were registered under. clearCache drops the
// first map and keeps the second.
struct Content::Cache {
  std::map<std::string, std::shared_ptr<JsonTemplate>> templates;
  std::map<std::string, std::function<void(std::vector<ContentError>&)>> dataFiles;
};

// ---- the builder: content nodes -> objects -----------------------------------------------------

class ContentBuilder {
 public:
  // `errors` is the caller's list and may already hold entries from other files. It must outlive
  // the builder, whose destructor may still append to it.
  ContentBuilder(Content& content, std::string file, std::vector<ContentError>& errors, bool sceneMode)
      : content_(content), file_(std::move(file)), errors_(errors), sceneMode_(sceneMode) {}

  Object* buildNode(const json& node, const std::string& parentPath, int depth);
  void resolve();
  void addRoot(Object* o) { roots_.push_back(o); }
  bool ok() const { return errors_.size() == errorsAtStart_; }
  bool loadValue(const TypeDesc& t, const json& j, void* addr, Object* holder, Ctx& ctx);
  // False (with an error) when `j` is a number outside the field's declared range.
  bool withinRange(const FieldDesc& f, const json& j, const Ctx& ctx);
  // Reads the keys of the JSON object `j` into the record at `out`. When `lookup` is given it
  // finds the fields in place of `desc`.
  bool loadRecordInto(const RecordDesc& desc, const json& j, void* out, Object* holder, Ctx& ctx,
                      const std::function<const FieldDesc*(std::string_view)>& lookup = {});
  void error(const Ctx& c, const std::string& msg) {
    // The count goes on past the limit so that the destructor can report the remainder. It belongs
    // to one builder, so a template instance, which gets its own builder, has its own allowance.
    if (++errorCount_ > kMaxErrorsPerFile) return;
    auto clean = [](const std::string& t) { return text::shortened(text::validUtf8(t), kMaxMessageBytes); };
    errors_.push_back({file_, clean(c.object), clean(c.component), clean(c.field), clean(msg)});
  }
  // Adds the closing line for a file over the limit: after 130 errors, 100 are listed and this
  // entry says "30 more errors not listed".
  ~ContentBuilder() {
    if (errorCount_ > kMaxErrorsPerFile)
      errors_.push_back({file_, "", "", "", std::to_string(errorCount_ - kMaxErrorsPerFile) + " more errors not listed"});
  }

 private:
  // A reference whose path has been read but not looked up. `addr` points straight into the
  // component or record, so that memory must not move or be freed before resolve writes to it.
  struct PendingRef {
    void* addr;
    const TypeDesc* type;
    std::string path;
    Ref<Object> holder;
    Ctx ctx;
  };
  void loadComponents(Object& o, const json& list, const Ctx& base, bool mergeIntoExisting);
  Object* resolvePath(const std::string& path, Object* holder) const;

  Content& content_;
  std::string file_;
  std::vector<ContentError>& errors_;
  // Must stay declared after errors_: members are initialised in declaration order and this one
  // reads the list's size.
  size_t errorsAtStart_ = errors_.size();
  bool sceneMode_;
  // Roots that paths starting with "/" are searched in. The caller adds them after buildNode and
  // before resolve.
  std::vector<Object*> roots_;
  std::vector<PendingRef> refs_;
  size_t errorCount_ = 0;
};

namespace {
// The length must match exactly, which lets callers tell three-number and four-number forms apart
// by trying each. When a later element is bad, the elements before it have already been written to
// `out`.
bool readNumbers(const json& j, float* out, size_t n) {
  if (!j.is_array() || j.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (!toFloat(j[i], out[i])) return false;
  return true;
}
// Accepts "#rrggbb" and "#rrggbbaa"; without the last pair alpha stays at 255. "#ff8000" gives
// 255, 128 and 0, stored as 1, about 0.502 and 0, with alpha 1.
bool parseHexColor(const std::string& s, Color& c) {
  if (s.size() != 7 && s.size() != 9) return false;
  if (s[0] != '#') return false;
  unsigned v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
    char buf[3] = {s[1 + 2 * i], s[2 + 2 * i], 0};
    char* end = nullptr;
    v[i] = static_cast<unsigned>(std::strtoul(buf, &end, 16));
    // strtoul stops at the first character it can't use, so a pair such as "1g" ends after one
    // digit and is refused.
    if (end != buf + 2) return false;
  }
  c = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
  return true;
}
}  // namespace

// Writes one JSON value to `addr`, which must point to storage of the type `t` describes. Arrays
// and records recurse through here with ctx.field extended, so an error can name a place such as
// "waves[2].count". False means that an error was reported; true for an object or component
// reference means only that it was queued or left unset.
bool ContentBuilder::loadValue(const TypeDesc& t, const json& j, void* addr, Object* holder, Ctx& ctx) {
  auto bad = [&](const char* expected) {
    error(ctx, std::string("expected ") + expected + ", got " + brief(j));
    return false;
  };
  switch (t.kind) {
    case Kind::Bool:
      // The numbers 0 and 1 are accepted as booleans too; 2 or 1.0 is an error.
      if (j.is_boolean()) *static_cast<bool*>(addr) = j.get<bool>();
      else if (j.is_number_integer() && (j == 0 || j == 1)) *static_cast<bool*>(addr) = j == 1;
      else return bad("true or false");
      return true;
    case Kind::Int:
      if (!toInt(j, *static_cast<int*>(addr))) return bad("an integer");
      return true;
    case Kind::Float:
      if (!toFloat(j, *static_cast<float*>(addr))) return bad("a number");
      return true;
    case Kind::Double:
      if (!j.is_number()) return bad("a number");
      *static_cast<double*>(addr) = j.get<double>();
      return true;
    case Kind::String:
      if (!j.is_string()) return bad("a string");
      *static_cast<std::string*>(addr) = j.get<std::string>();
      return true;
    case Kind::Vec2:
      if (!readNumbers(j, &(*static_cast<Vec2*>(addr))[0], 2)) return bad("[x, y]");
      return true;
    case Kind::Vec3:
      if (!readNumbers(j, &(*static_cast<Vec3*>(addr))[0], 3)) return bad("[x, y, z]");
      return true;
    case Kind::Vec4:
      if (!readNumbers(j, &(*static_cast<Vec4*>(addr))[0], 4)) return bad("[x, y, z, w]");
      return true;
    case Kind::Quat: {
      float v[4];
      // The array length picks the form: three numbers are euler degrees, four a quaternion. The
      // file writes x, y, z, w, while the glm constructor takes w first, hence v[3] in front. The
      // result is normalised because hand-written components seldom have unit length.
      if (readNumbers(j, v, 3)) *static_cast<Quat*>(addr) = math::euler({v[0], v[1], v[2]});
      else if (readNumbers(j, v, 4)) *static_cast<Quat*>(addr) = glm::normalize(Quat(v[3], v[0], v[1], v[2]));
      else return bad("euler degrees [x, y, z] or a quaternion [x, y, z, w]");
      return true;
    }
    case Kind::Color: {
      Color& c = *static_cast<Color*>(addr);
      float v[4] = {1, 1, 1, 1};
      if (j.is_string() && parseHexColor(j.get<std::string>(), c)) return true;
      // The length check in readNumbers decides between the two forms. With three numbers v[3]
      // keeps its initial 1, so the colour is opaque.
      if (readNumbers(j, v, 3) || readNumbers(j, v, 4)) {
        c = {v[0], v[1], v[2], v[3]};
        return true;
      }
      return bad("a colour [r, g, b(, a)] in 0..1 or \"#rrggbb(aa)\"");
    }
    case Kind::Enum: {
      if (j.is_string()) {
        for (size_t i = 0; i < t.enumNames.size(); ++i)
          if (t.enumNames[i] == j.get<std::string>()) {
            t.enumSet(addr, static_cast<int>(i));
            return true;
          }
      } else if (int i; toInt(j, i) && i >= 0 && static_cast<size_t>(i) < t.enumNames.size()) {
        t.enumSet(addr, i);
        return true;
      }
      std::string names;
      for (auto& n : t.enumNames) names += (names.empty() ? "" : ", ") + n;
      return bad(("one of " + names).c_str());
    }
    case Kind::Array: {
      if (!j.is_array()) return bad("an array");
      // The array gets its final size before any element address is taken. Queued references keep
      // such addresses, so growing it element by element could leave them pointing at moved
      // storage.
      t.arrayResize(addr, j.size());
      bool ok = true;
      std::string base = ctx.field;
      for (size_t i = 0; i < j.size(); ++i) {
        ctx.field = base + "[" + std::to_string(i) + "]";
        // `&=` does not short-circuit, so the remaining elements are still loaded and their errors
        // reported after one fails.
        ok &= loadValue(*t.element, j[i], t.arrayAt(addr, i), holder, ctx);
      }
      ctx.field = base;
      return ok;
    }
    case Kind::Record:
      if (!j.is_object()) return bad("an object");
      return loadRecordInto(*t.record(), j, addr, holder, ctx);
    case Kind::ObjectRef:
    case Kind::ComponentRef:
      // Null leaves the field as it is; it does not clear a reference that a template has already
      // set.
      if (j.is_null()) return true;
      if (!j.is_string()) return bad("a path");
      if (j.get<std::string>().empty()) return true;
      // The target may be a node that has not been built yet, so only the path, the destination
      // and the error context are stored. resolve does the lookup.
      refs_.push_back({addr, &t, j.get<std::string>(), Ref<Object>(holder), ctx});
      return true;
    case Kind::TemplateRef: {
      if (j.is_null()) return true;
      if (!j.is_string() || j.get<std::string>().empty() || j.get<std::string>()[0] != '@')
        return bad("a template \"@templates/name\"");
      std::vector<ContentError> errs;
      // This parses the template or takes it from the cache, but builds no objects, so a template
      // may hold a reference to itself. Errors are reported again under the current context, so
      // they name the field that refers to the template.
      TemplateRef r = content_.loadTemplate(j.get<std::string>(), &errs);
      if (!r) {
        for (auto& e : errs) error(ctx, e.message);
        return false;
      }
      *static_cast<TemplateRef*>(addr) = r;
      return true;
    }
  }
  return false;
}

bool ContentBuilder::withinRange(const FieldDesc& f, const json& j, const Ctx& ctx) {
  // For fields whose strings must name something known, the name is checked here, before loadValue
  // stores it. An empty string passes without a lookup.
  if (f.isKnownName && j.is_string() && !j.get_ref<const std::string&>().empty() &&
      !f.isKnownName(j.get_ref<const std::string&>())) {
    error(ctx, "no " + f.nameKind + " named " + brief(j));
    return false;
  }
  if (!f.hasRange || !j.is_number()) return true;
  const double v = j.get<double>();
  if (v >= f.min && v <= f.max) return true;
  // json's dump prints short numbers, 0.5 where std::to_string would give 0.500000.
  error(ctx, "value " + brief(j) + " outside " + json(f.min).dump() + ".." + json(f.max).dump());
  return false;
}

bool ContentBuilder::loadRecordInto(const RecordDesc& desc, const json& j, void* out, Object* holder, Ctx& ctx,
                                    const std::function<const FieldDesc*(std::string_view)>& lookup) {
  bool ok = true;
  std::string base = ctx.field;
  // nlohmann's default object is sorted by key, so fields are applied in key order, not in the
  // order they were written in the file.
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (isIgnoredKey(it.key())) continue;
    ctx.field = base.empty() ? it.key() : base + "." + it.key();
    const FieldDesc* f = lookup ? lookup(it.key()) : desc.find(it.key());
    if (!f) {
      error(ctx, "unknown field");
      ok = false;
      continue;
    }
    // A value outside the field's declared range is refused: the field keeps what it had.
    if (!withinRange(*f, it.value(), ctx) || !loadValue(*f->type, it.value(), f->access(out), holder, ctx)) {
      ok = false;
      continue;
    }
  }
  ctx.field = base;
  return ok;
}

// Adds or overrides the components of one node. A bad entry or field is reported and skipped, so
// that one pass finds as many errors as it can; the callers further up discard the tree.
void ContentBuilder::loadComponents(Object& o, const json& list, const Ctx& base, bool mergeIntoExisting) {
  if (!list.is_array()) {
    error(base, "\"components\" must be an array");
    return;
  }
  for (const json& cj : list) {
    // A fresh copy for each entry, so that the component and field names of one entry do not show
    // up in the errors of the next.
    Ctx ctx = base;
    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
      error(ctx, "a component needs a \"type\"");
      continue;
    }
    std::string type = cj["type"];
    ctx.component = type;
    const ComponentClass* cls = ComponentClass::find(type);
    if (!cls) {
      error(ctx, "unknown component type");
      continue;
    }
    // On a template instance, an entry whose type the object already has changes that component's
    // fields and leaves the rest as the template set them. On a plain node each entry adds a new
    // component, even when the type repeats.
    Component* c = mergeIntoExisting ? o.getComponent(*cls) : nullptr;
    if (!c) {
      std::unique_ptr<Component> made = cls->create();
      // The owner is set before the component is indexed and before its fields are loaded. `c`
      // stays valid after the move because the unique_ptr hands over the same heap object.
      made->object_ = &o;
      c = made.get();
      o.components_.push_back(std::move(made));
      World::indexComponent(*c);
    }
    for (auto it = cj.begin(); it != cj.end(); ++it) {
      const std::string& k = it.key();
      if (k == "type" || isIgnoredKey(k)) continue;
      ctx.field = k;
      // "enabled" belongs to every component rather than to a class's field list, so it is handled
      // before the lookup and written directly to the member.
      if (k == "enabled") {
        if (!it.value().is_boolean()) error(ctx, "expected true or false");
        else c->enabled_ = it.value().get<bool>();
        continue;
      }
      const FieldDesc* f = cls->findField(k);
      if (!f) {
        error(ctx, "unknown field");
        continue;
      }
      if (withinRange(*f, it.value(), ctx)) loadValue(*f->type, it.value(), f->access(c), &o, ctx);
    }
    // Runs once all fields of the entry are in, so a check can compare them with each other.
    // References read from this entry are still pending at this point, so a check can't rely on
    // them.
    if (cls->check) {
      std::vector<std::pair<std::string, std::string>> problems;
      cls->check(*c, problems);
      for (auto& [field, msg] : problems) {
        ctx.field = field;
        error(ctx, msg);
      }
    }
  }
}

// Builds one node and its subtree outside the world. It returns null only when the node itself
// can't be made; other errors are reported while the object is still returned, so callers must
// compare the error count before they use the tree.
Object* ContentBuilder::buildNode(const json& node, const std::string& parentPath, int depth) {
  Ctx ctx{parentPath + "/?", "", ""};
  // The depth carries on through template instances, which is what ends a template that instances
  // itself: each round adds a level, and level 65 is refused.
  if (depth > 64) {
    error(ctx, "object tree too deep (a template that includes itself?)");
    return nullptr;
  }
  if (!node.is_object()) {
    error(ctx, "an object node must be a JSON object");
    return nullptr;
  }
  Object* o = nullptr;
  // `node` is const, and operator[] on a const json must not be given a missing key, so each
  // property is tested with contains first.
  if (node.contains("instance")) {
    const json& inst = node["instance"];
    if (!inst.is_string()) {
      error(ctx, "\"instance\" must be a template path");
      return nullptr;
    }
    std::vector<ContentError> errs;
    TemplateRef t = content_.loadTemplate(inst.get<std::string>(), &errs);
    if (!t) {
      // Pushed as they are rather than through error(), so they keep the label of the template
      // file instead of this one.
      for (auto& e : errs) errors_.push_back(e);
      return nullptr;
    }
    auto* jt = static_cast<const JsonTemplate*>(t.ptr.get());
    // The template gets its own builder, so its errors name its own file and its "/" paths search
    // only its own root. Scene mode is off, so they don't fall back to the world.
    ContentBuilder sub(content_, jt->path(), errors_, false);
    o = sub.buildNode(jt->root(), "", depth + 1);
    if (!o) return nullptr;
    sub.addRoot(o);
    // Must run before the overrides below. The template's absolute paths start with the root name
    // it was written with; after a rename from "Zombie" to "Boss", "/Zombie/Head" would no longer
    // match.
    sub.resolve();
  } else {
    o = new Object("GameObject");
  }
  if (node.contains("name")) {
    if (node["name"].is_string()) o->setName(node["name"]);
    else error(ctx, "\"name\" must be a string");
  }
  // Errors up to here show "/?" as the object, because the name, whether from the node, the
  // template or the default, is settled only now.
  ctx.object = parentPath + "/" + o->name();
  static const char* kKnown[] = {"name", "tag", "layer", "active", "position", "rotation", "scale",
                                 "components", "children", "instance"};
  for (auto it = node.begin(); it != node.end(); ++it) {
    const std::string& k = it.key();
    if (isIgnoredKey(k)) continue;
    bool known = false;
    for (const char* kk : kKnown) known |= k == kk;
    if (!known) {
      Ctx c2 = ctx;
      c2.field = k;
      error(c2, "unknown object property");
    }
  }
  auto field = [&](const char* k) {
    Ctx c2 = ctx;
    c2.field = k;
    return c2;
  };
  if (node.contains("tag")) {
    if (node["tag"].is_string()) o->setTag(node["tag"]);
    else error(field("tag"), "expected a string");
  }
  if (node.contains("layer")) {
    const json& l = node["layer"];
    // toInt also accepts 8.0. Layers outside 0..31 are refused and the object keeps the layer it
    // had.
    if (int layer; toInt(l, layer) && layer >= 0 && layer <= 31) o->layer_ = layer;
    else error(field("layer"), "expected an integer 0..31, got " + brief(l));
  }
  if (node.contains("active")) {
    if (node["active"].is_boolean()) o->activeSelf_ = node["active"].get<bool>();
    else error(field("active"), "expected true or false");
  }
  float v[4];
  if (node.contains("position")) {
    if (readNumbers(node["position"], v, 3)) o->transform().setLocalPosition({v[0], v[1], v[2]});
    else error(field("position"), "expected [x, y, z]");
  }
  if (node.contains("rotation")) {
    if (readNumbers(node["rotation"], v, 3)) o->transform().setLocalRotation(math::euler({v[0], v[1], v[2]}));
    else error(field("rotation"), "expected euler degrees [x, y, z]");
  }
  if (node.contains("scale")) {
    if (readNumbers(node["scale"], v, 3)) o->transform().setLocalScale({v[0], v[1], v[2]});
    else error(field("scale"), "expected [x, y, z]");
  }
  // Entries are merged into existing components only when the object came from a template.
  if (node.contains("components")) loadComponents(*o, node["components"], ctx, node.contains("instance"));
  if (node.contains("children")) {
    const json& ch = node["children"];
    if (!ch.is_array()) {
      error(field("children"), "expected an array");
    } else {
      for (const json& cn : ch) {
        // A child that can't be built is left out and its siblings are still tried, so their
        // errors appear in the same run. On an instance, these children are added after those of
        // the template.
        Object* c = buildNode(cn, ctx.object, depth + 1);
        if (!c) continue;
        // The link is kept on both sides, so parent_ and children_ have to change together. The
        // child is then marked dirty, because its local transform now applies under a parent.
        c->transform().parent_ = &o->transform();
        o->transform().children_.push_back(&c->transform());
        c->transform().markDirty();
      }
    }
  }
  return o;
}

// `path` must not be empty, since its first character is read; resolve handles the empty case
// itself. Paths without a leading "/" start at the holder.
Object* ContentBuilder::resolvePath(const std::string& path, Object* holder) const {
  if (path[0] == '/') {
    std::string_view rest(path);
    rest.remove_prefix(1);
    size_t slash = rest.find('/');
    // "/House/Door/Knob" splits into the root name "House" and the tail "Door/Knob". For "/House"
    // there is no slash left, so the tail is empty and the root itself is the answer.
    std::string_view first = rest.substr(0, slash);
    std::string_view tail = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    for (Object* r : roots_) {
      if (r->name() != first) continue;
      if (tail.empty()) return r;
      // Several roots may share a name, so when the tail isn't found under one, the search goes on
      // with the next.
      if (Transform* t = r->transform().find(tail)) return &t->gameObject();
    }
    // A scene may also point at objects already in the world (persistent ones).
    if (sceneMode_) return World::instance().findPath(path);
    return nullptr;
  }
  if (!holder) return nullptr;
  Transform* t = holder->transform().find(path);
  return t ? &t->gameObject() : nullptr;
}

// Call this after the tree is complete and its roots are added. Each queued path is looked up and
// written to its field; one that fails is reported and the field keeps its value.
void ContentBuilder::resolve() {
  for (PendingRef& r : refs_) {
    Object* holder = r.holder.get();
    std::string path = r.path, className;
    // A field that takes any component has no class of its own, so the path must name one:
    // "Door#Lock" means the Lock component on "Door". The last "#" is the separator, and "#Lock"
    // alone leaves an empty path, which means the holder.
    if (r.type->kind == Kind::ComponentRef && !r.type->componentClass) {
      size_t hash = path.rfind('#');
      if (hash == std::string::npos) {
        error(r.ctx, "a reference to any component is written \"path#ClassName\", got \"" + r.path + "\"");
        continue;
      }
      className = path.substr(hash + 1);
      path.resize(hash);
    }
    Object* target = path.empty() ? holder : resolvePath(path, holder);
    if (!target) {
      error(r.ctx, "path \"" + r.path + "\" does not resolve");
      continue;
    }
    if (r.type->kind == Kind::ObjectRef) {
      r.type->setRef(r.addr, target);
    } else {
      // The class declared by the field wins; className is filled only for fields without one.
      const ComponentClass* cls = r.type->componentClass ? &r.type->componentClass() : ComponentClass::find(className);
      if (!cls) {
        error(r.ctx, "unknown component type \"" + className + "\"");
        continue;
      }
      Component* c = target->getComponent(*cls);
      if (!c) {
        error(r.ctx, "\"" + path + "\" has no " + cls->name);
        continue;
      }
      r.type->setRef(r.addr, c);
    }
  }
  refs_.clear();
}

// ---- Content ---------------------------------------------------------------------------------

Content& Content::instance() {
  static Content c;
  // The header only declares Cache, so it is created here on first use. The other methods
  // dereference cache_ without testing it, which makes this the way to reach a Content.
  if (!c.cache_) c.cache_ = std::make_shared<Cache>();
  return c;
}

std::string Content::defaultRoot() {
  // A variable that is set but empty counts as not set.
  if (const char* env = std::getenv("TORVANE_CONTENT"); env && *env) return env;
#ifdef TORVANE_SOURCE_DIR
  return std::string(TORVANE_SOURCE_DIR) + "/content";
#else
  return "content";
#endif
}

// Cached templates are keyed by relative path, so those from the old folder would answer for the
// new one if they were kept.
void Content::setRoot(std::string dir) {
  root_ = std::move(dir);
  clearCache();
}

void Content::clearCache() {
  // Registered data file checks are set up by code, not read from disk, so they are carried over.
  // Template references held elsewhere keep their parsed template alive through their own shared
  // pointer.
  auto files = cache_ ? cache_->dataFiles : decltype(Cache::dataFiles){};
  cache_ = std::make_shared<Cache>();
  cache_->dataFiles = std::move(files);
}

bool Content::resolve(std::string_view relative, std::string& absolute) const {
  fs::path rel(relative);
  // Joining an absolute path to the base would replace the base altogether, so it is refused
  // first. Paths with a ".." part are refused even when they would end inside the folder.
  if (rel.is_absolute()) return false;
  for (auto& part : rel)
    if (part == "..") return false;
  std::error_code ec;
  // weakly_canonical follows links in the part of the path that exists and accepts a missing rest.
  // A file that doesn't exist can therefore pass here and is reported when it is opened.
  fs::path base = fs::weakly_canonical(fs::path(root_.empty() ? defaultRoot() : root_), ec);
  fs::path full = fs::weakly_canonical(base / rel, ec);
  auto b = base.string(), f = full.string();
  if (f.compare(0, b.size(), b) != 0) return false;
  absolute = f;
  return true;
}

namespace {
bool readJsonFile(const std::string& abs, const std::string& label, json& out, std::vector<ContentError>& errors) {
  std::ifstream in(abs, std::ios::binary);
  if (!in) {
    errors.push_back({label, "", "", "", "cannot open file"});
    return false;
  }
  // Read into one buffer sized to the file (no stream copies).
  std::string text;
  std::error_code ec;
  // Only a size hint: if the size can't be read, the loop below still gets the whole file.
  if (const auto size = fs::file_size(abs, ec); !ec) text.reserve(static_cast<size_t>(size));
  // The last read is usually short and sets the fail state, yet its bytes count, hence the gcount
  // test in the loop. A file of 150000 bytes arrives as 65536, 65536 and 18928, and the next read
  // gives 0 and ends it.
  char chunk[1 << 16];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) text.append(chunk, static_cast<size_t>(in.gcount()));
  return parseJson(text, label, out, errors);
}
}  // namespace

TemplateRef Content::loadTemplate(std::string_view ref, std::vector<ContentError>* errors) {
  std::string path = normaliseTemplatePath(ref);
  auto it = cache_->templates.find(path);
  // Only successful loads are cached, so a broken template is read and reported again on every
  // call, while a cached one is not read again even if its file changes.
  if (it != cache_->templates.end()) return {it->second, path};
  std::vector<ContentError> local;
  std::vector<ContentError>& errs = errors ? *errors : local;
  std::string abs;
  if (!resolve(path, abs)) {
    errs.push_back({path, "", "", "", "template path leaves the content folder"});
    return {};
  }
  json j;
  if (!readJsonFile(abs, path, j, errs)) {
    // Without a list from the caller, read and parse errors go to the log.
    if (!errors)
      for (auto& e : local) Log::error(e.text());
    return {};
  }
  if (!j.is_object()) {
    errs.push_back({path, "", "", "", "a template must be one object node"});
    return {};
  }
  auto t = std::make_shared<JsonTemplate>(path, std::move(j));
  cache_->templates[path] = t;
  return {t, path};
}

// `t` must be a JsonTemplate. The result is all or nothing: one error anywhere in the tree, nested
// templates included, deletes it and returns null. The count is compared with the size at entry
// because the caller's list may not be empty.
Object* Content::build(const Template& t, std::vector<ContentError>& errors) {
  auto& jt = static_cast<const JsonTemplate&>(t);
  size_t before = errors.size();
  ContentBuilder b(*this, jt.path(), errors, false);
  Object* o = b.buildNode(jt.root(), "", 0);
  if (!o) return nullptr;
  b.addRoot(o);
  b.resolve();
  if (errors.size() != before) {
    delete o;
    return nullptr;
  }
  return o;
}

Object* Content::buildFromText(std::string_view text, std::string_view label, std::vector<ContentError>& errors) {
  json j;
  if (!parseJson(text, std::string(label), j, errors)) return nullptr;
  // A local template that is not cached; it only has to last until build returns.
  JsonTemplate t{std::string(label), std::move(j)};
  return build(t, errors);
}

// A scene's root objects, built but not yet in the world. The game's load and check-content both
// come through here, so a scene that passes the check builds the same way when it is loaded.
bool Content::buildSceneRoots(std::string_view file, std::vector<Object*>& roots, std::vector<ContentError>& errors) {
  // `roots` should be empty on entry: on failure everything in it is deleted and the list is
  // cleared.
  std::string abs, label(file);
  if (!resolve(file, abs)) {
    errors.push_back({label, "", "", "", "scene path leaves the content folder"});
    return false;
  }
  json j;
  if (!readJsonFile(abs, label, j, errors)) return false;
  if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
    errors.push_back({label, "", "", "", "a scene needs \"objects\": [ ... ]"});
    return false;
  }
  size_t before = errors.size();
  {
    // The inner block ends the builder before the errors are counted, so its closing "more errors"
    // line is in the list and it no longer holds pointers to roots that are about to be deleted.
    ContentBuilder b(*this, label, errors, true);
    for (const json& n : j["objects"]) {
      Object* o = b.buildNode(n, "", 0);
      if (!o) continue;
      b.addRoot(o);
      roots.push_back(o);
    }
    // Runs after the last root is built, so a reference may point to a root that comes later in
    // the file.
    b.resolve();
  }
  if (errors.size() != before) {
    for (Object* o : roots) delete o;
    roots.clear();
    return false;
  }
  return true;
}

bool Content::buildScene(std::string_view file, std::vector<ContentError>& errors) {
  std::vector<Object*> roots;
  if (!buildSceneRoots(file, roots, errors)) return false;
  World& w = World::instance();
  // Two passes: all the roots are adopted before notifyRootAdopted is called for the first of
  // them.
  for (Object* o : roots) w.adopt(o, nullptr, false);
  for (Object* o : roots)
    if (Ref<Object>(o)) w.notifyRootAdopted(*o);
  return true;
}

bool Content::loadRecord(std::string_view file, const RecordDesc& desc, void* out, std::vector<ContentError>& errors) {
  std::string abs, label(file);
  if (!resolve(file, abs)) {
    errors.push_back({label, "", "", "", "data path leaves the content folder"});
    return false;
  }
  json j;
  if (!readJsonFile(abs, label, j, errors)) return false;
  if (!j.is_object()) {
    errors.push_back({label, "", "", "", "a data file must be one JSON object"});
    return false;
  }
  size_t before = errors.size();
  ContentBuilder b(*this, label, errors, false);
  Ctx ctx;
  // The fields are written straight into `out`, so after a failure it holds the values that did
  // load. There is no object behind a data file, hence the null holder.
  b.loadRecordInto(desc, j, out, nullptr, ctx);
  return errors.size() == before;
}

bool Content::applyFields(Component& c, std::string_view text, std::vector<ContentError>& errors) {
  json j;
  if (!parseJson(text, "<fields>", j, errors)) return false;
  size_t before = errors.size();
  // Scene mode lets a "/" path that is not found under the component's own root be looked up in
  // the world.
  ContentBuilder b(*this, "<fields>", errors, true);
  Ctx ctx{c.gameObject().path(), c.componentClass().name, ""};
  const ComponentClass& cls = c.componentClass();
  // Names go through findField, as they do in loadComponents. Values are applied as they are read,
  // so the fields that loaded keep their new values when another one fails.
  b.loadRecordInto(cls.fields, j, &c, &c.gameObject(), ctx,
                   [&cls](std::string_view n) { return cls.findField(n); });
  b.addRoot(&c.gameObject().root());
  b.resolve();
  return errors.size() == before;
}

namespace {
// The counterpart of loadValue: turns the value at `addr` into JSON by its type, recursing into
// arrays and records. References are written as paths, or as null when they have no target.
json dumpValue(const TypeDesc& t, const void* addr) {
  switch (t.kind) {
    case Kind::Bool: return *static_cast<const bool*>(addr);
    case Kind::Int: return *static_cast<const int*>(addr);
    case Kind::Float: return *static_cast<const float*>(addr);
    case Kind::Double: return *static_cast<const double*>(addr);
    case Kind::String: return *static_cast<const std::string*>(addr);
    case Kind::Vec2: { auto& v = *static_cast<const Vec2*>(addr); return {v.x, v.y}; }
    case Kind::Vec3: { auto& v = *static_cast<const Vec3*>(addr); return {v.x, v.y, v.z}; }
    case Kind::Vec4: { auto& v = *static_cast<const Vec4*>(addr); return {v.x, v.y, v.z, v.w}; }
    // Written as three angles, the shorter of the two forms that loadValue reads.
    case Kind::Quat: { Vec3 e = math::eulerAngles(*static_cast<const Quat*>(addr)); return {e.x, e.y, e.z}; }
    case Kind::Color: { auto& c = *static_cast<const Color*>(addr); return {c.r, c.g, c.b, c.a}; }
    case Kind::Enum: {
      int i = t.enumGet(addr);
      // A value outside the name list is written as its bare number, so the dump shows it instead
      // of failing.
      return i >= 0 && static_cast<size_t>(i) < t.enumNames.size() ? json(t.enumNames[i]) : json(i);
    }
    case Kind::Array: {
      json a = json::array();
      // arrayAt and access take non-const pointers; the values are only read here.
      void* p = const_cast<void*>(addr);
      for (size_t i = 0; i < t.arraySize(addr); ++i) a.push_back(dumpValue(*t.element, t.arrayAt(p, i)));
      return a;
    }
    case Kind::Record: {
      json o = json::object();
      for (const FieldDesc& f : t.record()->fields) o[f.name] = dumpValue(*f.type, f.access(const_cast<void*>(addr)));
      return o;
    }
    case Kind::ObjectRef: {
      auto* o = static_cast<const Ref<Object>*>(addr)->get();
      return o ? json(o->path()) : json(nullptr);
    }
    case Kind::ComponentRef: {
      auto* c = static_cast<const Ref<Component>*>(addr)->get();
      return c ? json(c->gameObject().path()) : json(nullptr);
    }
    case Kind::TemplateRef: {
      auto& r = *static_cast<const TemplateRef*>(addr);
      return r.ptr ? json("@" + r.path) : json(nullptr);
    }
  }
  return nullptr;
}
}  // namespace

std::string Content::dumpFields(const Component& c) const {
  json o = json::object();
  // Keys come out sorted, not in declaration order, because the json object orders them.
  c.componentClass().forEachField(
      [&](const FieldDesc& f) { o[f.name] = dumpValue(*f.type, f.access(const_cast<Component*>(&c))); });
  return o.dump(2);
}

void Content::registerDataFile(std::string file, std::function<void(std::vector<ContentError>&)> check) {
  // Registering the same file name again replaces its earlier check.
  cache_->dataFiles[std::move(file)] = std::move(check);
}

std::vector<ContentError> Content::checkAll() {
  std::vector<ContentError> errors;
  std::string base = root_.empty() ? defaultRoot() : root_;
  std::error_code ec;
  std::vector<std::string> sceneFiles, templateFiles;
  // Files under "scenes" are checked as scenes; those under "templates" and "missions" must each
  // be a single object node and are built as templates.
  for (const char* dir : {"scenes", "templates", "missions"}) {
    fs::path d = fs::path(base) / dir;
    if (!fs::exists(d, ec)) continue;
    for (auto& e : fs::recursive_directory_iterator(d, ec)) {
      if (!e.is_regular_file() || e.path().extension() != ".json") continue;
      std::string rel = fs::relative(e.path(), base, ec).string();
      if (rel == "scenes/scenes.json") continue;  // the scene list, not a scene
      (std::string(dir) == "scenes" ? sceneFiles : templateFiles).push_back(rel);
    }
  }
  // Directory iteration has no fixed order; sorting keeps the order of the report the same between
  // runs.
  std::sort(sceneFiles.begin(), sceneFiles.end());
  std::sort(templateFiles.begin(), templateFiles.end());
  for (auto& f : templateFiles) {
    // Templates that are already cached are not read from disk again, so call clearCache first to
    // check files edited since they were loaded.
    TemplateRef t = loadTemplate(f, &errors);
    if (!t) continue;
    // The tree is built only for the errors it produces and is deleted at once; nothing is adopted
    // into the world.
    if (Object* o = build(*t.ptr, errors)) delete o;
  }
  for (auto& f : sceneFiles) {
    std::vector<Object*> roots;
    if (buildSceneRoots(f, roots, errors))
      for (Object* o : roots) delete o;
  }
  for (auto& [file, check] : cache_->dataFiles) check(errors);
  // A template built by many others reports the same error each time: keep the first of each.
  std::vector<ContentError> unique;
  // Two errors are the same when their whole text matches, file included, so the same message in
  // two files is listed twice.
  std::set<std::string> seen;
  for (auto& e : errors)
    if (seen.insert(e.text()).second) unique.push_back(std::move(e));
  return unique;
}

}  // namespace eng
