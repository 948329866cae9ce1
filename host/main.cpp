// dorvane-host: stands in for the host program. It loads dorvane.dll from its own folder,
// calls the library's exports and prints what they return.
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

using GetVersionFn = const char*(__stdcall*)();

int Usage() {
    std::fprintf(stderr, "usage: dorvane-host version\n");
    return 2;
}

int PrintVersion() {
    HMODULE library = LoadLibraryA("dorvane.dll");
    if (!library) {
        std::fprintf(stderr, "dorvane-host: cannot load dorvane.dll (error %lu)\n", GetLastError());
        return 1;
    }
    const auto getVersion = reinterpret_cast<GetVersionFn>(
        reinterpret_cast<void*>(GetProcAddress(library, "DorvaneDLLGetVersion")));
    if (!getVersion) {
        std::fprintf(stderr, "dorvane-host: dorvane.dll has no DorvaneDLLGetVersion\n");
        FreeLibrary(library);
        return 1;
    }
    std::printf("dorvane.dll version %s\n", getVersion());
    FreeLibrary(library);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "version") == 0) return PrintVersion();
    return Usage();
}
