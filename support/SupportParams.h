#pragma once
// The options of support generation, one plain record copied whole wherever it travels. The scene
// editor owns the sets in force; support generation only reads them.
#include <cstdint>

struct SupportParams {
    int32_t type = 0;             // 0 tree (path variant), 1 line, 2 tree (node variant); others act as 0
    float overhangAngle = 45.0f;  // degrees
    float pointSpacing = 3.6f;    // mm between support points
    float layerHeight = 0.2f;     // mm of the support slicing
    bool areaSampling = true;
    bool touchPlatformOnly = true;
    bool mergeBranches = false;
    bool sphereEnds = false;
    bool belowBottomOnly = false;
    float zOffset = 0.1f;         // mm added to a model's lowest z before it becomes a layer
    float postDiameter = 2.0f;    // mm
    float tipDiameter = 0.6f;     // mm
    float sphereDiameter = 0.8f;  // mm, used only with sphereEnds
    float baseDiameter = 3.6f;    // mm
    int32_t segments = 16;        // sides of the round shapes
    int32_t tipLayers = 3;
    int32_t baseLayers = 2;
    float liftHeight = 0.0f;      // mm; node variant only
};
