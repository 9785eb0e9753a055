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

# The layers, lowest first. A library uses only libraries of its own layer or of layers below
# it, no two libraries use each other, and no file includes a header of a top folder of a higher
# layer (cmake/LayerCheck.cmake checks them at configure and at every build).
set(VRNO_LAYERS platform foundation data records stores display widgets editing windows shell
    CACHE INTERNAL "library layers, lowest first")

# vrno_layer(<target> <layer>)
# Declares the layer of a library; every library of ours declares one.
function(vrno_layer target layer)
  if(NOT layer IN_LIST VRNO_LAYERS)
    message(FATAL_ERROR "${target}: unknown layer '${layer}' (layers: ${VRNO_LAYERS})")
  endif()
  set_property(TARGET ${target} PROPERTY VRNO_LAYER ${layer})
  set_property(GLOBAL APPEND PROPERTY VRNO_LAYERED_TARGETS ${target})
endfunction()

# vrno_add_library(<name> LAYER <layer> [DIR <dir>] [EXCLUDE <files...>])
# One static library from every .cpp of a folder (not recursing into tests/, tools/ or
# folders that declare their own target). Sources are globbed so that adding a file needs
# no edit here.
function(vrno_add_library name)
  cmake_parse_arguments(ARG "RECURSE" "DIR;LAYER" "EXCLUDE;SKIP_DIRS" ${ARGN})
  if(NOT ARG_LAYER)
    message(FATAL_ERROR "vrno_add_library(${name}): LAYER is missing")
  endif()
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
  vrno_layer(${name} ${ARG_LAYER})
endfunction()

