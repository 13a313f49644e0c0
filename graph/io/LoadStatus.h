#pragma once
// The status codes of the model manager's load, save and repair operations, and the one place
// that turns what such an operation throws into its status and its line on standard output.
#include <cstdio>
#include <new>
#include <stdexcept>

namespace graph {

constexpr int LOAD_OK = 0;
constexpr int LOAD_FAILED = 1;         // nothing read or made; also a throw that is no std::exception
constexpr int LOAD_OUT_OF_MEMORY = 2;
constexpr int LOAD_ERROR = 3;          // std::runtime_error or another std::exception

// Runs `operation` (returning a status) and maps its exceptions: "Bad Alloc: %s" 2, "Runtime
// Error: %s" 3, any other std::exception through `otherFormat` ("Unknown Error: %s\n" for loads,
// "Exception: %s\n" for saves and repairs) 3, anything else "Unknown Error!" 1.
template <class Operation>
int catchToStatus(const char* otherFormat, Operation&& operation) {
    try {
        return operation();
    } catch (const std::bad_alloc& e) {
        std::printf("Bad Alloc: %s\n", e.what());
        return LOAD_OUT_OF_MEMORY;
    } catch (const std::runtime_error& e) {
        std::printf("Runtime Error: %s\n", e.what());
        return LOAD_ERROR;
    } catch (const std::exception& e) {
        std::printf(otherFormat, e.what());
        return LOAD_ERROR;
    } catch (...) {
        std::printf("Unknown Error!\n");
        return LOAD_FAILED;
    }
}

}  // namespace graph
