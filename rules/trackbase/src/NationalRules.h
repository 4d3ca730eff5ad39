#pragma once
// The national rule-set tests: which country's rules a formula follows. No
// country's rules are built in, so every test answers 0.
namespace trackbase {

int IsCountry(const char* country);
inline int IsDenmark() { return IsCountry("Denmark"); }
inline int IsSweden() { return IsCountry("Sweden"); }
inline int IsNorway() { return IsCountry("Norway"); }
inline int IsUK() { return IsCountry("UK"); }
inline int IsIreland() { return IsCountry("Ireland"); }
inline int IsIndia() { return IsCountry("India"); }
inline int IsFinland() { return IsCountry("Finland"); }
inline int IsBelgium() { return IsCountry("Belgium"); }
inline int IsFrance() { return IsCountry("France"); }

}  // namespace trackbase
