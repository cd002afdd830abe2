# Every program of the build allocates through mimalloc instead of the C library's allocator (why, with the
# figures: docs/architecture.md, "Memory allocation"). The program names the library among its own, so the
# dynamic linker binds malloc, free, their kin and operator new/delete to it for everything the process
# loads: the system's libraries, SQLite, libpq, GMime, libxml2. AddressSanitizer brings its own allocator,
# so a sanitized tree keeps the C library's (the option is off there and cannot be switched on).
include(CMakeDependentOption)
cmake_dependent_option(KX_MIMALLOC "Link mimalloc into every program in place of the C library's allocator" ON
                       "NOT KX_SANITIZE" OFF)
if(KX_MIMALLOC)
  find_package(mimalloc 2.0 REQUIRED CONFIG)
endif()

# Programs call the allocator by the C library's names, not its own, so a link with --as-needed (a toolchain's
# default elsewhere, or a package's flags) would drop the library: it is named outside that rule.
set(CMAKE_LINK_LIBRARY_USING_KX_ALWAYS_NEEDED "LINKER:--push-state,--no-as-needed" "<LINK_ITEM>" "LINKER:--pop-state")
set(CMAKE_LINK_LIBRARY_USING_KX_ALWAYS_NEEDED_SUPPORTED TRUE)

# kx_link_allocator(): links the allocator and its settings (Platform/allocator) into every executable target
# defined so far (call it after the last add_subdirectory): the shipped programs, the test programs and the
# benchmarks alike, so the tests and the measurements run on the allocator the system runs on.
function(kx_link_allocator)
  if(NOT KX_MIMALLOC)
    return()
  endif()
  kx_all_targets(targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_link_libraries(${target} PRIVATE kxallocator "$<LINK_LIBRARY:KX_ALWAYS_NEEDED,mimalloc>")
    endif()
  endforeach()
endfunction()
