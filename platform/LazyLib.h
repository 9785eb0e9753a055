// A system library loaded on its first call instead of at start. The network and server clients
// pull in dozens of libraries whose mapping and constructors cost more than the rest of the start;
// a stub file defines each function the program calls and forwards it to the loaded library.
#pragma once

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace rplat {

// The handle of `soname`; null (the loader's error printed) when the library cannot be loaded.
inline void* OpenLazyLib(const char* soname)
{
    void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        std::fprintf(stderr, "%s could not be loaded: %s\n", soname, dlerror());
    return handle;
}

// The handle of the library `Soname` names, loaded on the first call.
template <const char* Soname>
void* LazyLib()
{
    static void* const handle = OpenLazyLib(Soname);
    return handle;
}

// The function `name` of the loaded library. A library that loads without one of the functions
// the program was built against is a broken installation: nothing sensible can go on.
template <class F>
F LazySymbol(void* handle, const char* soname, const char* name)
{
    void* symbol = handle ? dlsym(handle, name) : nullptr;
    if (!symbol) {
        std::fprintf(stderr, "%s has no function %s\n", soname, name);
        std::abort();
    }
    return reinterpret_cast<F>(symbol);
}

}  // namespace rplat

// Defines `name` with its declared parameters, forwarding to the library `lib()` loads; `fallback`
// is its answer when the library cannot be loaded (met by the calls that take no handle: every
// other call needs a handle that an opening call could not have made).
#define VRNO_LAZY_CALL(lib, soname, ret, name, params, args, fallback)                          \
    extern "C" ret name params                                                                  \
    {                                                                                           \
        static void* const loaded = lib();                                                      \
        if (!loaded)                                                                            \
            return fallback;                                                                    \
        static const auto real = rplat::LazySymbol<ret(*) params>(loaded, soname, #name);       \
        return real args;                                                                       \
    }
