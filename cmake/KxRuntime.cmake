# kx_all_targets(<var>): every target the build defines, folder by folder.
function(kx_all_targets var)
  set(all "")
  set(folders ${PROJECT_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${subfolders})
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND all ${targets})
  endwhile()
  set(${var} ${all} PARENT_SCOPE)
endfunction()

# kx_add_runtime_target(): the target "runtime", what running the system needs and nothing more: the
# programs and every shared library outside tests/ and bench/ folders, less the targets marked
# KX_OUTSIDE_RUNTIME: the test programs (a component's <Component>_tests is defined in the component's own
# folder, so kx_add_test and kx_add_engine_tests mark theirs) and development tools such as kx-classref.
# The component libraries are loaded by ProgID at run time, so nothing links them and each must be named.
# scripts/run builds it instead of everything, leaving the test and benchmark programs to scripts/test.
function(kx_add_runtime_target)
  set(runtime "")
  kx_all_targets(targets)
  foreach(target IN LISTS targets)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(type ${target} TYPE)
    get_target_property(outside ${target} KX_OUTSIDE_RUNTIME)
    if(outside)
      continue()
    endif()
    if(NOT source_dir MATCHES "/(tests|bench)(/|$)" AND type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
      list(APPEND runtime ${target})
    endif()
  endforeach()
  add_custom_target(runtime)
  add_dependencies(runtime ${runtime})
endfunction()
