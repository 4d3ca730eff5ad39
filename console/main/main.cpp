// RealignConsole: point file in, plug-in fit, alignment calculation, result
// file out. Usage: RealignConsole <point file> <result file> [iterations
// [tolerance [minimum straight length [transition radius limit [mode]]]]]
#include "../src/console_driver.h"

int main(int argc, char** argv) { return console::Run(argc, argv, console::Environment()); }
