# kx_add_component(<Component> SOURCES <files...> [LIBS <libs...>] [CREATES <targets...>] [TESTS <files...>])
#
# One component library, named after the component part of its classes' ProgIDs (KxCom03 for
# "KxCom03.Borg"), linked to the interface headers and the utility library. CREATES names the
# libraries it creates objects of by ProgID: nothing links them, so they are only built first.
# TESTS (paths such as tests/BorgTest.cpp) make <Component>_tests, whose engine-parameterised cases
# run on SQLite and PostgreSQL over the product database (Testing/ProductTesting.h).
function(kx_add_component component)
  cmake_parse_arguments(C "" "" "SOURCES;LIBS;CREATES;TESTS" ${ARGN})
  add_library(${component} SHARED ${C_SOURCES})
  target_link_libraries(${component} PUBLIC KxReferences PRIVATE KxUtility03 ${C_LIBS})
  kx_use_component_pch(${component})
  if(C_CREATES)
    add_dependencies(${component} ${C_CREATES})
  endif()
  if(BUILD_TESTING AND C_TESTS)
    kx_add_engine_tests(NAME ${component}_tests SOURCES ${C_TESTS} LIBS ${component} kxproducttesting ${C_LIBS})
    # Tests reach the component and what it creates as callers do: by ProgID, through the factory.
    add_dependencies(${component}_tests ${component} KxOvLang03 ${C_CREATES})
  endif()
endfunction()

# kx_compile_alone(<files...>)
# CI's tree compiles each target's sources in batches, a few files to a translation unit (scripts/build
# --ci): a file whose file-local names (or a file-scope using-directive) would meet another file's of the
# same target is compiled on its own there.
function(kx_compile_alone)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
