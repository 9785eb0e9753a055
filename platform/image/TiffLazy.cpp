// The TIFF library, loaded when the program first reads or writes a TIFF file: a start that
// opens none maps neither it nor the image libraries it pulls in.
#include "platform/LazyLib.h"

#include <tiffio.h>

#include <cstdarg>
#include <cstdio>

namespace {

constexpr char kLib[] = "libtiff.so.6";

void* Lib() { return rplat::LazyLib<kLib>(); }

}  // namespace

#define TIFF_CALL(ret, name, params, args, fallback) \
    VRNO_LAZY_CALL(Lib, kLib, ret, name, params, args, fallback)

TIFF_CALL(TIFF*, TIFFOpen, (const char* name, const char* mode), (name, mode), nullptr)
TIFF_CALL(TIFF*, TIFFClientOpen,
          (const char* name, const char* mode, thandle_t handle, TIFFReadWriteProc read,
           TIFFReadWriteProc write, TIFFSeekProc seek, TIFFCloseProc close, TIFFSizeProc size,
           TIFFMapFileProc map, TIFFUnmapFileProc unmap),
          (name, mode, handle, read, write, seek, close, size, map, unmap), nullptr)
TIFF_CALL(void, TIFFClose, (TIFF * tif), (tif), )
TIFF_CALL(int, TIFFFlush, (TIFF * tif), (tif), 0)
TIFF_CALL(tdir_t, TIFFCurrentDirectory, (TIFF * tif), (tif), 0)
TIFF_CALL(int, TIFFLastDirectory, (TIFF * tif), (tif), 1)
TIFF_CALL(int, TIFFReadDirectory, (TIFF * tif), (tif), 0)
TIFF_CALL(int, TIFFSetDirectory, (TIFF * tif, tdir_t dir), (tif, dir), 0)
TIFF_CALL(int, TIFFWriteDirectory, (TIFF * tif), (tif), 0)
TIFF_CALL(tmsize_t, TIFFRawStripSize, (TIFF * tif, uint32_t strip), (tif, strip), -1)
TIFF_CALL(tmsize_t, TIFFReadRawStrip, (TIFF * tif, uint32_t strip, void* buf, tmsize_t size),
          (tif, strip, buf, size), -1)
TIFF_CALL(int, TIFFReadScanline, (TIFF * tif, void* buf, uint32_t row, uint16_t sample),
          (tif, buf, row, sample), -1)
TIFF_CALL(int, TIFFWriteScanline, (TIFF * tif, void* buf, uint32_t row, uint16_t sample),
          (tif, buf, row, sample), -1)
TIFF_CALL(uint64_t, TIFFScanlineSize64, (TIFF * tif), (tif), 0)
TIFF_CALL(int, TIFFSetFileno, (TIFF * tif, int fd), (tif, fd), -1)
TIFF_CALL(TIFFErrorHandler, TIFFSetErrorHandler, (TIFFErrorHandler handler), (handler), nullptr)
TIFF_CALL(TIFFErrorHandler, TIFFSetWarningHandler, (TIFFErrorHandler handler), (handler), nullptr)

// The tag calls take arguments whose types the tag names: they go on as the list the library's
// own list-taking forms read.
extern "C" int TIFFGetField(TIFF* tif, uint32_t tag, ...)
{
    static const auto real =
        rplat::LazySymbol<int (*)(TIFF*, uint32_t, va_list)>(Lib(), kLib, "TIFFVGetField");
    va_list list;
    va_start(list, tag);
    const int result = real(tif, tag, list);
    va_end(list);
    return result;
}

extern "C" int TIFFSetField(TIFF* tif, uint32_t tag, ...)
{
    static const auto real =
        rplat::LazySymbol<int (*)(TIFF*, uint32_t, va_list)>(Lib(), kLib, "TIFFVSetField");
    va_list list;
    va_start(list, tag);
    const int result = real(tif, tag, list);
    va_end(list);
    return result;
}

// The message is formatted here and handed over whole.
extern "C" void TIFFErrorExt(thandle_t handle, const char* module, const char* format, ...)
{
    static void* const loaded = Lib();
    if (!loaded)
        return;
    static const auto real = rplat::LazySymbol<void (*)(thandle_t, const char*, const char*, ...)>(
        loaded, kLib, "TIFFErrorExt");
    char text[1024];
    va_list list;
    va_start(list, format);
    std::vsnprintf(text, sizeof text, format, list);
    va_end(list);
    real(handle, module, "%s", text);
}
