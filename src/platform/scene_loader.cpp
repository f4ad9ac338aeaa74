/*
 * Builds a scene, or one prefab instance in a running scene, from JSON in two passes. The first
 * pass creates objects and components in document order and only queues the component fields; the
 * second sets the queued fields, when the objects they may refer to all exist. Both passes share
 * one Builder, which holds the queue, the parsed prefabs and the first error. The JSON documents
 * must stay alive and unmoved until the second pass ends, because the queue points into them.
 * Component hooks stay off throughout: a new scene is still loading, and an instance is built
 * between holdHooks and releaseHooks.
 */
#include "platform/scene_loader.h"

#include "platform/json_text.h"

#include <map>

#include "platform/engine.h"
#include "platform/log.h"

namespace fb {

namespace {

// One queued assignment. None of the pointers own anything: the value lies inside the scene
// document, a cached prefab or the entry made by instantiatePrefab.
struct PendingField {
  Component* component;
  const FieldInfo* field;
  const Json* value;
  GameObject* base;  // root of the prefab instance, for "./" paths
};

// Paths starting with "./" (or ".") are relative to the prefab instance they appear in.
class LoaderResolver : public RefResolver {
 public:
  LoaderResolver(const Scene& s, GameObject* base) : scene_(s), base_(base) {}
  // With base Player, "./Arm/Hand" looks up "Arm/Hand" below Player. A relative path that finds
  // nothing gives null and does not fall back to a search of the scene.
  GameObject* resolve(const std::string& path) const override {
    if (base_ && (path == "." || path.rfind("./", 0) == 0)) {
      if (path == ".") return base_;
      Transform* t = base_->transform.find(path.substr(2));
      return t ? &t->gameObject() : nullptr;
    }
    return scene_.resolve(path);
  }

 private:
  const Scene& scene_;
  GameObject* base_;
};

// Good for one build. The methods return false on failure and their callers stop at once, so
// objects made before the failure remain in the scene for the entry points to dispose of.
class Builder {
 public:
  Builder(Engine& e, Scene& s) : engine_(e), scene_(s) {}

  // Builds one entry of "objects" or "children". A prefab entry first builds the prefab's own
  // tree, then applies the entry's keys to the instance root. The order matters: "set" comes after
  // the entry's components, so it can reach those too, but before its children, which it cannot
  // reach.
  bool object(const Json& j, Transform* parent, GameObject* base, const std::string& where) {
    if (!j.is_object()) return fail(where, "an object entry must be a JSON object");
    GameObject* o = nullptr;
    if (j.contains("prefab")) {
      if (!j["prefab"].is_string()) return fail(where, "\"prefab\" must be a name");
      const Json* p = prefab(j["prefab"].get<std::string>(), where);
      if (!p) return false;
      // The null base makes the new root the base of the prefab's own "./" paths, while the steps
      // below keep the base of the surrounding entry. Prefab Ball under Canvas, with a root named
      // Ball, reports errors as "Canvas<Ball>/Ball".
      if (!build(*p, parent, nullptr, where + "<" + j["prefab"].get<std::string>() + ">", o)) return false;
      // Replaces just what the entry states: one with only "position" keeps the prefab's name,
      // tag, rotation and scale.
      if (!header(j, *o, where)) return false;
      if (!components(j, *o, base, where)) return false;
      if (!overrides(j, *o, base, where)) return false;
      return children(j, *o, base, where);
    }
    return build(j, parent, base, where, o);
  }

  // Runs in queue order, so a later value for the same field is set last. If a prefab gives speed
  // 5 and the entry's "set" gives 8, the field is set to 5 and then to 8.
  bool applyFields() {
    for (const PendingField& f : fields_) {
      LoaderResolver res(scene_, f.base);
      std::string err = f.field->set(*f.component, *f.value, res);
      if (!err.empty())
        return fail(f.component->gameObject().path(),
                    f.component->type().name + "." + f.field->name + ": " + err);
    }
    return true;
  }

  std::string error;

 private:
  // Keeps the first message, the one closest to the cause. Returning false lets callers write
  // "return fail(...)".
  bool fail(const std::string& where, const std::string& what) {
    if (error.empty()) error = where + ": " + what;
    return false;
  }

  // A plain object: header, components, then children. The first object built from a prefab
  // file is the instance root, the base of its "./" paths.
  bool build(const Json& j, Transform* parent, GameObject* base, const std::string& where, GameObject*& out) {
    if (!j.is_object()) return fail(where, "an object entry must be a JSON object");
    // A name of another type is the header's to report; the object needs some name until then.
    std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "Object";
    out = &scene_.createObject(name, parent);
    // An object built without a base becomes the base for everything below it; this holds for a
    // plain top-level scene object as well as a prefab root.
    GameObject* myBase = base ? base : out;
    std::string path = where.empty() ? name : where + "/" + name;
    if (!header(j, *out, path)) return false;
    if (!components(j, *out, myBase, path)) return false;
    return children(j, *out, myBase, path);
  }

