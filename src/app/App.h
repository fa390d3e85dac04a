#pragma once
// The torvane executable: command line, engine set-up, the main loop and the run report.
namespace torvane {
int runApp(int argc, char** argv);
}
