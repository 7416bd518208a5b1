#pragma once
// What the rule conditions and effects share: the check of their parameter texts.

#include "engine/base/CCMutableArray.h"
#include "engine/base/CCString.h"

/// True when `parameters` holds exactly `count` texts; otherwise logs what is wrong under `owner`.
bool kvRuleParametersFit(kvengine::CCMutableArray<kvengine::CCObject*>* parameters, int count,
                         const char* owner);
