// The one registry of component types: by name, with their scene-settable fields and their
// public operations. Scene files, UI button bindings, delayed calls, animation events and the
// headless runner all go through it. Values cross it as JSON; references as object paths.
#pragma once

#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/routine.h"

namespace fb {

using Json = nlohmann::json;

class RefResolver {
 public:
  virtual ~RefResolver() = default;
  // An object path ("Canvas/Score"); nullptr when there is no such object.
  virtual GameObject* resolve(const std::string& path) const = 0;
};

enum class ArgKind { None, Int, Float, String };

struct FieldInfo {
  std::string name;
  std::function<Json(const Component&)> get;
  // Returns an empty string on success, else what was wrong with the value.
  std::function<std::string(Component&, const Json&, const RefResolver&)> set;
};

struct OpInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const Json&)> call;
};

enum HookBits : unsigned {
  kHookFrame = 1,
  kHookLateFrame = 2,
  kHookPhysics = 4,
  kHookAnimate = 8,
  kHookGui = 16,
  kHookContactStart = 32,
  kHookTrigger = 64,  // onTriggerEnter or onTriggerExit
  kHookContactStay = 128,
  kHookContact = kHookContactStart | kHookContactStay,
};

// One address per component class, whatever the names it is registered under.
template <class T>
inline constexpr char kClassKey = 0;

struct TypeInfo {
  std::string name;
  const void* classKey = nullptr;  // &kClassKey<the class create() makes>
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  unsigned hooks = 0;
  const FieldInfo* field(const std::string& n) const;
  const OpInfo* op(std::string_view n) const;
};

class Registry {
 public:
  static Registry& instance();
  const TypeInfo* find(const std::string& name) const;
  TypeInfo& add(const std::string& name);
  std::vector<std::string> names() const;

 private:
  std::map<std::string, std::unique_ptr<TypeInfo>> types_;
};

// Starts a routine owned by a component (defined by the engine).
void startRoutine(Component& owner, Routine routine);

// ---- value codecs -------------------------------------------------------------------------

template <class T, class = void>
struct FieldCodec;

#define FB_SIMPLE_CODEC(Type, check)                                            \
  template <>                                                                   \
  struct FieldCodec<Type> {                                                     \
    static Json get(const Type& v) { return v; }                                \
    static std::string set(Type& v, const Json& j, const RefResolver&) {        \
      if (!(check)) return "expected " #Type;                                   \
      v = j.get<Type>();                                                        \
      return {};                                                                \
    }                                                                           \
  };
// Numbers must fit the field: an int holds no 1e10, a float no 1e300 (narrowing those is
// undefined), and a flag written as a number is 0 or 1.
FB_SIMPLE_CODEC(int, j.is_number_integer() && j.get<double>() >= INT_MIN && j.get<double>() <= INT_MAX)
FB_SIMPLE_CODEC(float, j.is_number() && std::abs(j.get<double>()) <= FLT_MAX)
FB_SIMPLE_CODEC(std::string, j.is_string())
#undef FB_SIMPLE_CODEC
template <>
struct FieldCodec<bool> {
  static Json get(const bool& v) { return v; }
  static std::string set(bool& v, const Json& j, const RefResolver&) {
    if (j.is_boolean()) {
      v = j.get<bool>();
    } else if (j.is_number_integer() && (j == 0 || j == 1)) {
      v = j == 1;
    } else {
      return "expected bool (true, false, 0 or 1)";
    }
    return {};
  }
};

template <>
struct FieldCodec<Vec2> {
  static Json get(const Vec2& v) { return Json::array({v.x, v.y}); }
  static std::string set(Vec2& v, const Json& j, const RefResolver&);
};
template <>
struct FieldCodec<Vec3> {
  static Json get(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
  static std::string set(Vec3& v, const Json& j, const RefResolver&);
};
template <>
struct FieldCodec<Color> {
  static Json get(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }
  static std::string set(Color& c, const Json& j, const RefResolver&);
};

std::string refPath(const GameObject* o);

template <class T>
struct FieldCodec<Ref<T>> {
  static Json get(const Ref<T>& r) {
    const T* p = r.get();
    if (!p) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
      return refPath(p);
    } else {
      return refPath(&p->gameObject());
    }
  }
  static std::string set(Ref<T>& r, const Json& j, const RefResolver& res) {
    if (j.is_null()) {
      r.reset();
      return {};
    }
    if (!j.is_string()) return "expected an object path or null";
    GameObject* o = res.resolve(j.get<std::string>());
    if (!o) return "no object at path '" + j.get<std::string>() + "'";
    if constexpr (std::is_same_v<T, GameObject>) {
      r = o;
    } else {
      T* c = o->getComponent<T>();
      if (!c) return "object '" + j.get<std::string>() + "' has no component of the field's type";
      r = c;
    }
    return {};
  }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static Json get(const std::vector<T>& v) {
    Json a = Json::array();
    for (const T& e : v) a.push_back(FieldCodec<T>::get(e));
    return a;
  }
  static std::string set(std::vector<T>& v, const Json& j, const RefResolver& res) {
    if (!j.is_array()) return "expected an array";
    std::vector<T> out(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      std::string err = FieldCodec<T>::set(out[i], j[i], res);
      if (!err.empty()) return "element " + std::to_string(i) + ": " + err;
    }
    v = std::move(out);
    return {};
  }
};

using EnumNames = std::vector<std::pair<std::string, int>>;
Json enumToJson(int value, const EnumNames& names);
// Accepts a name of the table or its integer value.
std::string enumFromJson(int& value, const Json& j, const EnumNames& names);

