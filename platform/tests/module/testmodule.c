/* A loadable module for the module loader's tests: one function, one
   counter, and state that proves each load gets the module's own copy. */
#define TESTMODULE_API __attribute__((visibility("default")))

static int counter = 0;

TESTMODULE_API int testmodule_answer(void) { return 42; }
TESTMODULE_API int testmodule_next(void) { return ++counter; }
