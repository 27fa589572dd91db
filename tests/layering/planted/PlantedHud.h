#pragma once
// Checked as if it were part of the car's library: the layering check must refuse it.
#include "frontend/HudLogic.h"
