#include "game/common/lerp.h"
