// Everything a game component needs from the engine core.
#pragma once
#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/copy.h"
#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/core/random.h"
#include "platform/core/reflect.h"
#include "platform/core/sequence.h"
#include "platform/core/world.h"
