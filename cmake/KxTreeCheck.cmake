# What the source-tree checks (cmake/KxTestIncludes.cmake, cmake/KxProgIdSpelling.cmake) share. Each is a
# function over a tree that lists its findings; one test runs it over the source tree, another over a
# table of small trees (cmake/tests). Written for script mode as well.

# kx_tree_sources(<root> <out-var>): the .cpp and .h files of <root>'s source layers.
function(kx_tree_sources root out)
  set(sources "")
  foreach(layer IN ITEMS Platform Database Outside Server Tools Testing)
    file(GLOB_RECURSE layer_sources ${root}/${layer}/*.cpp ${root}/${layer}/*.h)
    list(APPEND sources ${layer_sources})
  endforeach()
  set(${out} "${sources}" PARENT_SCOPE)
endfunction()

# kx_report_findings(<findings> <why>): each finding as an error (followed by ": <why>" when given), so
# the configure or the script run fails naming them all.
function(kx_report_findings findings why)
  foreach(entry IN LISTS findings)
    if(why STREQUAL "")
      message(SEND_ERROR "${entry}")
    else()
      message(SEND_ERROR "${entry}: ${why}")
    endif()
  endforeach()
endfunction()

# kx_case_result(<name> <expected> <found>): one row of a table of cases; counts it in the caller's
# passed or failed, and names a failing row with what it expected and found.
function(kx_case_result name expected found)
  if(found STREQUAL expected)
    math(EXPR count "${passed} + 1")
    set(passed ${count} PARENT_SCOPE)
  else()
    math(EXPR count "${failed} + 1")
    set(failed ${count} PARENT_SCOPE)
    message(SEND_ERROR "${name}: expected [${expected}], found [${found}]")
  endif()
endfunction()

# kx_add_tree_check(<tree test> <case test> <module>): the check cmake/<module>.cmake run over the source
# tree, and its table cmake/tests/<case test>.cmake over small trees in the build tree; both unit tests.
function(kx_add_tree_check tree_test case_test module)
  add_test(NAME ${tree_test}
           COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/${module}.cmake)
  add_test(NAME ${case_test}
           COMMAND ${CMAKE_COMMAND} -DSCRATCH=${PROJECT_BINARY_DIR}/${case_test}
                   -P ${PROJECT_SOURCE_DIR}/cmake/tests/${case_test}.cmake)
  set_tests_properties(${tree_test} ${case_test} PROPERTIES LABELS unit)
endfunction()
