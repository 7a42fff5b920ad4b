# Flags for the project's own targets only; third-party code keeps its own.
function(roadbrawl_target_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    # Keeps floating-point results identical between debug and release builds, which the
    # determinism of the simulation relies on.
    -ffp-contract=off)
  if(ROADBRAWL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# One library per source folder; its link list is what the folder may use.
function(roadbrawl_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  roadbrawl_target_options(${target})
endfunction()

# A GoogleTest executable registered with CTest; the tests see the shared helpers under tests/.
# UNLOADS_DRIVERS: its tests shut SDL's video down, which unloads the system's GL driver; the
# driver's own leaks then come from an unknown module that no suppression can name, so under the
# sanitizers these tests look for every fault but leaks.
function(roadbrawl_test target)
  cmake_parse_arguments(ARG "UNLOADS_DRIVERS" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest_main)
  roadbrawl_target_options(${target})
  if(ROADBRAWL_SANITIZE AND ARG_UNLOADS_DRIVERS)
    gtest_discover_tests(${target} PROPERTIES ENVIRONMENT "ASAN_OPTIONS=${ROADBRAWL_ASAN_OPTIONS}:detect_leaks=0")
  else()
    gtest_discover_tests(${target})
  endif()
endfunction()
