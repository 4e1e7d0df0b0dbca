# Included by CTest before it runs (the test binary's include file, see praveldomo_test_suites):
# when the binary, this script or the include file is newer than the binary's list of suites, asks
# the binary for its suites and their tests; then writes one CTest entry per GoogleTest suite, or
# per run of small suites, run by scripts/run-test-suite, and reads them. The run's
# GTEST_RANDOM_SEED decides which suites share an entry (cmake/suitegroups.cmake).
# In: SUITES_INCLUDE, SUITES_BINARY, SUITES_LIST, SUITES_FILE, SUITES_PREFIX, SUITES_PYTHON,
#     SUITES_RUNNER, SUITES_SECONDS, SUITES_GROUP_TESTS, SUITES_WORKDIR, SUITES_LABELS.
if(NOT EXISTS "${SUITES_LIST}" OR "${SUITES_BINARY}" IS_NEWER_THAN "${SUITES_LIST}"
   OR "${SUITES_INCLUDE}" IS_NEWER_THAN "${SUITES_LIST}" OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${SUITES_LIST}")
  execute_process(COMMAND "${SUITES_BINARY}" --gtest_list_tests
                  WORKING_DIRECTORY "${SUITES_WORKDIR}" TIMEOUT 120
                  OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${SUITES_BINARY} --gtest_list_tests ended with ${rc}:\n${listing}")
  endif()
  # A suite line starts in column 1 ("Suite." or "Prefix/Suite/0.  # TypeParam = …"), its tests
  # are indented below it.
  string(REPLACE ";" "" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites)
  unset(suite)
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      set(suite "${CMAKE_MATCH_1}")
      list(APPEND suites "${suite}")
      set(count_${suite} 0)
    elseif(line MATCHES "^  [^ ]" AND DEFINED suite)
      math(EXPR count_${suite} "${count_${suite}} + 1")
    endif()
  endforeach()
  set(text "")
  foreach(suite IN LISTS suites)
    string(APPEND text "${suite} ${count_${suite}}\n")
  endforeach()
  file(WRITE "${SUITES_LIST}" "${text}")
endif()

file(STRINGS "${SUITES_LIST}" lines)
set(pairs)
foreach(line IN LISTS lines)
  string(REPLACE " " ";" pair "${line}")
  list(APPEND pairs ${pair})
endforeach()
include("${CMAKE_CURRENT_LIST_DIR}/suitegroups.cmake")
# Small suites share a process, since a sanitized test binary takes most of a second to start and
# end. The entry is named by its suites (<folder>:<Suite>+<Suite>…).
praveldomo_group_suites(groups "$ENV{GTEST_RANDOM_SEED}" ${SUITES_GROUP_TESTS} ${pairs})
set(labels "")
if(SUITES_LABELS)
  set(labels " LABELS \"${SUITES_LABELS}\"")
endif()
set(script "")
foreach(group IN LISTS groups)
  string(REGEX MATCH "^(.*)\\|([0-9]+)$" _ "${group}")
  set(joined "${CMAKE_MATCH_1}")
  set(count "${CMAKE_MATCH_2}")
  string(REPLACE "+" "]==] [==[" args "${joined}")
  # CTest's limit only backs up the runner's own limit on each test. Until CTest has timed a
  # run, the number of tests is the cost that starts the longest entries first.
  math(EXPR timeout "${count} * ${SUITES_SECONDS} + 60")
  set(name "${SUITES_PREFIX}:${joined}")
  string(APPEND script
    "add_test([==[${name}]==] \"${SUITES_PYTHON}\" \"${SUITES_RUNNER}\" --test-seconds ${SUITES_SECONDS} \"${SUITES_BINARY}\" [==[${args}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY \"${SUITES_WORKDIR}\""
    " ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT ${timeout} COST ${count} SKIP_RETURN_CODE 77${labels})\n")
endforeach()
# Also written for scripts/test-profile, which maps entries to binaries; kept when unchanged. The
# entries come from the script itself, as another CTest with another seed may write the file.
set(written "")
if(EXISTS "${SUITES_FILE}")
  file(READ "${SUITES_FILE}" written)
endif()
if(NOT written STREQUAL script)
  file(WRITE "${SUITES_FILE}" "${script}")
endif()
cmake_language(EVAL CODE "${script}")
