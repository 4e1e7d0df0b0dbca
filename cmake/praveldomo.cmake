# praveldomo_folder(<name> [QT] [DEPS <targets>...] [PRIVATE_DEPS <targets>...] [TEST_DEPS <targets>...]
#                   [TEST_LABELS <labels>...] [TEST_GROUP <tests>] [ALONE <files>...])
# One folder, one static library: every *.cpp of the folder (not recursive, so a nested folder with
# a CMakeLists.txt of its own stays out) builds the library, every *.cpp under tests/ builds
# <name>_tests, registered with CTest (TEST_LABELS label its tests; TEST_GROUP 1 keeps each
# suite in a process of its own, for tests that change what a process holds for good). DEPS are
# linked PUBLIC, PRIVATE_DEPS only into the library (their include paths stay inside the folder),
# TEST_DEPS only into the test binary.
# The library's sources compile in batches (praveldomo_unity_sources); ALONE names sources that
# must compile by themselves (system headers that cannot meet others).
# Each public header (*.h but not *_p.h) is also compiled alone, so it stays self-contained.
# The links are recorded for the include check (praveldomo_links).
function(praveldomo_folder name)
  cmake_parse_arguments(PF "QT" "TEST_GROUP" "DEPS;PRIVATE_DEPS;TEST_DEPS;TEST_LABELS;ALONE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(sources)
    # moc reads only the target's own sources, not what a batch includes; C stays C.
    if(NOT PF_QT)
      set(cpp ${sources})
      list(FILTER cpp INCLUDE REGEX "\\.cpp$")
      foreach(file IN LISTS PF_ALONE)
        list(REMOVE_ITEM cpp ${CMAKE_CURRENT_SOURCE_DIR}/${file})
      endforeach()
      list(FILTER sources EXCLUDE REGEX "\\.cpp$")
      foreach(file IN LISTS PF_ALONE)
        list(APPEND sources ${CMAKE_CURRENT_SOURCE_DIR}/${file})
      endforeach()
      praveldomo_unity_sources(cpp ${name} ${PRAVELDOMO_UNITY_BATCH} ${cpp})
      list(APPEND sources ${cpp})
    endif()
    add_library(${name} STATIC ${sources} ${headers})
    set(scope PUBLIC)
    target_link_libraries(${name} PRIVATE ${PF_PRIVATE_DEPS})
  else()
    if(PF_PRIVATE_DEPS)
      message(FATAL_ERROR "${name}: a folder without sources has no private links")
    endif()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} ${scope} ${PF_DEPS} Threads::Threads)
  if(PF_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  praveldomo_links(${name} DEPS ${PF_DEPS} ${PF_PRIVATE_DEPS} TEST_DEPS ${PF_TEST_DEPS})

  set(checks)
  foreach(h IN LISTS headers)
    if(NOT h MATCHES "_p\\.h$")
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${h})
      string(MAKE_C_IDENTIFIER ${rel} id)
      set(tu ${CMAKE_BINARY_DIR}/headercheck/${id}.cpp)
      file(CONFIGURE OUTPUT ${tu} CONTENT "#include \"${rel}\"\n#include \"${rel}\"\n")
      list(APPEND checks ${tu})
    endif()
  endforeach()
  if(checks)
    add_library(${name}_headercheck OBJECT ${checks})
    target_link_libraries(${name}_headercheck PRIVATE ${name})
    # Its objects are never linked: neither debug information nor sanitizer code is needed.
    target_compile_options(${name}_headercheck PRIVATE -g0 -fno-sanitize=all)
  endif()

  if(PRAVELDOMO_TESTS AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    if(tests)
      if(PF_QT)
        # moc reads only the binary's own sources, not what a batch includes.
        set(sources ${tests})
      else()
        # A main() of its own stays alone.
        set(batched ${tests})
        list(FILTER batched EXCLUDE REGEX "/tests/main\\.cpp$")
        list(FILTER tests INCLUDE REGEX "/tests/main\\.cpp$")
        praveldomo_unity_sources(sources ${name}_tests ${PRAVELDOMO_TEST_UNITY_BATCH} ${batched})
        list(APPEND sources ${tests})
      endif()
      add_executable(${name}_tests ${sources})
      target_include_directories(${name}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
      # A folder whose tests need their own main() (an application object) ships tests/main.cpp.
      if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/main.cpp)
        target_link_libraries(${name}_tests PRIVATE ${name} testkit ${PF_TEST_DEPS} GTest::gtest GTest::gmock)
      else()
        target_link_libraries(${name}_tests PRIVATE ${name} testkit ${PF_TEST_DEPS} GTest::gtest_main GTest::gmock)
      endif()
      if(PF_QT)
        set_target_properties(${name}_tests PROPERTIES AUTOMOC ON)
      endif()
      praveldomo_test_binary(${name}_tests "${PF_QT}")
      if(NOT PF_TEST_GROUP)
        set(PF_TEST_GROUP ${PRAVELDOMO_TEST_GROUP})
      endif()
      praveldomo_test_suites(${name}_tests "${PF_TEST_LABELS}" ${PF_TEST_GROUP})
    endif()
  endif()
endfunction()

# praveldomo_test_suites(<target> <labels> <group>)
# One CTest entry per GoogleTest suite of the test binary, or per run of small suites (up to
# PRAVELDOMO_TEST_GROUP tests), named <folder>:<Suite>[+<Suite>…] and run by scripts/run-test-suite
# in one process: the entry's tests share the process start, a crash or hang is reported by the
# test's name and the rest of the entry still runs. The suites are read from
# the binary when CTest starts and the binary is newer than their list (cmake/testsuites.cmake),
# so a new test or suite needs no CMake change; GTEST_RANDOM_SEED, when set, decides which suites
# share an entry (cmake/suitegroups.cmake). Labels go on every entry.
set(PRAVELDOMO_TEST_SECONDS 120)  # the limit on one test, set-up and tear-down included
# The runner starts once per entry: the system's interpreter (scripts/setup installs it) starts in
# a tenth of a second, where a version manager's shim found first on the PATH can take a second.
find_program(PRAVELDOMO_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT PRAVELDOMO_PYTHON)
  find_program(PRAVELDOMO_PYTHON python3 REQUIRED)
endif()
set(PRAVELDOMO_TEST_GROUP 12 CACHE STRING "Small suites share a process up to this many tests (1: a process per suite)")
function(praveldomo_test_suites target labels group)
  string(REGEX REPLACE "_tests$" "" prefix ${target})
  set(include ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  file(GENERATE OUTPUT ${include} CONTENT
"if(EXISTS \"$<TARGET_FILE:${target}>\")
  set(SUITES_INCLUDE \"${include}\")
  set(SUITES_BINARY \"$<TARGET_FILE:${target}>\")
  set(SUITES_LIST \"${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.txt\")
  set(SUITES_FILE \"${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake\")
  set(SUITES_PREFIX ${prefix})
  set(SUITES_PYTHON \"${PRAVELDOMO_PYTHON}\")
  set(SUITES_RUNNER \"${PROJECT_SOURCE_DIR}/scripts/run-test-suite\")
  set(SUITES_SECONDS ${PRAVELDOMO_TEST_SECONDS})
  set(SUITES_GROUP_TESTS ${group})
  set(SUITES_WORKDIR \"${CMAKE_CURRENT_BINARY_DIR}\")
  set(SUITES_LABELS \"${labels}\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/testsuites.cmake\")
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
endfunction()

# praveldomo_links(<name> [DEPS <targets>...] [TEST_DEPS <targets>...])
# Records that the current source folder is <name> and links DEPS (its tests also TEST_DEPS).
# praveldomo_write_links() writes every record to folder-links.txt in the build folder, one
# line per folder: path, name, links, test links (tab-separated, lists space-separated).
# scripts/check-includes reads it: a folder includes only itself and what it links.
function(praveldomo_links name)
  cmake_parse_arguments(PL "" "" "DEPS;TEST_DEPS" ${ARGN})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  list(JOIN PL_DEPS " " deps)
  list(JOIN PL_TEST_DEPS " " testDeps)
  set_property(GLOBAL APPEND PROPERTY PRAVELDOMO_LINKS "${folder}\t${name}\t${deps}\t${testDeps}")
endfunction()

function(praveldomo_write_links file)
  get_property(lines GLOBAL PROPERTY PRAVELDOMO_LINKS)
  list(JOIN lines "\n" text)
  file(WRITE ${file} "${text}\n")
endfunction()

# A test binary that drives the scanner kit: the kit's module built first, its path and the
# kit's prepared sample documents handed to the tests (TestPath "scankit" and "scankit-samples").
function(praveldomo_tests_use_scankit target)
  if(TARGET ${target})
    add_dependencies(${target} scankit_module)
    praveldomo_test_paths(${target} scankit "$<TARGET_FILE:scankit_module>"
                          scankit-samples "${PROJECT_SOURCE_DIR}/platform/scankit/tests/samples")
  endif()
endfunction()

# praveldomo_test_paths(<target> <name> <path> [<name> <path>]...)
# Gives a test binary paths of this clone, read with TestPath(name) (libraries/testkit/testpaths.h).
# They are written into one generated source of the binary: a compile definition holding a path
# would differ from clone to clone, and the compiler cache would miss every file it is set on.
# One call per binary.
function(praveldomo_test_paths target)
  if(NOT TARGET ${target})
    return()
  endif()
  set(table)
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs name path)
    string(APPEND table "        {\"${name}\", \"${path}\"},\n")
  endwhile()
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_paths.cpp)
  file(GENERATE OUTPUT ${source} CONTENT
"// Generated by CMake (praveldomo_test_paths): the paths of this build.
#include <cstring>
#include <stdexcept>
#include <string>

#include \"libraries/testkit/testpaths.h\"

const char* TestPath(const char* name)
{
    static const struct {
        const char* name;
        const char* path;
    } kPaths[] = {
${table}    };
    for (const auto& p : kPaths)
        if (std::strcmp(p.name, name) == 0) return p.path;
    throw std::invalid_argument(std::string(\"no test path \") + name);
}
")
  target_sources(${target} PRIVATE ${source})
endfunction()

# praveldomo_unity_sources(<out-var> <target> <batch> <files>...)
# Sources compile in batches: one generated source includes <batch> files, so the headers and the
# templates and inline functions they instantiate are compiled once per batch instead of once per
# file (a batch of eight compiles in about a third of the time of its files alone). The batch
# includes each file by its path inside the source folder, so the batch reads the same in every
# clone and the compiler cache hits. Names at a file's top level (its anonymous namespace and
# static functions included) must therefore be unique among the folder's sources, and among its
# tests. A batch of 0 or 1 compiles each file alone.
set(PRAVELDOMO_UNITY_BATCH 8 CACHE STRING "Library sources compiled together in one source (0: each alone)")
set(PRAVELDOMO_TEST_UNITY_BATCH 8 CACHE STRING "Test files compiled together in one source (0: each alone)")
function(praveldomo_unity_sources out target batchSize)
  set(files ${ARGN})
  if(batchSize LESS 2)
    set(${out} ${files} PARENT_SCOPE)
    return()
  endif()
  list(SORT files)
  set(result)
  set(batch)
  set(count 0)
  set(index 0)
  foreach(file IN LISTS files ITEMS "")
    if(file)
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${file})
      string(APPEND batch "#include \"${rel}\"\n")
      math(EXPR count "${count} + 1")
    endif()
    if(count AND (count EQUAL batchSize OR NOT file))
      set(unity ${CMAKE_CURRENT_BINARY_DIR}/unity/${target}_${index}.cpp)
      file(CONFIGURE OUTPUT ${unity} CONTENT "// Generated by CMake (praveldomo_unity_sources).\n${batch}")
      # Each included file is a source of its own: a type in its anonymous namespace is no header's.
      set_source_files_properties(${unity} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
      list(APPEND result ${unity})
      math(EXPR index "${index} + 1")
      set(batch)
      set(count 0)
    endif()
  endforeach()
  set_source_files_properties(${files} PROPERTIES HEADER_FILE_ONLY ON)
  set(${out} ${result} ${files} PARENT_SCOPE)
endfunction()

# A test binary starts once per suite. Linked without PIE, the loader has next to nothing to
# relocate (a PIE test binary carries millions of relative relocations, most of its start).
# GoogleTest, GoogleMock and the common standard headers are precompiled once (testpch) and
# reused by every test binary compiled without Qt (the Qt one has flags of its own, so a header of
# its own).
option(PRAVELDOMO_TEST_NOPIE "Link the test binaries without PIE" ON)
option(PRAVELDOMO_TEST_PCH "Precompile GoogleTest and standard headers for the test binaries" ON)
function(praveldomo_test_binary target qt)
  if(PRAVELDOMO_TEST_NOPIE)
    target_link_options(${target} PRIVATE -no-pie)
  endif()
  if(NOT PRAVELDOMO_TEST_PCH)
    return()
  endif()
  if(qt)
    target_precompile_headers(${target} PRIVATE ${PRAVELDOMO_TEST_PCH_HEADERS})
  else()
    if(NOT TARGET testpch)
      file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/testpch.cpp CONTENT "// The precompiled header's host.\n")
      add_library(testpch OBJECT ${CMAKE_BINARY_DIR}/testpch.cpp)
      target_link_libraries(testpch PRIVATE Threads::Threads GTest::gtest GTest::gmock)
      target_precompile_headers(testpch PRIVATE ${PRAVELDOMO_TEST_PCH_HEADERS})
    endif()
    target_precompile_headers(${target} REUSE_FROM testpch)
  endif()
endfunction()
set(PRAVELDOMO_TEST_PCH_HEADERS
  <gtest/gtest.h> <gmock/gmock.h>
  <algorithm> <atomic> <chrono> <condition_variable> <cstdint> <cstring> <deque> <filesystem>
  <fstream> <functional> <map> <memory> <mutex> <optional> <set> <span> <sstream> <string>
  <string_view> <thread> <unordered_map> <variant> <vector>)
