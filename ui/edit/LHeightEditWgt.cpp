#include "LHeightEditWgt.h"

LHeightEditWgt::LHeightEditWgt(QWidget* parent) : QWidget(parent) {}

void LHeightEditWgt::updateLayerHeights(bool) {}

void LHeightEditWgt::editLayerHegiht() {}
