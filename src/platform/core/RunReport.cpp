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
const std::map<std::string, RunReport::Field, std::less<>>& RunReport::fields() { return store(); }

}  // namespace eng
