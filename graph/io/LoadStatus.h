#pragma once
// The status that the model manager's load, save and repair operations return, and the boundary
// where what their insides throw is printed and becomes that status.
#include <cstdio>
#include <exception>
#include <new>
#include <stdexcept>

namespace graph {

constexpr int LOAD_OK = 0;
// Not read, no result, or an exception of no standard type.
constexpr int LOAD_FAILED = 1;
constexpr int LOAD_OUT_OF_MEMORY = 2;
// std::runtime_error or another standard exception.
constexpr int LOAD_ERROR = 3;
constexpr int LOAD_UNSUPPORTED = 4;

// How a standard exception other than std::bad_alloc and std::runtime_error is printed: loads say
// "Unknown Error", saves, repairs and the mesh check "Exception".
enum class OtherException { Unknown, Plain };

template <typename Body>
int guardedStatus(OtherException other, Body&& body) {
    try {
        return body();
    } catch (const std::bad_alloc& e) {
        std::printf("Bad Alloc: %s\n", e.what());
        return LOAD_OUT_OF_MEMORY;
    } catch (const std::runtime_error& e) {
        std::printf("Runtime Error: %s\n", e.what());
        return LOAD_ERROR;
    } catch (const std::exception& e) {
        std::printf(other == OtherException::Unknown ? "Unknown Error: %s\n" : "Exception: %s\n", e.what());
        return LOAD_ERROR;
    } catch (...) {
        std::printf("Unknown Error!\n");
        return LOAD_FAILED;
    }
}

}  // namespace graph
