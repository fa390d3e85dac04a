/*
 * Prints the fields of component classes as aligned text tables. runFieldsCommand picks one named
 * class or walks them all, and fieldsText builds each table in two passes: it first gathers the
 * rows as strings, then pads the cells to the widest one in their column.
 */
#include "app/FieldsCommand.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/core/ComponentClass.h"
#include "platform/core/Reflection.h"

namespace {
constexpr size_t kColumns = 6;  // name, type, default, unit, range, help
using Row = std::array<std::string, kColumns>;

std::string rangeText(const eng::FieldDesc& f) {
  if (!f.hasRange) return "-";
  return eng::valueText(eng::typeOf<double>(), &f.min) + ".." + eng::valueText(eng::typeOf<double>(), &f.max);
}

// Characters on screen, not bytes ("m/s²").
size_t columns(const std::string& s) {
  // Skips UTF-8 continuation bytes, which have the form 10xxxxxx, so "m/s²" counts as 4 although
  // it takes 5 bytes.
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char ch) { return (ch & 0xC0) != 0x80; }));
}

// A long default (a list, a record) is cut so the columns stay readable.
std::string shortened(std::string s) {
  constexpr size_t kMax = 40;
  // The limit is in bytes: a 41-byte default becomes its first 37 bytes plus three dots, 40 in
  // all.
  if (s.size() > kMax) s = s.substr(0, kMax - 3) + "...";
  return s;
}
}  // namespace

std::string fieldsText(const eng::ComponentClass& c) {
  std::vector<Row> rows{{"field", "type", "default", "unit", "range", "help"}};
  const std::vector<std::string>& defaults = c.defaults();
  size_t i = 0;
  c.forEachField([&](const eng::FieldDesc& f) {
    // Defaults are matched by position, so they must be in the order forEachField visits the
    // fields, with one for each.
    rows.push_back({f.name, eng::typeText(*f.type), shortened(defaults[i++]), f.unit.empty() ? "-" : f.unit,
                    rangeText(f), f.help});
  });
  std::array<size_t, kColumns> width{};
  for (const Row& r : rows)
    for (size_t k = 0; k < kColumns; ++k) width[k] = std::max(width[k], columns(r[k]));
  std::string out = c.name + (c.base ? " (a " + c.base->name + ")" : "") + "\n";
  for (const Row& r : rows) {
    std::string line;
    for (size_t k = 0; k < kColumns; ++k) {
      line += "  " + r[k];
      // The last column gets no padding, which keeps trailing spaces off the lines.
      if (k + 1 < kColumns) line += std::string(width[k] - columns(r[k]), ' ');
    }
    out += line + "\n";
  }
  return out;
}

int runFieldsCommand(const std::vector<std::string>& args) {
  if (!args.empty()) {
    const eng::ComponentClass* c = eng::ComponentClass::find(args[0]);
    if (!c) {
      std::fprintf(stderr,
                   "torvane fields: no component class named \"%s\" (torvane fields lists them all)\n",
                   args[0].c_str());
      return 2;
    }
    std::fputs(fieldsText(*c).c_str(), stdout);
    return 0;
  }
  bool first = true;
  for (const eng::ComponentClass* c : eng::ComponentClass::all()) {
    // A class without fields of its own still gets a table if it has a base class.
    if (c->fields.fields.empty() && !c->base) continue;
    std::fputs(((first ? "" : "\n") + fieldsText(*c)).c_str(), stdout);
    first = false;
  }
  return 0;
}
