include(GoogleTest)
include(${CMAKE_CURRENT_LIST_DIR}/KxTestIncludes.cmake)

# The headers nearly every test and component source includes: GoogleTest and the automation layer's
# templates (dispatch, Variant) dominate a test file's compile time otherwise. Each set is compiled once
# for the whole build, by a target of its own that the test programs (kx_use_test_pch) and the components
# (kx_use_component_pch) reuse it from: one per target made every build compile them some sixty times.
set(KX_TEST_PCH <gtest/gtest.h> <gmock/gmock.h> ${PROJECT_SOURCE_DIR}/Platform/com/Dispatch.h
    ${PROJECT_SOURCE_DIR}/Platform/com/SafeArray.h)
# g++ 12 reports out-of-bounds copies inside std::string's operator+ that cannot happen (its bug
# 105651 and kin); tests build many such strings, and the precompiled header makes it inline them.
set(KX_TEST_OPTIONS $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-array-bounds;-Wno-stringop-overflow>)
set(KX_COMPONENT_PCH ${PROJECT_SOURCE_DIR}/Platform/com/Dispatch.h ${PROJECT_SOURCE_DIR}/Platform/com/SafeArray.h)

# A reused header is valid only under the flags it was compiled with (the compiler refuses it otherwise,
# and -Winvalid-pch makes that an error): the donors are compiled as their users are. Components are
# position-independent; test programs and their donor keep the compiler's default code model, since an
# executable's -fPIE and a library's -fPIC differ.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/kx_pch.cpp CONTENT "// Compiles a shared precompiled header.\n")
add_library(kx_test_pch OBJECT EXCLUDE_FROM_ALL ${PROJECT_BINARY_DIR}/kx_pch.cpp)
target_link_libraries(kx_test_pch PRIVATE kxcom GTest::gtest GTest::gmock)
target_precompile_headers(kx_test_pch PRIVATE ${KX_TEST_PCH})
target_compile_options(kx_test_pch PRIVATE ${KX_TEST_OPTIONS})
set_target_properties(kx_test_pch PROPERTIES POSITION_INDEPENDENT_CODE OFF)
add_library(kx_component_pch OBJECT EXCLUDE_FROM_ALL ${PROJECT_BINARY_DIR}/kx_pch.cpp)
target_link_libraries(kx_component_pch PRIVATE kxcom)
target_precompile_headers(kx_component_pch PRIVATE ${KX_COMPONENT_PCH})

function(kx_use_test_pch target)
  target_precompile_headers(${target} REUSE_FROM kx_test_pch)
  target_compile_options(${target} PRIVATE ${KX_TEST_OPTIONS})
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
endfunction()

function(kx_use_component_pch target)
  target_precompile_headers(${target} REUSE_FROM kx_component_pch)
endfunction()

# kx_add_test(NAME <target> SOURCES <files...> LIBS <libs...> [LABELS <labels...>])
# One GoogleTest executable per library, each case registered with CTest.
function(kx_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} kxtestsupport GTest::gtest GTest::gmock GTest::gtest_main)
  kx_use_test_pch(${T_NAME})
  set_target_properties(${T_NAME} PROPERTIES KX_OUTSIDE_RUNTIME ON)
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${T_LABELS}")
endfunction()

# kx_add_engine_tests(NAME <target> SOURCES <files...> LIBS <libs...>)
# One test executable; its engine-parameterised cases (Testing/TestDatabase.h) are registered twice
# over, SQLite/* with the label "sqlite" and PostgreSQL/* with "postgresql", and the rest with
# "unit", so each set runs alone.
function(kx_add_engine_tests)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} kxtestsupport GTest::gtest GTest::gmock GTest::gtest_main)
  kx_use_test_pch(${T_NAME})
  set_target_properties(${T_NAME} PROPERTIES KX_OUTSIDE_RUNTIME ON)
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 TEST_FILTER "-SQLite/*:PostgreSQL/*" PROPERTIES LABELS "unit")
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 TEST_FILTER "SQLite/*" PROPERTIES LABELS "sqlite")
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 TEST_FILTER "PostgreSQL/*" PROPERTIES LABELS "postgresql")
endfunction()

# Fails the configuration when a source file under a tests folder belongs to no target: a test that
# is written but never built passes silently otherwise. It fails it too when a file includes another
# component's tests folder (kx_foreign_test_includes): a fixture other components use lives in Testing/.
# The test TestIncludesStayInComponent asks the same of the tree without a new configuration, and
# TestIncludesCheck shows the refusals on a table of small trees.
function(kx_check_test_sources)
  set(built "")
  kx_all_targets(targets)
  foreach(target IN LISTS targets)
    get_target_property(sources ${target} SOURCES)
    if(NOT sources)
      continue()
    endif()
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      get_filename_component(absolute ${source} ABSOLUTE BASE_DIR ${source_dir})
      list(APPEND built ${absolute})
    endforeach()
  endforeach()
  # Only the source layers: a build tree beside the sources (build/, build-release/ ...) holds generated
  # test sources of its own, and globbing it made every first build configure twice.
  set(sources "")
  foreach(layer IN ITEMS Platform Database Outside Server Tools Testing)
    file(GLOB_RECURSE layer_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${layer}/*.cpp)
    list(APPEND sources ${layer_sources})
  endforeach()
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "/tests/[^/]+\\.cpp$")
      continue()
    endif()
    if(NOT source IN_LIST built)
      message(SEND_ERROR "${source} is under a tests folder but in no target")
    endif()
  endforeach()
  kx_foreign_test_includes(${PROJECT_SOURCE_DIR} foreign)
  kx_report_findings("${foreign}" "${KX_FOREIGN_TEST_INCLUDE_WHY}")
  kx_add_tree_check(TestIncludesStayInComponent TestIncludesCheck KxTestIncludes)
endfunction()

# kx_add_benchmark_run(<target> [args...]): the test <target>_runs, label "bench", runs the benchmark program
# once with the arguments given, its smallest size, not for its figures but so that a benchmark that no longer
# runs to its end is seen. It takes the engines as the program does (PostgreSQL too under scripts/with-postgres,
# which sets KX_TEST_PG) and fails on an exit status other than 0 or on a benchmark stopped by an error, after
# which Google Benchmark prints "ERROR OCCURRED" and still exits with 0.
function(kx_add_benchmark_run target)
  set_target_properties(${target} PROPERTIES KX_BENCH_RUN ON)
  if(BUILD_TESTING)
    add_test(NAME ${target}_runs COMMAND ${target} ${ARGN})
    set_tests_properties(${target}_runs PROPERTIES LABELS bench FAIL_REGULAR_EXPRESSION "ERROR OCCURRED")
  endif()
endfunction()

# Fails the configuration when a program under a bench folder has no run (kx_add_benchmark_run): a benchmark
# nobody runs breaks unseen.
function(kx_check_benchmark_runs)
  kx_all_targets(targets)
  foreach(target IN LISTS targets)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(type ${target} TYPE)
    get_target_property(runs ${target} KX_BENCH_RUN)
    if(type STREQUAL "EXECUTABLE" AND source_dir MATCHES "/bench(/|$)" AND NOT runs)
      message(SEND_ERROR "${target} is a benchmark program without a run: add kx_add_benchmark_run beside it")
    endif()
  endforeach()
endfunction()
