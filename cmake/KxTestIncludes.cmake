# kx_foreign_test_includes(<root> <out-var>)
# The includes under <root>'s source layers that reach into another component's tests folder, one entry
# "<file> includes <path>" each. A tests folder belongs to the folder above it (Server/KxPO/tests to
# Server/KxPO, its bench/ and fuzz/ too): a fixture that other components' tests use lives in Testing/,
# so no component's tests are built from another's. Used by the test-source check at configure time and
# by the tests in cmake/tests, so it is written for script mode as well.
include(${CMAKE_CURRENT_LIST_DIR}/KxTreeCheck.cmake)

set(KX_FOREIGN_TEST_INCLUDE_WHY "another component's tests folder (shared fixtures live in Testing/)")

function(kx_foreign_test_includes root out)
  set(found "")
  kx_tree_sources(${root} files)
  foreach(file IN LISTS files)
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*/tests/")
    file(RELATIVE_PATH relative ${root} ${file})
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"<]*[\"<]([^\">]*)[\">].*$" "\\1" path "${line}")
      string(REGEX REPLACE "/tests/.*$" "" owner "${path}")
      string(FIND "${relative}" "${owner}/" at)
      if(NOT at EQUAL 0)
        list(APPEND found "${relative} includes ${path}")
      endif()
    endforeach()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# Script mode: cmake -DROOT=<source tree> -P cmake/KxTestIncludes.cmake fails, naming each include
# another component's tests folder gives (the test TestIncludesStayInComponent runs it over the tree).
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  kx_foreign_test_includes(${ROOT} found)
  kx_report_findings("${found}" "${KX_FOREIGN_TEST_INCLUDE_WHY}")
endif()