// ---- builder --------------------------------------------------------------------------------

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {
    info_.create = [] { return std::unique_ptr<Component>(new T()); };
    info_.classKey = &kClassKey<T>;
    using Base = Component;
    if constexpr (!std::is_same_v<decltype(&T::onFrame), void (Base::*)()>) info_.hooks |= kHookFrame;
    if constexpr (!std::is_same_v<decltype(&T::onLateFrame), void (Base::*)()>) info_.hooks |= kHookLateFrame;
    if constexpr (!std::is_same_v<decltype(&T::onPhysicsStep), void (Base::*)()>) info_.hooks |= kHookPhysics;
    if constexpr (!std::is_same_v<decltype(&T::onAnimate), void (Base::*)(float)>) info_.hooks |= kHookAnimate;
    if constexpr (!std::is_same_v<decltype(&T::onGui), void (Base::*)()>) info_.hooks |= kHookGui;
    using ContactHook = void (Base::*)(const Collision&);
    if constexpr (!std::is_same_v<decltype(&T::onContactStart), ContactHook>) info_.hooks |= kHookContactStart;
    if constexpr (!std::is_same_v<decltype(&T::onContactStay), ContactHook>) info_.hooks |= kHookContactStay;
    using TriggerHook = void (Base::*)(Collider&);
    if constexpr (!std::is_same_v<decltype(&T::onTriggerEnter), TriggerHook> ||
                  !std::is_same_v<decltype(&T::onTriggerExit), TriggerHook>)
      info_.hooks |= kHookTrigger;
  }

  template <class F, class C>
  TypeBuilder& field(const char* name, F C::*member) {
    info_.fields.push_back(FieldInfo{
        name, [member](const Component& c) { return FieldCodec<F>::get(static_cast<const T&>(c).*member); },
        [member](Component& c, const Json& j, const RefResolver& r) {
          return FieldCodec<F>::set(static_cast<T&>(c).*member, j, r);
        }});
    return *this;
  }

  template <class E, class C>
  TypeBuilder& enumField(const char* name, E C::*member, EnumNames names) {
    static_assert(std::is_enum_v<E>);
    info_.fields.push_back(FieldInfo{name,
                                     [member, names](const Component& c) {
                                       return enumToJson(static_cast<int>(static_cast<const T&>(c).*member), names);
                                     },
                                     [member, names](Component& c, const Json& j, const RefResolver&) {
                                       int v = 0;
                                       std::string err = enumFromJson(v, j, names);
                                       if (err.empty()) static_cast<T&>(c).*member = static_cast<E>(v);
                                       return err;
                                     }});
    return *this;
  }

  // A field reached through accessors (a body's mass that must reach the physics world).
  template <class V, class G, class S>
  TypeBuilder& property(const char* name, G getter, S setter) {
    info_.fields.push_back(FieldInfo{
        name, [getter](const Component& c) { return FieldCodec<V>::get(getter(static_cast<const T&>(c))); },
        [setter](Component& c, const Json& j, const RefResolver& r) {
          V v{};
          std::string err = FieldCodec<V>::set(v, j, r);
          if (err.empty()) setter(static_cast<T&>(c), v);
          return err;
        }});
    return *this;
  }

  template <class R, class C>
  TypeBuilder& op(const char* name, R (C::*fn)()) {
    addOp(name, ArgKind::None, [fn](Component& c, const Json&) { run<R>(c, [&] { return (static_cast<T&>(c).*fn)(); }); });
    return *this;
  }
  template <class R, class C>
  TypeBuilder& op(const char* name, R (C::*fn)(int)) {
    addOp(name, ArgKind::Int, [fn](Component& c, const Json& a) {
      int v = a.get<int>();
      run<R>(c, [&] { return (static_cast<T&>(c).*fn)(v); });
    });
    return *this;
  }
  template <class R, class C>
  TypeBuilder& op(const char* name, R (C::*fn)(float)) {
    addOp(name, ArgKind::Float, [fn](Component& c, const Json& a) {
      float v = a.get<float>();
      run<R>(c, [&] { return (static_cast<T&>(c).*fn)(v); });
    });
    return *this;
  }
  template <class R, class C, class S>
    requires std::is_same_v<std::decay_t<S>, std::string>
  TypeBuilder& op(const char* name, R (C::*fn)(S)) {
    addOp(name, ArgKind::String, [fn](Component& c, const Json& a) {
      std::string v = a.get<std::string>();
      run<R>(c, [&] { return (static_cast<T&>(c).*fn)(v); });
    });
    return *this;
  }

 private:
  // A routine returned by an operation is started, owned by the component.
  template <class R, class F>
  static void run(Component& c, F&& f) {
    if constexpr (std::is_same_v<R, Routine>) {
      startRoutine(c, f());
    } else if constexpr (std::is_void_v<R>) {
      f();
    } else {
      (void)f();
    }
  }
  void addOp(const char* name, ArgKind k, std::function<void(Component&, const Json&)> fn) {
    info_.ops.push_back(OpInfo{name, k, std::move(fn)});
  }
  TypeInfo& info_;
};

template <class T>
TypeBuilder<T> registerType(const std::string& name) {
  return TypeBuilder<T>(Registry::instance().add(name));
}

// GameObject::getComponent<T> for the frame's hot paths: a component of exactly class T is
// found by comparing one pointer per component instead of type names, the usual case. For a
// final class that is the whole answer; otherwise a miss goes the general way (a class derived
// from T), with the same result.
template <class T>
T* findComponent(const GameObject& o) {
  for (const auto& c : o.components())
    if (c->type().classKey == &kClassKey<T>) return static_cast<T*>(c.get());
  if constexpr (std::is_final_v<T>) {
    return nullptr;
  } else {
    return o.getComponent<T>();
  }
}

// Calls an operation with an argument checked against its kind; returns an error text or "".
std::string callOperation(Component& c, const std::string& op, const Json& arg);

}  // namespace fb
