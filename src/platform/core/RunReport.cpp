#include "platform/core/RunReport.h"

namespace eng {
namespace {
std::map<std::string, RunReport::Field, std::less<>>& store() {
  static std::map<std::string, RunReport::Field, std::less<>> m;
  return m;
}
}  // namespace

void RunReport::set(std::string_view name, Field value) { store()[std::string(name)] = std::move(value); }
void RunReport::clear() { store().clear(); }
void RunReport::count(std::string_view name) {
  Field& f = store()[std::string(name)];
  f = (std::holds_alternative<int>(f) ? std::get<int>(f) : 0) + 1;
}
const std::map<std::string, RunReport::Field, std::less<>>& RunReport::fields() { return store(); }

}  // namespace eng
