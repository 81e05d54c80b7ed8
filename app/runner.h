#pragma once
// Runs the game: sets up the world and its services (headless or desktop), loads the first
// scene, and steps the loop until --seconds, a script's quit, or the game quits.
#include "app/options.h"

namespace gp {

// Returns the process exit code: 0 on a normal end, 1 on a failure to start or a scene that
// cannot be loaded, 2 on a bad script or recording, 3 when the run's changes to the stored
// settings could not be saved or when a replay leaves its recording (a checkpoint that differs, a
// recorded action that no longer fits), 4 when another game plays on the same data folder.
int runGame(const Options& options);

}  // namespace gp
