#pragma once
// How the scene is drawn into an off-screen image. Every field is set by name: the struct has a
// constructor, so a brace list of bools and a float (whose order callers have mixed up before) does
// not compile.
namespace graph {

struct ImageOptions {
    ImageOptions() {}

    bool withSupports = false;
    // The content fills this share of the image.
    float zoom = 1.0f;
    // RGBA over a fully transparent background; otherwise RGB over black.
    bool transparent = false;
};

}  // namespace graph
