# Shared rules for the project's own targets: strict warnings, source-relative __FILE__ in
# warning lines (ccache's base directory turns source paths into "../x.cpp"), and one static
# library per subsystem folder.

function(tarvic_strict target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-unused-parameter
    -fmacro-prefix-map=${CMAKE_SOURCE_DIR}/= -fmacro-prefix-map=../=)
  # Once the sanitizers instrument it, g++ warns falsely inside <regex> and on arrays indexed by
  # enum values it checks.
  if(TARVIC_SANITIZE)
    target_compile_options(${target} PRIVATE -Wno-error=maybe-uninitialized -Wno-error=array-bounds)
  endif()
endfunction()

# tarvic_library(NAME DEPS...): every .cpp directly in the folder (and its sub-folders)
# belongs to the library named after the folder, which names only libraries below it.
function(tarvic_library name)
  tarvic_check_links(${name} ${ARGN})
  tarvic_check_includes(${name} ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARGN})
    tarvic_strict(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# tarvic_test_suite(NAME [DISPLAY] [E2E] [LOCK RESOURCE] [TIMEOUT SECONDS] DEPS...): one GoogleTest executable from
# every .cpp of the folder. DISPLAY suites need a real X window: each of their tests runs on an
# Xvfb of its own (scripts/own-x-server.sh) under the label "display", so they run side by side and
# a game that starts full screen has the desktop to itself. The others draw on SDL's offscreen
# driver, under the label "unit", or "e2e" for the E2E suites (the game's own minutes-long runs,
# which `ctest -LE e2e` leaves out). The tests of a LOCK suite run one at a time, beside the others,
# for those that hold one resource such as a fixed port. TIMEOUT gives each test longer than CTest's
# default.
function(tarvic_test_suite name)
  cmake_parse_arguments(ARG "DISPLAY;E2E" "LOCK;TIMEOUT" "" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_UNPARSED_ARGUMENTS} GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    TARVIC_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TARVIC_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
  tarvic_strict(${name})
  # A test's own code runs little: lighter optimisation and line tables only halve the suites'
  # compile, the larger part of a fresh build. The engine libraries they link stay as built.
  target_compile_options(${name} PRIVATE -O1 -g1)
  # The tests' environment is set by `env` in front of them: a list-valued ENVIRONMENT property
  # does not survive gtest_discover_tests, which splits it into separate properties.
  # Each test has a temporary folder of its own (scripts/own-temp-folder.sh): the tests of a suite
  # run side by side, and a fixture's file of a fixed name there is then the test's alone.
  set(launcher /usr/bin/env TARVIC_NO_ERROR_BOX=1 ALSOFT_DRIVERS=null)
  set(own_temp_folder ${CMAKE_SOURCE_DIR}/scripts/own-temp-folder.sh)
  if(ARG_DISPLAY)
    list(APPEND launcher SDL_VIDEODRIVER=x11 ${own_temp_folder} ${CMAKE_SOURCE_DIR}/scripts/own-x-server.sh)
    set(properties LABELS display)
  else()
    # Offscreen drawing must not depend on whether an X server happens to be running.
    list(INSERT launcher 1 -u DISPLAY)
    list(APPEND launcher SDL_VIDEODRIVER=offscreen ${own_temp_folder})
    set(label unit)
    if(ARG_E2E)
      set(label e2e)
    endif()
    set(properties LABELS ${label})
  endif()
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${launcher}")
  if(ARG_LOCK)
    list(APPEND properties RESOURCE_LOCK ${ARG_LOCK})
  endif()
  if(ARG_TIMEOUT)
    set(timeout ${ARG_TIMEOUT})
    # The instrumented game is many times slower: the stunt park's two side-by-side runs of
    # 18,540 frames, most of them undrawn, take minutes.
    if(TARVIC_SANITIZE)
      math(EXPR timeout "${timeout} * 3")
    endif()
    # Started first: a fresh build's CTest knows no times and would leave them for the end.
    list(APPEND properties TIMEOUT ${timeout} COST ${timeout})
  endif()
  # Listing the tests starts the executable; an instrumented one on a busy machine takes longer
  # than CTest's five seconds to load.
  set(discovery_timeout 5)
  if(TARVIC_SANITIZE)
    set(discovery_timeout 60)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${discovery_timeout}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/content
    PROPERTIES ${properties})
endfunction()

# tarvic_test_processors(SUITE COUNT TEST...): the named tests of SUITE play COUNT games side by
# side (GamesAtOnce in tests/e2e/FewAtATime.h), and CTest counts COUNT processors for each, so
# that beside them it starts no more tests than the machine has cores and memory for. The
# property is set once the suite's tests are listed, as they exist only from then on.
function(tarvic_test_processors suite count)
  target_compile_definitions(${suite} PRIVATE TARVIC_GAMES_AT_ONCE=${count})
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${suite}_processors.cmake)
  file(WRITE ${file} "set_tests_properties(${ARGN} PROPERTIES PROCESSORS ${count})\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()
