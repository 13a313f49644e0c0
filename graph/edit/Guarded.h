#pragma once
// The edit manager's status for operations that catch what they run: the result of f, or, after
// printing the exception's text, 2 out of memory, 3 another standard exception, 1 anything else.
#include <cstdio>
#include <new>
#include <stdexcept>

namespace graph {

template <class F>
int runGuarded(F&& f) {
    try {
        return f();
    } catch (const std::bad_alloc& e) {
        std::printf("Bad Alloc: %s\n", e.what());
        return 2;
    } catch (const std::runtime_error& e) {
        std::printf("Runtime Error: %s\n", e.what());
        return 3;
    } catch (const std::exception& e) {
        std::printf("Unknown Error: %s\n", e.what());
        return 3;
    } catch (...) {
        std::printf("Unknown Error!\n");
        return 1;
    }
}

}  // namespace graph
