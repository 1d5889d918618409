// Base of every value and record that can check itself.
#pragma once

#include "core/ValidationResponse.h"

class Valid
{
public:
    virtual ~Valid() = default;
    // A fresh response owned by the caller; never throws, never shows anything.
    virtual ValidationResponse Validate() const = 0;
};
