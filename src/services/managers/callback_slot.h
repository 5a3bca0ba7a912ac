#pragma once
// The reply managers' callback slots are the core's (core/callback_slot.h),
// which the item families use too.
#include "core/callback_slot.h"
