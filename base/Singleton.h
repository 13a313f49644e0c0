#pragma once
// The base of the process-wide managers: one object per type, made by the first call to instance()
// and never destroyed, so no manager can be used after its destruction while the process ends.
// The first call happens in the GUI thread during start-up; C++ makes that first construction
// thread-safe anyway.
namespace base {

template <class T>
class Singleton {
public:
    static T* instance() {
        static T* const object = new T();
        return object;
    }

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

protected:
    Singleton() = default;
    ~Singleton() = default;
};

}  // namespace base
