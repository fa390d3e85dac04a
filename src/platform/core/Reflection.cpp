#include "platform/core/Reflection.h"

namespace eng {

const FieldDesc* RecordDesc::find(std::string_view n) const {
  for (const FieldDesc& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

}  // namespace eng
