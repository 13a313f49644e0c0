#include "GlayerWgt.h"

GlayerWgt::GlayerWgt() { setFixedSize(64, 320); }
