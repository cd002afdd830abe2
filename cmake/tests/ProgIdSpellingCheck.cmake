# The ProgID spelling check of cmake/KxProgIdSpelling.cmake over a table of small trees: a component
# registers "KxA03.Thing"; another file names it. The registered spelling passes, and so does any
# spelling in a tests folder (the tests of the case-blind look-up); another case of the component or
# of the class is refused.
# cmake -DSCRATCH=<empty folder to use> -P ProgIdSpellingCheck.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../KxProgIdSpelling.cmake)

# case | file | the text it names | the registered spelling it is refused for ("-": it passes)
set(cases
  "as registered|Server/KxB/B.cpp|KxA03.Thing|-"
  "another class of the component|Server/KxB/B.cpp|KxA03.Other|-"
  "in a tests folder|Server/KxB/tests/BTest.cpp|KXA03.THING|-"
  "the component in another case|Server/KxB/B.cpp|KXA03.Thing|KxA03.Thing"
  "another class, the component in another case|Server/KxB/B.cpp|kxa03.Other|KxA03."
  "the class in another case|Server/KxB/B.cpp|KxA03.thing|KxA03.Thing")

set(failed 0)
set(passed 0)
foreach(row IN LISTS cases)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 name)
  list(GET row 1 file)
  list(GET row 2 text)
  list(GET row 3 refusedFor)
  file(REMOVE_RECURSE ${SCRATCH})
  file(WRITE ${SCRATCH}/Server/KxA/Thing.cpp "KX_REGISTER_CLASS(\"KxA03.Thing\", Thing);\n")
  file(WRITE ${SCRATCH}/${file} "const auto thing = create<IThing>(\"${text}\");\n")
  kx_progid_misspellings(${SCRATCH} found)
  set(expected "")
  if(NOT refusedFor STREQUAL "-")
    set(expected "${file} spells ${text} (registered ${refusedFor})")
  endif()
  kx_case_result("${name}" "${expected}" "${found}")
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
message("${passed} passed, ${failed} failed")
