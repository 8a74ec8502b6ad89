#pragma once
// Everything of platform/math in one include.
#include "platform/math/Bounds.h"
#include "platform/math/Color.h"
#include "platform/math/Geometry.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
