#pragma once
// Everything of platform/graphics in one include.
#include "platform/graphics/Camera.h"
#include "platform/graphics/DebugDraw.h"
#include "platform/graphics/LineRenderer.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/MeltDeformer.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/MeshBuilder.h"
#include "platform/graphics/MeshFilter.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/Ray.h"
#include "platform/graphics/Transforms.h"
#include "platform/graphics/VirtualCamera.h"
