# Shared compile settings for every Torvalo target.
add_library(torvalo_options INTERFACE)
target_compile_options(torvalo_options INTERFACE
  -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Wno-missing-field-initializers
  $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
  # GCC 12 reports false -Wrestrict and -Wmaybe-uninitialized hits inside the standard library
  # (std::string, std::regex, std::optional) once optimising.
  $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict -Wno-maybe-uninitialized>)
if(TORVALO_WERROR)
  target_compile_options(torvalo_options INTERFACE -Werror)
endif()
if(TORVALO_SANITIZE)
  target_compile_options(torvalo_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
    # Clang 14 cannot emit the function-type check for coroutines ("Cannot represent a difference
    # across sections"); the check only guards calls through mistyped function pointers.
    $<$<CXX_COMPILER_ID:Clang>:-fno-sanitize=function>)
  target_link_options(torvalo_options INTERFACE -fsanitize=address,undefined)
endif()
if(TORVALO_FUZZ)
  target_compile_options(torvalo_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
target_compile_definitions(torvalo_options INTERFACE
  TORVALO_ASSET_DIR="${TORVALO_ASSET_DIR}"
  $<$<CONFIG:Debug>:TORVALO_IN_HOUSE_BUILD=1>)

# Adds every listed folder that has a CMakeLists.txt; folders arrive as subsystems are built.
function(torvalo_add_present_subdirs)
  foreach(dir IN LISTS ARGN)
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# torvalo_library(NAME folder DEPS ...): a static library of every source in the folder.
function(torvalo_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT srcs)
    # Headers only (or a folder still being written): an interface target keeps dependents building.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} INTERFACE torvalo_options ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC torvalo_options ${ARG_DEPS})
endfunction()

# torvalo_test(NAME DEPS ...): a GoogleTest program of every *.cpp in the folder.
function(torvalo_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} torvalo_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  # Cases are named by their name generators only, never by their parameters' bytes, so a name is
  # the same on every build and a failure seen in a log can be run again by that name.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES LABELS unit)
endfunction()
