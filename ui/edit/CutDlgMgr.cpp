#include "CutDlgMgr.h"

void CutDlgMgr::processStartCut() {}
