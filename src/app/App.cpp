#include "app/App.h"

namespace torvane {
int runApp(int, char**) { return 0; }
}  // namespace torvane
