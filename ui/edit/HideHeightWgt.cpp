#include "HideHeightWgt.h"

HideHeightWgt::HideHeightWgt() { setFixedSize(64, 320); }
