#pragma once
// The one folder a fuzz target works in. It is made as the program starts,
// below the temporary folder with a unique name, and every folder the
// libraries write to by default is set inside it (the temporary folder, the
// state, configuration and data folders, the registry, the engine's scratch
// folder); the program starts itself once more with those settings, so that
// a library that takes a folder as it is loaded takes this one too. Nothing
// a run writes lands anywhere else. The folder is removed with everything in
// it when the program ends: at a normal end (exit), when libFuzzer stops the
// run on a finding, a timeout, running out of memory, a leak or an interrupt
// (it ends those through _Exit, which the fuzz targets are linked to pass
// through here first), and after an AddressSanitizer report. What cannot
// clean up: SIGKILL and other signals that nothing handles (SIGPIPE, SIGHUP),
// and an UndefinedBehaviorSanitizer report without abort_on_error=1 (the
// test script and scripts/fuzz.sh set it).
#include <string>

namespace fuzzing {

// The absolute path of the folder; it exists for the program's whole run.
const std::string& ScratchFolder();

// A name inside the folder.
std::string ScratchPath(const char* name);

// Removes path and everything below it without following links, through
// system calls alone, so that it may run in a signal handler or after
// memory was corrupted; true when nothing is left.
bool RemoveTree(const char* path);

}  // namespace fuzzing
