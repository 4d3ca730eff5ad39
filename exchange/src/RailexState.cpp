/*
 * Hands out the single shared state, built on the first call.
 */
#include "RailexState.h"

namespace railex {

RailexState& State() {
  static RailexState state;
  return state;
}

}  // namespace railex