# vrno_add_tests(<name> LIBS <libs...> [DIR <dir>] [SOURCES <extra files...>] [TIMEOUT <seconds>]
#                [SHARDS <n>] [ISOLATE <gtest patterns...>] [PROPERTIES <test properties...>]
#                [ISOLATE_PROPERTIES <test properties...>])
# One GoogleTest program from <folder>/tests/*.cpp, run by CTest as one test: all its cases in one
# process, in order, so a case leaves nothing behind that the next one sees. The shared test main
# gives the process its own empty home, config, data and runtime folders and names every case as it
# starts (a crash still says which case it was in); GTEST_SHUFFLE=1 in the environment of ctest
# checks that the cases do not depend on their order.
# TIMEOUT is for the whole program (or one shard of it). SHARDS splits a long program into <n>
# CTest tests by gtest's own sharding, so that it uses more than one core. ISOLATE names cases
# (Suite.Case, or Suite.* for a whole suite) that need a process of their own each; they become
# CTest tests of their own and the rest of the program skips them. SOURCES adds test bodies
# shared with another program; PROPERTIES (for example FIXTURES_REQUIRED) apply to every test of
# the program, ISOLATE_PROPERTIES (for example DEPENDS on the program's main test) to the isolated
# cases only.
function(vrno_add_tests name)
  cmake_parse_arguments(ARG "" "DIR;TIMEOUT;SHARDS" "LIBS;SOURCES;ISOLATE;PROPERTIES;ISOLATE_PROPERTIES" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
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
  set(_props ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS ${name} ${ARG_PROPERTIES})

  set(_args "")
  if(ARG_ISOLATE)
    list(JOIN ARG_ISOLATE ":" _isolated)
    set(_args "--gtest_filter=-${_isolated}")
    gtest_discover_tests(${name}
      TEST_PREFIX "${name}."
      TEST_FILTER "${_isolated}"
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT 300 ${_props} ${ARG_ISOLATE_PROPERTIES})
  endif()

  if(ARG_SHARDS EQUAL 1)
    add_test(NAME ${name} COMMAND ${name} ${_args})
    set(_tests ${name})
  else()
    set(_tests "")
    math(EXPR _last "${ARG_SHARDS} - 1")
    foreach(_shard RANGE ${_last})
      math(EXPR _n "${_shard} + 1")
      add_test(NAME ${name}.${_n}of${ARG_SHARDS} COMMAND ${name} ${_args})
      set_tests_properties(${name}.${_n}of${ARG_SHARDS} PROPERTIES ENVIRONMENT_MODIFICATION
        "GTEST_TOTAL_SHARDS=set:${ARG_SHARDS};GTEST_SHARD_INDEX=set:${_shard}")
      list(APPEND _tests ${name}.${_n}of${ARG_SHARDS})
    endforeach()
  endif()
  # Long programs first: a fresh build folder has no timings from an earlier run to order by.
  set_tests_properties(${_tests} PROPERTIES TIMEOUT ${ARG_TIMEOUT} COST ${ARG_TIMEOUT} ${_props})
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

# vrno_layer_check()
# Called once, after every folder: writes the layers file, runs the check (cmake/LayerCheck.cmake)
# and writes the folders' README layer tables, and adds the check that runs at every build (the
# target layer_check, part of all) and in the tests.
function(vrno_layer_check)
  get_property(_targets GLOBAL PROPERTY VRNO_LAYERED_TARGETS)
  string(REPLACE ";" "," _layers "${VRNO_LAYERS}")
  set(_text "${PROJECT_SOURCE_DIR}\n${_layers}\n")
  foreach(_t IN LISTS _targets)
    get_target_property(_layer ${_t} VRNO_LAYER)
    get_target_property(_type ${_t} TYPE)
    if(_type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(_links ${_t} INTERFACE_LINK_LIBRARIES)
      set(_srcs)
    else()
      get_target_property(_links ${_t} LINK_LIBRARIES)
      get_target_property(_srcs ${_t} SOURCES)
      if(NOT _srcs)
        set(_srcs)
      endif()
    endif()
    get_target_property(_dir ${_t} SOURCE_DIR)
    set(_deps)
    foreach(_l IN LISTS _links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" _l "${_l}")
      if(TARGET ${_l} AND NOT _l MATCHES "::")
        list(APPEND _deps ${_l})
      endif()
    endforeach()
    set(_abs)
    foreach(_s IN LISTS _srcs)
      if(_s MATCHES "^\\$<" OR _s MATCHES "\\.(qrc|rcc)$")
        continue()
      endif()
      if(NOT IS_ABSOLUTE "${_s}")
        set(_s "${_dir}/${_s}")
      endif()
      if(_s MATCHES "^${PROJECT_SOURCE_DIR}/")
        list(APPEND _abs "${_s}")
      endif()
    endforeach()
    string(REPLACE ";" "," _deps "${_deps}")
    string(REPLACE ";" "," _abs "${_abs}")
    string(APPEND _text "${_t}|${_layer}|${_deps}|${_abs}|${_dir}\n")
  endforeach()
  set(_info ${CMAKE_BINARY_DIR}/layers.txt)
  file(WRITE ${_info} "${_text}")
  set(_cmd ${CMAKE_COMMAND} -DINFO=${_info} -P ${PROJECT_SOURCE_DIR}/cmake/LayerCheck.cmake)
  # At configure too: a fault stops the configure, and each top folder's README.md gets its layer
  # lines from this table.
  execute_process(COMMAND ${CMAKE_COMMAND} -DINFO=${_info} -DREADMES=ON
                          -P ${PROJECT_SOURCE_DIR}/cmake/LayerCheck.cmake RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "The layer check failed (above); the configure stops.")
  endif()
  add_custom_target(layer_check ALL COMMAND ${_cmd} COMMENT "Checking the library layers" VERBATIM)
  add_test(NAME layer_check COMMAND ${_cmd})
endfunction()

# vrno_lookup_order(<target>)
# Puts the libraries where most of a start's symbol lookups end first among a program's needed
# libraries. The loader looks up every symbol of every library it binds in that order, library by
# library, so the program's own libraries in front of Qt's and the C++ and C runtimes made each
# lookup pass them first (no two of these libraries define the same symbol).
function(vrno_lookup_order target)
  find_package(SQLite3 REQUIRED)
  # The C library itself: its development file is a linker script.
  find_file(VRNO_LIBC libc.so.6 PATHS ${CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES} NO_DEFAULT_PATH REQUIRED)
  target_link_options(${target} PRIVATE "$<TARGET_FILE:Qt6::Core>" "$<TARGET_FILE:Qt6::Gui>" -lstdc++
                      ${VRNO_LIBC} "$<TARGET_FILE:SQLite::SQLite3>" "$<TARGET_FILE:Qt6::Widgets>")
endfunction()
