/*
 * Hands the command line to runApp() and returns its exit code.
 */
#include "app/App.h"

int main(int argc, char** argv) { return torvane::runApp(argc, argv); }
