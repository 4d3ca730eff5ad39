// A loadable module that is no calculation plug-in: it lacks the name and
// version functions, so the console unloads it again.
extern "C" __attribute__((visibility("default"))) int NotAPlugin() { return 1; }
