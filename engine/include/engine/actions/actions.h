#pragma once
// Every action, for code that builds action trees.

#include "engine/actions/action.h"
#include "engine/actions/action_manager.h"
#include "engine/actions/animate.h"
#include "engine/actions/composite_actions.h"
#include "engine/actions/ease.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
