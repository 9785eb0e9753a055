// The ZIP library, loaded when the program first reads or writes an archive: a start that opens
// none maps neither it nor the compression and cipher libraries it pulls in.
#include "platform/LazyLib.h"

#include <zip.h>

#include <cstdarg>

namespace {

// Defines the libzip functions that Zip.cpp calls, under their own names, and forwards them to the
// shared library. Most go through ZIP_CALL with a fallback value; zip_open is written out because
// it must also fill in an error code, and zip_source_make_command_bitmap is computed without the
// library. If the library is absent, zip_open returns null, so readers and writers never get a
// handle and their later calls stop at their own checks.
constexpr char kLib[] = "libzip.so.4";

// The name is passed as a template argument, which has to be a named array: a string literal is
// not allowed there.
void* Lib() { return rplat::LazyLib<kLib>(); }

// Reaches the user through zip_error_strerror's fallback: OpenArchive asks for the text of the
// failed open's code and gets this sentence.
const char kNotLoaded[] = "libzip.so.4 could not be loaded";

}  // namespace

// The fallback is each function's own failure value, such as -1, nullptr or 0 for "not supported",
// so callers need no separate case for an absent library. It is left empty for void functions.
#define ZIP_CALL(ret, name, params, args, fallback) \
    VRNO_LAZY_CALL(Lib, kLib, ret, name, params, args, fallback)

// Without the library an archive neither opens nor is made.
extern "C" zip_t* zip_open(const char* path, int flags, int* error)
{
    // Initialised once, on the first call; a failed load is remembered and not tried again while
    // the program runs.
    static void* const handle = Lib();
    if (!handle) {
        // The caller may pass null when it does not want the code.
        if (error)
            *error = ZIP_ER_INTERNAL;
        return nullptr;
    }
    static const auto real = rplat::LazySymbol<zip_t* (*)(const char*, int, int*)>(handle, kLib, "zip_open");
    return real(path, flags, error);
}

// The signatures must match those in zip.h, as these definitions stand in for the declared
// functions. A libzip function newly used elsewhere needs an entry here too.
ZIP_CALL(int, zip_close, (zip_t * archive), (archive), -1)
ZIP_CALL(void, zip_discard, (zip_t * archive), (archive), )
ZIP_CALL(zip_error_t*, zip_get_error, (zip_t * archive), (archive), nullptr)
ZIP_CALL(zip_int64_t, zip_get_num_entries, (zip_t * archive, zip_flags_t flags), (archive, flags), -1)
ZIP_CALL(int, zip_set_default_password, (zip_t * archive, const char* password), (archive, password), -1)
ZIP_CALL(int, zip_encryption_method_supported, (zip_uint16_t method, int encode), (method, encode), 0)
ZIP_CALL(int, zip_error_code_zip, (const zip_error_t* error), (error), ZIP_ER_INTERNAL)
ZIP_CALL(void, zip_error_fini, (zip_error_t * error), (error), )
ZIP_CALL(void, zip_error_init, (zip_error_t * error), (error), )
ZIP_CALL(void, zip_error_init_with_code, (zip_error_t * error, int code), (error, code), )
ZIP_CALL(void, zip_error_set, (zip_error_t * error, int zipCode, int systemCode), (error, zipCode, systemCode), )
ZIP_CALL(const char*, zip_error_strerror, (zip_error_t * error), (error), kNotLoaded)
ZIP_CALL(zip_int64_t, zip_error_to_data, (const zip_error_t* error, void* data, zip_uint64_t length),
         (error, data, length), -1)
ZIP_CALL(zip_file_t*, zip_fopen_index, (zip_t * archive, zip_uint64_t index, zip_flags_t flags),
         (archive, index, flags), nullptr)
ZIP_CALL(zip_file_t*, zip_fopen_index_encrypted,
         (zip_t * archive, zip_uint64_t index, zip_flags_t flags, const char* password),
         (archive, index, flags, password), nullptr)
ZIP_CALL(zip_int64_t, zip_fread, (zip_file_t * file, void* buf, zip_uint64_t length), (file, buf, length), -1)
ZIP_CALL(int, zip_fclose, (zip_file_t * file), (file), -1)
ZIP_CALL(zip_error_t*, zip_file_get_error, (zip_file_t * file), (file), nullptr)
ZIP_CALL(zip_int64_t, zip_file_add,
         (zip_t * archive, const char* name, zip_source_t* source, zip_flags_t flags),
         (archive, name, source, flags), -1)
ZIP_CALL(int, zip_file_get_external_attributes,
         (zip_t * archive, zip_uint64_t index, zip_flags_t flags, zip_uint8_t* system, zip_uint32_t* attributes),
         (archive, index, flags, system, attributes), -1)
ZIP_CALL(int, zip_file_set_external_attributes,
         (zip_t * archive, zip_uint64_t index, zip_flags_t flags, zip_uint8_t system, zip_uint32_t attributes),
         (archive, index, flags, system, attributes), -1)
ZIP_CALL(int, zip_file_set_encryption,
         (zip_t * archive, zip_uint64_t index, zip_uint16_t method, const char* password),
         (archive, index, method, password), -1)
ZIP_CALL(zip_source_t*, zip_source_buffer, (zip_t * archive, const void* data, zip_uint64_t length, int freeIt),
         (archive, data, length, freeIt), nullptr)
ZIP_CALL(zip_source_t*, zip_source_function, (zip_t * archive, zip_source_callback callback, void* user),
         (archive, callback, user), nullptr)
ZIP_CALL(void, zip_source_free, (zip_source_t * source), (source), )
ZIP_CALL(int, zip_stat_index, (zip_t * archive, zip_uint64_t index, zip_flags_t flags, zip_stat_t* stat),
         (archive, index, flags, stat), -1)
ZIP_CALL(void, zip_stat_init, (zip_stat_t * stat), (stat), )

// The bits of the listed commands, ended by a negative one: worked out here, as the library
// does, so a source's answer to ZIP_SOURCE_SUPPORTS needs no load.
extern "C" zip_int64_t zip_source_make_command_bitmap(zip_source_cmd_t command, ...)
{
    // The first command is a named parameter and not part of the variable list, so it sets the
    // first bit itself. The six commands FileSourceCallback lists have the values 0 to 5 and give
    // 63.
    zip_int64_t bits = ZIP_SOURCE_MAKE_COMMAND_BITMASK(command);
    va_list list;
    va_start(list, command);
    // Enumerators passed through "..." are promoted to int, hence the type read here. The list
    // must end with a negative value, or the loop would read past the arguments.
    for (int next = va_arg(list, int); next >= 0; next = va_arg(list, int))
        bits |= ZIP_SOURCE_MAKE_COMMAND_BITMASK(next);
    va_end(list);
    return bits;
}
