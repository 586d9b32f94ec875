// ClickListener: one click callback, identified by its receiver and its method (or an explicit key).
#pragma once

#include "engine/core/BoundCallback.h"

using ClickListener = BoundCallback<>;
