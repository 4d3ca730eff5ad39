// The private construction classes are hidden inside every deliverable that
// builds them in; the tests build their own copy from the same sources.
#include "B_Linje2.cpp"
#include "B_Sirkel2.cpp"
