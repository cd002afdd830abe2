# The include check of cmake/KxTestIncludes.cmake over a table of one-file trees: an include of the
# file's own tests folder (from its tests or its bench) or of Testing/ passes; one of another
# component's tests folder is refused, from a test, a fixture header or Testing/ itself.
# cmake -DSCRATCH=<empty folder to use> -P TestIncludesCheck.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../KxTestIncludes.cmake)

# case | file | the path it includes | refused
set(cases
  "own fixture|Server/KxA/tests/ATest.cpp|Server/KxA/tests/ATesting.h|NO"
  "own fixture from the bench|Platform/kit/bench/KitBenchmark.cpp|Platform/kit/tests/Toy.h|NO"
  "shared fixture|Server/KxB/tests/BTest.cpp|Testing/ATesting.h|NO"
  "another component's fixture|Server/KxB/tests/BTest.cpp|Server/KxA/tests/ATesting.h|YES"
  "a fixture on another's|Server/KxB/tests/BTesting.h|Server/KxA/tests/ATesting.h|YES"
  "a folder whose name begins alike|Server/KxAB/tests/ABTest.cpp|Server/KxA/tests/ATesting.h|YES"
  "test support on a component's fixture|Testing/Road/Road.cpp|Server/KxA/tests/ATesting.h|YES"
  "a component's code on its tests|Server/KxA/A.cpp|Server/KxB/tests/BTesting.h|YES")

set(failed 0)
set(passed 0)
foreach(row IN LISTS cases)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 name)
  list(GET row 1 file)
  list(GET row 2 path)
  list(GET row 3 refused)
  file(REMOVE_RECURSE ${SCRATCH})
  file(WRITE ${SCRATCH}/${file} "#include <string>\n\n#include \"${path}\"\n")
  kx_foreign_test_includes(${SCRATCH} found)
  if(refused)
    set(expected "${file} includes ${path}")
  else()
    set(expected "")
  endif()
  kx_case_result("${name}" "${expected}" "${found}")
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
message("${passed} passed, ${failed} failed")