  bool children(const Json& j, GameObject& o, GameObject* base, const std::string& path) {
    if (!j.contains("children")) return true;
    if (!j["children"].is_array()) return fail(path, "\"children\" must be an array");
    for (const Json& c : j["children"])
      if (!object(c, &o.transform, base, path)) return false;
    return true;
  }

  // May leave v partly written when it returns false, so the caller must not use it then.
  static bool vec3(const Json& j, Vec3& v) {
    if (j.is_number()) {
      v = Vec3(j.get<float>());
      return true;
    }
    if (!j.is_array() || j.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
      if (!j[static_cast<size_t>(i)].is_number()) return false;
      v[i] = j[static_cast<size_t>(i)].get<float>();
    }
    return true;
  }

  // Unknown keys are errors, so a misspelt "postion" is reported instead of ignored. A new key
  // must be added to this list as well as handled. Each lookup is guarded by contains, because
  // operator[] on a const JSON object requires the key to exist.
  bool header(const Json& j, GameObject& o, const std::string& path) {
    static const char* known[] = {"name", "tag", "active", "position", "rotation", "scale",
                                  "components", "children", "prefab", "set"};
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool ok = false;
      for (const char* k : known) ok = ok || it.key() == k;
      if (!ok) return fail(path, "unknown key \"" + it.key() + "\"");
    }
    if (j.contains("name")) {
      if (!j["name"].is_string()) return fail(path, "\"name\" must be a string");
      o.name = j["name"].get<std::string>();
    }
    if (j.contains("tag")) {
      if (!j["tag"].is_string()) return fail(path, "\"tag\" must be a string");
      o.tag = j["tag"].get<std::string>();
    }
    Vec3 v;
    if (j.contains("position")) {
      if (!vec3(j["position"], v)) return fail(path, "\"position\" must be [x, y, z]");
      o.transform.setLocalPosition(v);
    }
    if (j.contains("rotation")) {
      if (!vec3(j["rotation"], v)) return fail(path, "\"rotation\" must be Euler degrees [x, y, z]");
      o.transform.setLocalEulerAngles(v);
    }
    if (j.contains("scale")) {
      if (!vec3(j["scale"], v)) return fail(path, "\"scale\" must be a number or [x, y, z]");
      o.transform.setLocalScale(v);
    }
    if (j.contains("active")) {
      if (!j["active"].is_boolean()) return fail(path, "\"active\" must be true or false");
      o.setActive(j["active"].get<bool>());
    }
    return true;
  }

  // Components are added in array order, and their fields are queued right after each one is
  // added.
  bool components(const Json& j, GameObject& o, GameObject* base, const std::string& path) {
    if (!j.contains("components")) return true;
    if (!j["components"].is_array()) return fail(path, "\"components\" must be an array");
    for (const Json& c : j["components"]) {
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
        return fail(path, "each component needs a \"type\"");
      std::string typeName = c["type"].get<std::string>();
      const TypeInfo* type = Registry::instance().find(typeName);
      bool optional = c.contains("optional") && c["optional"].is_boolean() && c["optional"].get<bool>();
      if (!type && optional) {
        // A part of the game this build does not have: the object goes without it.
        logLine("%s: no component type \"%s\" in this build, left out", path.c_str(), typeName.c_str());
        continue;
      }
      if (!type) return fail(path, "unknown component type \"" + typeName + "\"");
      Component& comp = scene_.addComponent(o, *type);
      if (!fieldsOf(c, comp, base, path, true)) return false;
    }
    return true;
  }

  // Component entries carry "type" and "optional" beside their fields, so they pass skipType as
  // true; in a "set" entry the component type is the outer key, and those two names are looked up
  // as ordinary fields.
  bool fieldsOf(const Json& c, Component& comp, GameObject* base, const std::string& path, bool skipType) {
    for (auto it = c.begin(); it != c.end(); ++it) {
      if (skipType && (it.key() == "type" || it.key() == "optional")) continue;
      if (it.key() == "enabled") {
        if (!it->is_boolean()) return fail(path, comp.type().name + ".enabled must be true or false");
        // Applied at once, unlike the fields. No hook runs from it, since the scene is loading or
        // holding hooks.
        comp.setEnabled(it->get<bool>());
        continue;
      }
      const FieldInfo* f = comp.type().field(it.key());
      if (!f) return fail(path, comp.type().name + " has no field \"" + it.key() + "\"");
      fields_.push_back({&comp, f, &*it, base});
    }
    return true;
  }

