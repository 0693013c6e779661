# Shared build settings, test, benchmark and fuzzer registration.

option(KAVRIN_WERROR "Treat compiler warnings as errors" ON)
option(KAVRIN_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(KAVRIN_BUILD_BENCH "Build the Google Benchmark programs in bench/" ON)
option(KAVRIN_BUILD_FUZZ "Build the libFuzzer targets in fuzz/ (needs clang)" OFF)
# Fuzz targets always run with the sanitizers: a fault they reach must stop them.
if(KAVRIN_BUILD_FUZZ AND NOT KAVRIN_SANITIZE)
    message(STATUS "KAVRIN_BUILD_FUZZ turns KAVRIN_SANITIZE on")
    set(KAVRIN_SANITIZE ON CACHE BOOL "Build with AddressSanitizer and UndefinedBehaviorSanitizer" FORCE)
endif()

# Compiler settings every target takes, as an INTERFACE target instead of global flags.
add_library(kavrin_build_settings INTERFACE)
target_compile_features(kavrin_build_settings INTERFACE cxx_std_20)
target_compile_options(kavrin_build_settings INTERFACE
    -Wall -Wextra -Wpedantic -Wnon-virtual-dtor $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
    $<$<BOOL:${KAVRIN_WERROR}>:-Werror>)
target_compile_definitions(kavrin_build_settings INTERFACE
    QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_URL_CAST_FROM_STRING QT_USE_QSTRINGBUILDER
    QT_DISABLE_DEPRECATED_UP_TO=0x060400)
if(KAVRIN_SANITIZE)
    target_compile_options(kavrin_build_settings INTERFACE
        -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(kavrin_build_settings INTERFACE -fsanitize=address,undefined)
endif()
if(KAVRIN_BUILD_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # The libraries a fuzz target links count the edges an input reaches, so that the fuzzer sees
    # the paths of the parsers; counters only, which the tests of this build barely feel (the
    # comparison hooks would make them half again as slow). The sanitizer runtime serves the
    # counters' hooks in programs without libFuzzer.
    target_compile_options(kavrin_build_settings INTERFACE -fsanitize-coverage=inline-8bit-counters,pc-table)
endif()

# Tests that need no display and only the core libraries; the sanitizer build runs these.
add_custom_target(kavrin_core_tests)
# Every fuzz target (scripts/fuzz builds this), with its corpus folder named in fuzz-corpora/.
add_custom_target(kavrin_fuzzers)

set(KAVRIN_TEST_ROOT ${CMAKE_BINARY_DIR}/test-env)
set(KAVRIN_TEST_WRAPPER ${CMAKE_CURRENT_LIST_DIR}/run-test.sh)

# kavrin_add_test(name SOURCES ... [LIBS ...] [CORE] [LABELS ...] [TIMEOUT s] [ARGS ...] [ENV VAR=value ...])
# Builds test_<name> and registers it with a private environment: offscreen platform and
# settings store, home and desktop folders in a fresh temporary folder for each run. ENV adds
# variables of that test's own (ASAN_OPTIONS replaces the default sanitizer options).
function(kavrin_add_test name)
    cmake_parse_arguments(T "CORE" "TIMEOUT" "SOURCES;LIBS;LABELS;ARGS;ENV" ${ARGN})
    set(target test_${name})
    add_executable(${target} ${T_SOURCES})
    target_link_libraries(${target} PRIVATE kavrin_build_settings Qt6::Test ${T_LIBS})
    target_compile_definitions(${target} PRIVATE
        KAVRIN_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        KAVRIN_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
        KAVRIN_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
    add_test(NAME ${name}
        COMMAND ${KAVRIN_TEST_WRAPPER} ${KAVRIN_TEST_ROOT}/${name} $<TARGET_FILE:${target}> ${T_ARGS})
    set(labels ${T_LABELS})
    if(T_CORE)
        list(APPEND labels core)
        add_dependencies(kavrin_core_tests ${target})
    endif()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    set_tests_properties(${name} PROPERTIES LABELS "${labels}" TIMEOUT ${T_TIMEOUT})
    if(T_ENV)
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "${T_ENV}")
    endif()
endfunction()

# kavrin_add_benchmark(name SOURCES ... [LIBS ...])
function(kavrin_add_benchmark name)
    cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
    find_package(benchmark REQUIRED)
    add_executable(bench_${name} ${B_SOURCES})
    target_link_libraries(bench_${name} PRIVATE kavrin_build_settings benchmark::benchmark ${B_LIBS})
    target_compile_definitions(bench_${name} PRIVATE
        KAVRIN_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KAVRIN_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
endfunction()

# kavrin_add_fuzzer(name SOURCES ... [LIBS ...] [CORPUS dir] [RUNS n])
# A libFuzzer target; the test command replays its corpus and then fuzzes for a bounded number of runs.
function(kavrin_add_fuzzer name)
    cmake_parse_arguments(F "" "CORPUS;RUNS" "SOURCES;LIBS" ${ARGN})
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(STATUS "fuzzer ${name} skipped: libFuzzer needs clang")
        return()
    endif()
    add_executable(fuzz_${name} ${F_SOURCES})
    target_link_libraries(fuzz_${name} PRIVATE kavrin_build_settings ${F_LIBS})
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    add_dependencies(kavrin_core_tests fuzz_${name})
    add_dependencies(kavrin_fuzzers fuzz_${name})
    file(WRITE ${CMAKE_BINARY_DIR}/fuzz-corpora/fuzz_${name} "${F_CORPUS}\n")
    if(NOT F_RUNS)
        set(F_RUNS 20000)
    endif()
    set(work ${KAVRIN_TEST_ROOT}/fuzz_${name})
    add_test(NAME fuzz_${name}
        COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
            sh -c "rm -rf '${work}' && mkdir -p '${work}' && cp -r '${F_CORPUS}/.' '${work}/' && \
exec '$<TARGET_FILE:fuzz_${name}>' -runs=${F_RUNS} -max_total_time=60 -max_len=65536 \
-artifact_prefix='${work}/crash-' '${work}'")
    set_tests_properties(fuzz_${name} PROPERTIES LABELS "core;fuzz" TIMEOUT 180)
endfunction()
