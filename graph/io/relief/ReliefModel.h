#pragma once
// The model manager's relief load: a picture becomes an unnamed mesh model, built on the task
// thread (its display lists go to the task thread's shared OpenGL context).
#include <QImage>

#include "graph/Model.h"
#include "graph/ReliefParams.h"

namespace graph {

// Builds the relief mesh and a mesh model on it, counted as free of mesh errors (the builder makes
// closed solids, so no test is run). Returns 0 with the model; 1 when the picture or the parameters
// give no mesh ("Fail To Make Relief From Image!"); 2 out of memory; 3 another standard exception.
// The model is set only on success.
int loadReliefModel(ModelPtr& model, const QImage& image, const ReliefParams& params);

}  // namespace graph
