#pragma once

namespace vorlix {

// Runs the program on the real terminal; returns the exit code.
int runOnTerminal();

}  // namespace vorlix
