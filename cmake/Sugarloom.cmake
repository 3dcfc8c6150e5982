# Helpers shared by every folder, so that tests, benchmarks and fuzzers are
# declared the same way wherever they live.

include_guard(GLOBAL)

# sugarloom_test(NAME SOURCES ... LIBS ...)
# A GoogleTest program whose cases ctest sees one by one. The program knows the
# source assets folder and the tests' own data folder through two definitions.
function(sugarloom_test name)
  cmake_parse_arguments(ARG "" "SMOKE_FILTER" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock sugarloom_flags)
  # Helpers shared by the test folders live in tests/support.
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_compile_definitions(${name} PRIVATE
    SUGARLOOM_ASSETS_DIR="${SUGARLOOM_ASSETS_DIR}"
    SUGARLOOM_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 300)
endfunction()

# sugarloom_benchmark(NAME SOURCES ... LIBS ... [SMOKE_FILTER regex])
# A Google Benchmark program. ctest runs each one once, very briefly, so that a
# benchmark that crashes or stops building is noticed; the figures come from
# running it by hand.
function(sugarloom_benchmark name)
  cmake_parse_arguments(ARG "" "SMOKE_FILTER" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark sugarloom_flags)
  # Benchmarks build their boards with the tests' helpers.
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_compile_definitions(${name} PRIVATE
    SUGARLOOM_ASSETS_DIR="${SUGARLOOM_ASSETS_DIR}"
    SUGARLOOM_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  # The smoke run proves every benchmark still runs; a program that sweeps
  # every shipped level gives a filter that keeps a few of them.
  set(smoke_filter)
  if(ARG_SMOKE_FILTER)
    set(smoke_filter "--benchmark_filter=${ARG_SMOKE_FILTER}")
  endif()
  add_test(NAME bench.${name} COMMAND ${name} --benchmark_min_time=0.001 ${smoke_filter})
  set_tests_properties(bench.${name} PROPERTIES LABELS bench TIMEOUT 300)
endfunction()

# sugarloom_fuzzer(NAME SOURCES ... LIBS ... CORPUS dir SECONDS n)
# A libFuzzer target, built only in the sanitizer build with clang. ctest runs
# it for a fixed time from its seed corpus; new inputs go to a scratch folder
# in the build tree, so the committed corpus never changes under a test run.
function(sugarloom_fuzzer name)
  if(NOT SUGARLOOM_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "CORPUS;SECONDS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} sugarloom_flags)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(scratch "${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus")
  file(MAKE_DIRECTORY "${scratch}")
  add_test(NAME fuzz.${name}
    COMMAND ${name} -max_total_time=${ARG_SECONDS} -timeout=10 -rss_limit_mb=2048
            -print_final_stats=1 "${scratch}" "${ARG_CORPUS}")
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 600)
endfunction()
