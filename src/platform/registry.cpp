/*
 * Keeps type descriptions by name in one process-wide registry and moves values between component
 * fields and JSON. Registration fills the TypeInfo that add returns; later code gets it from find,
 * then looks up a field or operation by name. The setters and callOperation report through their
 * returned string: empty means success, anything else is the error text.
 */
#include "platform/registry.h"

namespace fb {

Registry& Registry::instance() {
  static Registry r;
  return r;
}

const TypeInfo* Registry::find(const std::string& name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second.get();
}

// The caller fills in the fresh TypeInfo returned here. A second add of the same name drops the
// old one, so a pointer obtained earlier from find must not be used after it.
TypeInfo& Registry::add(const std::string& name) {
  auto& slot = types_[name];
  slot = std::make_unique<TypeInfo>();  // registering again replaces: registration is idempotent
  slot->name = name;
  return *slot;
}

std::vector<std::string> Registry::names() const {
  std::vector<std::string> out;
  for (const auto& [n, t] : types_) out.push_back(n);
  return out;
}

const FieldInfo* TypeInfo::field(const std::string& n) const {
  for (const FieldInfo& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OpInfo* TypeInfo::op(std::string_view n) const {
  for (const OpInfo& o : ops)
    if (o.name == n) return &o;
  return nullptr;
}

std::string FieldCodec<Vec2>::set(Vec2& v, const Json& j, const RefResolver&) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return "expected [x, y]";
  v = {j[0].get<float>(), j[1].get<float>()};
  return {};
}

std::string FieldCodec<Vec3>::set(Vec3& v, const Json& j, const RefResolver&) {
  if (!j.is_array() || j.size() != 3) return "expected [x, y, z]";
  for (size_t i = 0; i < 3; ++i) {
    if (!j[i].is_number()) return "expected [x, y, z]";
    v[static_cast<int>(i)] = j[i].get<float>();
  }
  return {};
}

std::string FieldCodec<Color>::set(Color& c, const Json& j, const RefResolver&) {
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return "expected [r, g, b] or [r, g, b, a]";
  // Alpha stays 1 when only three numbers come, so [0, 0.5, 1] gives {0, 0.5, 1, 1}. Filling a
  // local first leaves c unchanged if a later element is not a number.
  float v[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) return "expected numbers in a colour";
    v[i] = j[i].get<float>();
  }
  c = {v[0], v[1], v[2], v[3]};
  return {};
}

std::string refPath(const GameObject* o) { return o->path(); }

Json enumToJson(int value, const EnumNames& names) {
  for (const auto& [n, v] : names)
    if (v == value) return n;
  // A value without a name goes out as its plain number, which enumFromJson accepts back without
  // consulting the names.
  return value;
}

std::string enumFromJson(int& value, const Json& j, const EnumNames& names) {
  if (j.is_number_integer()) {
    value = j.get<int>();
    return {};
  }
  if (j.is_string())
    for (const auto& [n, v] : names)
      if (n == j.get<std::string>()) {
        value = v;
        return {};
      }
  std::string list;
  for (const auto& [n, v] : names) list += (list.empty() ? "" : ", ") + n;
  return "expected one of " + list;
}

std::string callOperation(Component& c, const std::string& name, const Json& arg) {
  const OpInfo* op = c.type().op(name);
  if (!op) return c.type().name + " has no operation \"" + name + "\"";
  bool ok = false;
  // The argument kind is checked before the call, so op->call runs only with matching JSON. Float
  // also takes whole numbers, while Int refuses 5.0.
  switch (op->arg) {
    case ArgKind::None: ok = arg.is_null(); break;
    case ArgKind::Int: ok = arg.is_number_integer(); break;
    case ArgKind::Float: ok = arg.is_number(); break;
    case ArgKind::String: ok = arg.is_string(); break;
  }
  if (!ok) return c.type().name + "." + name + ": wrong argument";
  op->call(c, arg);
  return {};
}

}  // namespace fb
