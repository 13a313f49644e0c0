// Linked into every test program: no shared library is ever unmapped before the process ends.
//
// A library that is unloaded takes its globals with it, and memory that only they pointed to then
// looks leaked to LeakSanitizer's end-of-run check. Mesa's driver does that when the display
// closes: its processor detection keeps a block whose size depends on the processor's cache
// layout, so the "leak" shows on some machines and not on others. A library unloaded mid-run also
// leaves thread-local storage behind that the checker's thread stop then trips over. Keeping each
// library mapped from its first dlclose on covers every test process, whenever its libraries are
// loaded or closed, and hides no real leak: the memory stays reachable as it really is.
#include <dlfcn.h>
#include <link.h>

// Takes the place of the C library's dlclose for every caller in the process (the program exports
// it); the real one, or the sanitizer's wrapper around it, comes next in the lookup order.
extern "C" int dlclose(void* handle) {
    using Close = int (*)(void*);
    static const Close next = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "dlclose"));
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && map->l_name[0])
        dlopen(map->l_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    return next(handle);
}
