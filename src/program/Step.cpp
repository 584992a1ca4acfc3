// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/Step.h"

#include <utility>

namespace vorlix {

// Turns a file failure into a thrown ContinueAt, which carries the handler's screen to the step
// loop; the Step form wraps its screen to drop the failure.
OnFileFailure::OnFileFailure(ErrorTrap& trap, Screen screen)
    : handler_(trap, [screen = std::move(screen)](const DeviceFailure& failure) {
        // Both captures are copies, because this runs after the throw has unwound the handler's
        // scope.
        throw ContinueAt{[screen, failure](Program& program) { return screen(program, failure); }};
      }) {}

OnFileFailure::OnFileFailure(ErrorTrap& trap, Step screen)
    : OnFileFailure(trap,
                    [screen](Program& program, const DeviceFailure&) { return screen(program); }) {}

}  // namespace vorlix