  // "set": {"Child/Path": {"Component": {"field": value}}}; "" or "." names the instance root.
  bool overrides(const Json& j, GameObject& root, GameObject* base, const std::string& path) {
    if (!j.contains("set")) return true;
    if (!j["set"].is_object()) return fail(path, "\"set\" must be an object");
    for (auto it = j["set"].begin(); it != j["set"].end(); ++it) {
      GameObject* target = &root;
      if (!it.key().empty() && it.key() != ".") {
        Transform* t = root.transform.find(it.key());
        if (!t) return fail(path, "prefab has no child \"" + it.key() + "\"");
        target = &t->gameObject();
      }
      if (!it->is_object()) return fail(path, "\"set\" entries map component types to fields");
      for (auto c = it->begin(); c != it->end(); ++c) {
        Component* comp = nullptr;
        // The loop does not stop at a match, so of several components of this type the last one is
        // changed.
        for (const auto& up : target->components())
          if (up->type().name == c.key()) comp = up.get();
        if (!comp) return fail(target->path(), "no component \"" + c.key() + "\" to set");
        if (!c->is_object()) return fail(target->path(), "\"set\" fields must be an object");
        if (!fieldsOf(*c, *comp, base, target->path(), false)) return false;
      }
    }
    return true;
  }

  // Parses a prefab once per Builder; ten instances in a scene share one document. On null the
  // error is already recorded.
  const Json* prefab(const std::string& name, const std::string& where) {
    auto it = prefabs_.find(name);
    if (it != prefabs_.end()) return &it->second;
    auto text = engine_.resources().loadText("prefabs/" + name + ".json");
    if (!text) {
      fail(where, "no prefab \"" + name + "\" (content/prefabs/" + name + ".json)");
      return nullptr;
    }
    std::string why;
    Json doc = parseJsonText(*text, why);
    if (doc.is_discarded()) {
      fail(where, "prefab \"" + name + "\" is " + why);
      return nullptr;
    }
    return &prefabs_.emplace(name, std::move(doc)).first->second;
  }

  Engine& engine_;
  Scene& scene_;
  std::vector<PendingField> fields_;
  // std::map keeps element addresses stable, which the pending fields point into.
  std::map<std::string, Json> prefabs_;
};

}  // namespace

// On success the scene is still loading: onCreate and onEnable wait for finishLoading. On failure
// the half-built scene is destroyed here, and since no component was created, no onDestroy runs.
std::unique_ptr<Scene> buildScene(Engine& engine, const std::string& name, const Json& doc, std::string& error) {
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
    error = "a scene file is an object with an \"objects\" array";
    return nullptr;
  }
  auto scene = std::make_unique<Scene>(engine, name);
  Builder b(engine, *scene);
  for (const Json& o : doc["objects"])
    if (!b.object(o, nullptr, nullptr, "")) break;
  if (b.error.empty()) b.applyFields();
  if (!b.error.empty()) {
    error = b.error;
    return nullptr;
  }
  return scene;
}

// The name must be a bare file name, so scenes come from directly inside the scenes folder. The
// local document lives long enough, because buildScene sets all fields before it returns.
std::unique_ptr<Scene> buildSceneFromFile(Engine& engine, const std::string& name, std::string& error) {
  if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
    error = "not a scene name";
    return nullptr;
  }
  auto text = engine.resources().loadText("scenes/" + name + ".json");
  if (!text) {
    error = "no file content/scenes/" + name + ".json";
    return nullptr;
  }
  std::string why;
  Json doc = parseJsonText(*text, why);
  if (doc.is_discarded()) {
    error = "content/scenes/" + name + ".json is " + why;
    return nullptr;
  }
  return buildScene(engine, name, doc, error);
}

GameObject* instantiatePrefab(Scene& scene, const std::string& prefab, Transform* parent, std::string& error) {
  scene.holdHooks();
  Builder b(scene.engine(), scene);
  Json entry = {{"prefab", prefab}};
  // New objects go to the end of the list and a root is created before its children, so with 40
  // objects before, the instance root is at index 40. If the count did not grow, as with an
  // unknown prefab, there is no root.
  size_t before = scene.objects().size();
  bool ok = b.object(entry, parent, nullptr, "") && b.applyFields();
  GameObject* root = scene.objects().size() > before ? scene.objects()[before].get() : nullptr;
  if (!ok) {
    error = b.error;
    if (root) scene.destroy(*root);  // inactive before the hooks come back, so nothing is created
  }
  // Must be reached on failure too, with a null root if need be: it lowers the hold count, and a
  // count left above 0 would keep hooks from running for the whole scene.
  scene.releaseHooks(root);
  return ok ? root : nullptr;
}

}  // namespace fb
