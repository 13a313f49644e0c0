#include "LHeightColorWgt.h"

LHeightColorWgt::LHeightColorWgt(QWidget* parent) : QWidget(parent) {}
