#pragma once
// The parameters of a relief model made from a picture: filled by the image-to-relief dialog, carried
// by value through the relief job to the model manager's builder. All lengths in millimetres.
// Outside the scene library's namespace: the dialog and the relief job share it as a plain record.

// Shape codes of the relief record (not the dialog's list order).
enum class ReliefShape : int { Plane = 0, Tube = 1, Canister = 2, Lamp = 3, Seal = 4, Sphere = 5 };

struct ReliefParams {
    int shape = 0;               // a ReliefShape code
    float width = 0;             // Plane, Seal: size along x
    float depth = 0;             // Plane, Seal: size along y
    float height = 0;            // Tube, Canister, Lamp: cylinder height; Seal: block under the pattern
    float reliefDepth = 0;       // added by a relief level of 255 (the dialog's maximum minus base thickness)
    float patternThickness = 0;  // Seal: added by a relief level of 255
    float baseThickness = 0;     // Plane: plate; cylinders: wall; Sphere: shell, all under the relief
    float topThickness = 0;      // Lamp: its closed end
    float bottomThickness = 0;   // Canister: its closed bottom
    float sampleStep = 0.2f;     // least distance between picture samples
    float topDiameter = 0;       // Tube, Canister, Lamp
    float bottomDiameter = 0;    // Tube, Canister, Lamp
    float equatorialRadius = 0;  // Sphere
    int ellipsoidMode = 0;       // Sphere: 2 follows the picture's aspect ratio, 0 is a round sphere
    bool darkerIsThicker = true; // darker pixels give more height; else lighter ones do
};
