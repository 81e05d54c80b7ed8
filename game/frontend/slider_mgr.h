#pragma once
// The loader's entry point (sliderMgr) lives with the loading screen in splash_manager.h.
#include "game/frontend/splash_manager.h"
