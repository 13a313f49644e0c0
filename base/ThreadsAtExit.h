#pragma once
// The leak checker of sanitizer builds runs last at exit and stops every other thread to read its
// stack. Qt ends some threads of its own (the D-Bus connection behind accessibility) in its exit
// handlers, and the join returns before such a thread is wholly gone; one still winding down when
// the checker stops it now and then crashes the check, failing a program that did nothing wrong.
// Called at the start of main, before Qt makes such threads, this registers an exit handler that
// runs after Qt's and waits (for at most a second) until the process has no other thread left.
// Outside sanitizer builds it does nothing.
namespace base {

void waitForOtherThreadsAtExit();

}  // namespace base
