include(GoogleTest)

# korvane_add_test(NAME name SOURCES a.cpp ... LIBS lib ... [ENVIRONMENT VAR=value ...] [SERIAL]
#                  [LOCK resource])
# Builds one GoogleTest program and registers each of its tests with ctest.
# SERIAL tests run with no other test beside them (real windows driven by a
# window manager miss input events on a machine loaded by parallel tests).
# Tests holding the same LOCK never run at the same time (the test sound
# server's one sink: what one test plays, another would hear).
# Widget tests run on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.
# Each test carries the program's name as its label (ctest -L).
function(korvane_add_test)
  cmake_parse_arguments(T "SERIAL" "NAME;TIMEOUT;LOCK" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests-bin)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} korvane_test_support GTest::gtest GTest::gmock)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set(lock)
  if(T_LOCK)
    set(lock RESOURCE_LOCK ${T_LOCK})
  endif()
  # KORVANE_SOURCE_DIR and KORVANE_BINARY_DIR reach every test through
  # tests/support/TestMain.cpp.
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 30
    PROPERTIES
      LABELS ${T_NAME}
      TIMEOUT ${T_TIMEOUT}
      RUN_SERIAL ${T_SERIAL}
      ${lock})
  # The discovery script splits a list among the properties, so that only
  # the first variable would reach the tests: a script of their own, read by
  # ctest after the tests were discovered, gives them all.
  if(T_ENVIRONMENT)
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_environment.cmake)
    file(CONFIGURE OUTPUT ${script} @ONLY
      CONTENT "if(@T_NAME@_TESTS)\n  set_tests_properties(\${@T_NAME@_TESTS} PROPERTIES ENVIRONMENT [==[@T_ENVIRONMENT@]==])\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
  endif()
endfunction()

# korvane_folder_library(NAME target [RECURSE] [LIBS lib ...])
# A static library of every source file in the calling folder (and its
# sub-folders with RECURSE), so a new file joins the build by being there.
function(korvane_folder_library)
  cmake_parse_arguments(L "RECURSE" "NAME" "LIBS" ${ARGN})
  if(L_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS *.cpp *.h *.qrc)
  else()
    file(GLOB sources CONFIGURE_DEPENDS *.cpp *.h *.qrc)
  endif()
  add_library(${L_NAME} STATIC ${sources})
  target_link_libraries(${L_NAME} PUBLIC ${L_LIBS})
endfunction()
