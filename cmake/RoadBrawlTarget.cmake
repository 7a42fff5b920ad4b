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

# One library per source folder (or a few close ones sharing it); its link list is what it may use:
# PUBLIC for the libraries its own headers include, PRIVATE for those only its .cpp files do.
# HEADERS names header-only files of a folder that holds more than one library, and the files of a
# library without SOURCES, which is header-only.
# Every library is written down with its files and links for the border test (tests/borders).
# Its include tree (ROADBRAWL_INCLUDE_DIR/<target>, filled once every folder is read) holds only the
# headers it owns, so the compiler sees what the link list allows and no more, as the test does.
function(roadbrawl_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;HEADERS;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  if(ARG_SOURCES)
    add_library(${target} STATIC ${ARG_SOURCES})
    target_include_directories(${target} PUBLIC ${ROADBRAWL_INCLUDE_DIR}/${target})
    target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    roadbrawl_target_options(${target})
  else()
    if(ARG_PRIVATE_DEPS)
      message(FATAL_ERROR "${target}: a header-only library has no PRIVATE_DEPS")
    endif()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${ROADBRAWL_INCLUDE_DIR}/${target})
    target_link_libraries(${target} INTERFACE ${ARG_PUBLIC_DEPS})
  endif()
  set(files)
  foreach(file IN LISTS ARG_SOURCES ARG_HEADERS)
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
    list(APPEND files ${file})
  endforeach()
  set_property(TARGET ${target} PROPERTY ROADBRAWL_FILES ${files})
  set_property(TARGET ${target} PROPERTY ROADBRAWL_PUBLIC_DEPS ${ARG_PUBLIC_DEPS})
  set_property(TARGET ${target} PROPERTY ROADBRAWL_PRIVATE_DEPS ${ARG_PRIVATE_DEPS})
  set_property(GLOBAL APPEND PROPERTY ROADBRAWL_LIBRARIES ${target})
  get_property(deferred GLOBAL PROPERTY ROADBRAWL_LIBRARIES_DEFERRED)
  if(NOT deferred)
    set_property(GLOBAL PROPERTY ROADBRAWL_LIBRARIES_DEFERRED TRUE)
    cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL roadbrawl_write_libraries)
  endif()
endfunction()

# Writes ROADBRAWL_LIBRARIES_FILE once every folder is read: one line per library, file and link,
# fields split by tabs. Then the border test's own script, so that both keep one rule of who owns a
# header, fills the include trees from it.
function(roadbrawl_write_libraries)
  get_property(libraries GLOBAL PROPERTY ROADBRAWL_LIBRARIES)
  set(text "")
  set(folders "")
  foreach(target IN LISTS libraries)
    string(APPEND text "library\t${target}\n")
    foreach(kind FILES PUBLIC_DEPS PRIVATE_DEPS)
      get_property(values TARGET ${target} PROPERTY ROADBRAWL_${kind})
      string(TOLOWER ${kind} tag)
      foreach(value IN LISTS values)
        string(APPEND text "${tag}\t${target}\t${value}\n")
        if(kind STREQUAL "FILES")
          cmake_path(GET value PARENT_PATH folder)
          list(APPEND folders ${folder})
        endif()
      endforeach()
    endforeach()
  endforeach()
  file(CONFIGURE OUTPUT ${ROADBRAWL_LIBRARIES_FILE} CONTENT "${text}" @ONLY)
  # A header added to a library's folder needs a place in the trees: the folders are watched.
  list(REMOVE_DUPLICATES folders)
  set(patterns "")
  foreach(folder IN LISTS folders)
    list(APPEND patterns ${folder}/*.h ${folder}/*.hpp)
  endforeach()
  file(GLOB watched CONFIGURE_DEPENDS ${patterns})
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ROADBRAWL_BORDERS_SCRIPT})
  execute_process(
    COMMAND ${Python3_EXECUTABLE} ${ROADBRAWL_BORDERS_SCRIPT} ${ROADBRAWL_LIBRARIES_FILE}
            --root ${PROJECT_SOURCE_DIR}/src --root ${PROJECT_SOURCE_DIR}/tools
            --write-includes ${ROADBRAWL_INCLUDE_DIR}
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "The include trees under ${ROADBRAWL_INCLUDE_DIR} could not be written")
  endif()
endfunction()
set(ROADBRAWL_LIBRARIES_FILE ${PROJECT_BINARY_DIR}/roadbrawl_libraries.tsv)
set(ROADBRAWL_INCLUDE_DIR ${PROJECT_BINARY_DIR}/include)
set(ROADBRAWL_BORDERS_SCRIPT ${PROJECT_SOURCE_DIR}/tests/borders/check_borders.py)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# A GoogleTest executable registered with CTest; the tests see the shared helpers under tests/,
# and the whole of src/: a test may reach into whatever its libraries are built from.
# UNLOADS_DRIVERS: its tests shut SDL's video down, which unloads the system's GL driver; the
# driver's own leaks then come from an unknown module that no suppression can name, so under the
# sanitizers these tests look for every fault but leaks.
function(roadbrawl_test target)
  cmake_parse_arguments(ARG "UNLOADS_DRIVERS" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest_main)
  roadbrawl_target_options(${target})
  if(ROADBRAWL_SANITIZE AND ARG_UNLOADS_DRIVERS)
    gtest_discover_tests(${target} PROPERTIES ENVIRONMENT "ASAN_OPTIONS=${ROADBRAWL_ASAN_OPTIONS}:detect_leaks=0")
  else()
    gtest_discover_tests(${target})
  endif()
endfunction()
