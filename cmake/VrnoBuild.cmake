# Build speed and the helpers every folder uses to declare its library and tests.

find_program(VRNO_CCACHE ccache)
if(VRNO_CCACHE)
  # The base directory lets a clean clone in another folder hit the cache of earlier builds.
  set(_launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${VRNO_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
endif()

find_program(VRNO_LLD ld.lld)
if(VRNO_LLD)
  add_link_options(-fuse-ld=lld)
endif()

add_compile_options(-Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)

# vrno_add_library(<name> [DIR <dir>] [EXCLUDE <files...>])
# One static library from every .cpp of a folder (not recursing into tests/, tools/ or
# folders that declare their own target). Sources are globbed so that adding a file needs
# no edit here.
function(vrno_add_library name)
  cmake_parse_arguments(ARG "RECURSE" "DIR" "EXCLUDE;SKIP_DIRS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(ARG_RECURSE)
    file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
  else()
    file(GLOB _srcs CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
  endif()
  foreach(_skip tests tools bench ${ARG_SKIP_DIRS})
    list(FILTER _srcs EXCLUDE REGEX "^${ARG_DIR}/${_skip}/")
  endforeach()
  foreach(_ex ${ARG_EXCLUDE})
    list(REMOVE_ITEM _srcs ${ARG_DIR}/${_ex})
  endforeach()
  add_library(${name} STATIC ${_srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# vrno_add_tests(<name> LIBS <libs...> [DIR <dir>] [SOURCES <extra files...>]
#                [PROPERTIES <test properties...>])
# One GoogleTest program from <folder>/tests/*.cpp; every test case becomes a CTest test.
# The shared test main gives each process its own empty home, config, data and runtime folders.
# SOURCES adds test bodies shared with another program; PROPERTIES (for example
# FIXTURES_REQUIRED) apply to every test of the program.
function(vrno_add_tests name)
  cmake_parse_arguments(ARG "" "DIR" "LIBS;SOURCES;PROPERTIES" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  endif()
  file(GLOB _srcs CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE -O1)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} vrno_testmain)
  target_compile_definitions(${name} PRIVATE VRNO_TEST_SOURCE_DIR="${ARG_DIR}"
                             VRNO_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300 LABELS ${name} ${ARG_PROPERTIES})
endfunction()

# vrno_add_bench(<name> SOURCES <files...> LIBS <libs...>)
# A Google Benchmark program; built with everything, never run as a test.
function(vrno_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
endfunction()

# vrno_add_stream_library(<target> OUTPUT <file> MODULE <module> ID <id> STREAMS <files...>)
# Compiles brace-text stream files into a stream library file at build time and embeds it in
# <target> as the resource ":/<module>/RCDATA/<id>".
function(vrno_add_stream_library target)
  cmake_parse_arguments(ARG "" "OUTPUT;MODULE;ID" "STREAMS" ${ARGN})
  add_custom_command(OUTPUT ${ARG_OUTPUT}
    COMMAND strmlibc ${ARG_OUTPUT} ${ARG_STREAMS}
    DEPENDS strmlibc ${ARG_STREAMS}
    COMMENT "Compiling stream library ${ARG_OUTPUT}"
    VERBATIM)
  get_filename_component(_dir ${ARG_OUTPUT} DIRECTORY)
  set_source_files_properties(${ARG_OUTPUT} PROPERTIES GENERATED TRUE QT_RESOURCE_ALIAS ${ARG_ID})
  qt_add_resources(${target} "${target}_strmlib_${ARG_ID}"
    PREFIX "/${ARG_MODULE}/RCDATA"
    BASE ${_dir}
    FILES ${ARG_OUTPUT}
    OPTIONS -no-compress)
endfunction()
