#pragma once
// Element classification and checks: the fixed flags, the classification
// that checks the elements, moves them into local coordinates, places the
// elements held at both ends and writes the element codes M, and the
// routines it uses for fed-back and auxiliary elements, clothoid radius
// signs and the placing of clothoids and arcs held at both ends.
//
// Declared in the global namespace, like the geometry routines.

#include <cstdint>

// KFIX(i) = 1 for an element held at both ends or by its centre, else 0.
void ZolkSetFixFlags();
// Checks the elements, moves them into local coordinates about (y0, x0),
// places the elements held at both ends and writes the element codes M.
void ZolkClassify(double& y0, double& x0);

// Element k's geometry from a fed-back result row (first code 5 or 6).
void ZolkTakeFedBack(int32_t k);
// Element k's start point (col 5) or end point (col 9) from the auxiliary
// element that R(k, col) names.
void ZolkTakeAuxiliary(int32_t col, int32_t k);
// Radius signs of the clothoid I from its arc neighbours.
void ZolkClothoidSigns();
// Places clothoid k held at both ends: length, chord, axis, origin and end
// directions.
void ZolkClothoidPlace(int32_t k);
// Places arc k held at both ends: centre, turn, length and end directions.
void ZolkArcPlace(int32_t k);
