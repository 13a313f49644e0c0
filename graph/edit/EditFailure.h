#pragma once
// The result codes of the edit manager's operations that catch exceptions, each failure printed
// with its message: 2 out of memory, 3 a runtime error or another standard exception, 1 anything
// else. Whatever the operation built is released by the unwinding; its outputs stay as they were.
#include <cstdio>
#include <new>
#include <stdexcept>

namespace graph {

constexpr int EDIT_UNKNOWN_FAILURE = 1;
constexpr int EDIT_OUT_OF_MEMORY = 2;
constexpr int EDIT_FAILURE = 3;

// Runs the operation and returns its result, or the code of the exception that ended it.
template <class Operation>
int catchEditFailure(Operation&& operation) {
    try {
        return operation();
    } catch (const std::bad_alloc& e) {
        std::printf("Bad Alloc: %s\n", e.what());
        return EDIT_OUT_OF_MEMORY;
    } catch (const std::runtime_error& e) {
        std::printf("Runtime Error: %s\n", e.what());
        return EDIT_FAILURE;
    } catch (const std::exception& e) {
        std::printf("Unknown Error: %s\n", e.what());
        return EDIT_FAILURE;
    } catch (...) {
        std::printf("Unknown Error!\n");
        return EDIT_UNKNOWN_FAILURE;
    }
}

}  // namespace graph
