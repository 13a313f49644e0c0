/*
 * Holds the scene's colours and layer-height stops in one shared table. Setting the stops keeps a
 * copy for readers and uploads the same values as a one-dimensional texture, which is created on
 * first use and stays bound for later uploads.
 */
#include "ColorTable.h"

#include <GL/gl.h>

#include <cfloat>
#include <cstddef>

namespace graph {

namespace {

// Order follows the Entry indices: the fourth row starts at 12, so OUTLINE is white and OVERHANG
// red.
constexpr Rgba kDefaults[ColorTable::COUNT] = {
    {0.5f, 0.5f, 0.5f, 1},  {0.4f, 0.4f, 0.7f, 1},  {0.6f, 0.6f, 0.7f, 1},   {0.5f, 0.5f, 0.8f, 1},
    {0.7f, 0.7f, 0.8f, 1},  {0.6f, 0.6f, 0.9f, 1},  {0.7f, 0.7f, 0.8f, 1},   {0.6f, 0.6f, 0.9f, 1},
    {0.4f, 0.4f, 0.5f, 1},  {0.4f, 0.4f, 0.7f, 1},  {0.25f, 0.25f, 0.67f, 1}, {0.25f, 0.4f, 0.05f, 1},
    {1, 1, 1, 1},           {1, 0, 0, 1},           {0, 0, 1, 1},            {1, 0, 0, 1},
    {0.4f, 0, 0, 0.5f},     {0.75f, 0, 0, 0.5f},    {0.75f, 0.75f, 0.75f, 1}, {0, 0.7f, 0, 1},
    {0, 1, 1, 1},           {0, 0.7f, 0.7f, 1},     {0, 1, 1, 1},            {0, 0.7f, 0, 1},
    {1, 0, 0, 1}};

}  // namespace

ColorTable::ColorTable() : lineHeight_(-FLT_MAX) {
    for (int i = 0; i < COUNT; ++i) colors[i] = kDefaults[i];
}

// Never deleted, so the pointer stays valid until the process ends.
ColorTable* ColorTable::instance() {
    static ColorTable* table = new ColorTable;
    return table;
}

void ColorTable::createTexture() {
    if (texture_ != 0 && glIsTexture(texture_)) glDeleteTextures(1, &texture_);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_1D, texture_);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    // The default minifying filter needs mipmaps, and only level 0 is uploaded; nearest also keeps
    // neighbouring stops from blending.
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void ColorTable::setLayerHeights(const std::vector<LayerHeightStop>& stops) {
    stops_ = stops;
    if (texture_ == 0 || !glIsTexture(texture_)) createTexture();
    // Four floats per stop, green and blue left zero: stop 1 fills texels[4] and texels[7].
    std::vector<float> texels(4 * stops_.size(), 0.0f);
    for (std::size_t i = 0; i < stops_.size(); ++i) {
        texels[4 * i] = stops_[i].first;
        texels[4 * i + 3] = stops_[i].second;
    }
    // The texture stays bound to GL_TEXTURE_1D on unit 0 from its creation; nothing else binds one.
    glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA, static_cast<GLsizei>(stops_.size()), 0, GL_RGBA, GL_FLOAT,
                 texels.data());
}

}  // namespace graph
