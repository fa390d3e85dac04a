#pragma once
// `torvane fields [Component]`: every tuning field of the component classes (or of one class, its
// base class's fields first) with its type, default, unit, range and help, read from the class
// tables that also load content, so the list cannot drift from what the loader accepts.
#include <string>
#include <vector>

namespace eng {
class ComponentClass;
}

// The table of one class: a heading line, then a line per field in columns.
std::string fieldsText(const eng::ComponentClass& c);

// `args` are the words after "fields". Returns the exit code: 0 printed, 2 no class of that name.
int runFieldsCommand(const std::vector<std::string>& args);
