/*
 * Gives a job the task thread as its home from construction on.
 */
#include "TaskBase.h"

#include "TaskMgr.h"

TaskBase::TaskBase() { moveToThread(&TaskMgr::instance()); }
