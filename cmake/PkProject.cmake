# Helpers shared by every folder of the build.
#
# pk_sources(VAR DIR...)   - every .cpp/.c file directly in the given folders (new files are
#                            picked up on the next build without editing any list).
# pk_resources(TARGET MODULE [DIR]) - compiles resources/MODULE/* (or DIR/*) into TARGET:
#                            string tables and whatever kinds scripts/rescomp.py knows.
# pk_test(NAME [UNDO_WIRING] LABEL lbl [LIBS ...] DIRS dir...) - one GoogleTest executable
#                            from the test folders, registered with CTest under the label;
#                            UNDO_WIRING adds tests/support/PkUndoWiring.cpp (pages keep
#                            their history in the program's undo manager).
# pk_factory_settings(TARGET TOOL SOURCE src LIBS libs... LIST file FOLDER name [DEPENDS ...])
#                          - a build-time tool made from SOURCE (with the list runner
#                            cmake/factory/PkFactoryList.h) that writes the factory folder
#                            Settings/FOLDER of the build folder from the resources' LIST;
#                            TARGET remakes the folder whenever the list or the tool changes.
# pk_library_soname(VAR FILE) - the SONAME of the shared library FILE: the name a library
#                            loaded on first use (dlopen) is given, as this system's
#                            package names it (libjpeg.so.62 here, libjpeg.so.8 elsewhere).

function(pk_sources var)
  set(all)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
    list(APPEND all ${found})
  endforeach()
  list(SORT all)
  set(${var} ${all} PARENT_SCOPE)
endfunction()

function(pk_resources target module)
  if(ARGC GREATER 2)
    set(resdir ${ARGV2})
  else()
    set(resdir ${PROJECT_SOURCE_DIR}/resources/${module})
  endif()
  file(GLOB_RECURSE inputs CONFIGURE_DEPENDS ${resdir}/*)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${module}_resources.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/rescomp.py
            --module ${module} --dir ${resdir} --out ${out}
    DEPENDS ${inputs} ${PROJECT_SOURCE_DIR}/scripts/rescomp.py
            ${PROJECT_SOURCE_DIR}/commands/table/PKCommandList.def
    COMMENT "Compiling resources of ${module}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/platform/win32/include)
endfunction()

function(pk_test name)
  cmake_parse_arguments(T "UNDO_WIRING;RULER_WIRING" "LABEL" "LIBS;DIRS" ${ARGN})
  pk_sources(srcs ${T_DIRS})
  if(NOT srcs)
    return()
  endif()
  if(T_UNDO_WIRING)
    list(APPEND srcs ${PROJECT_SOURCE_DIR}/tests/support/PkUndoWiring.cpp)
  endif()
  if(T_RULER_WIRING)
    list(APPEND srcs ${PROJECT_SOURCE_DIR}/tests/support/PkRulerWiring.cpp)
    list(APPEND T_LIBS pkRuler pkText)
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  if(PK_SANITIZE)
    # The tests' own sources mostly call into the libraries, which keep -O1; unoptimised
    # they compile in about half the time, which is most of the sanitizer build's.
    # They are not instrumented either (the libraries and the program under test are):
    # the checks cost more than a third of a test source's compile and slow the tests'
    # own pixel models and picture comparisons, while the memory the tests hand to the
    # libraries still comes from the sanitizer's allocator.
    target_compile_options(${name} PRIVATE -O0 ${PK_TEST_UNSANITIZED})
  endif()
  target_compile_definitions(${name} PRIVATE
    PK_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    PK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    PK_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(PK_TEST_PCH)
    # One precompiled header for every test executable, made once by pk_test_pch (an
    # executable of no tests, built as the tests are): clang takes it whatever a test adds
    # to the definitions, and each of them made its own copy before.
    if(NOT TARGET pk_test_pch)
      add_executable(pk_test_pch ${PROJECT_SOURCE_DIR}/tests/support/PkTestPch.cpp)
      target_link_libraries(pk_test_pch PRIVATE GTest::gtest GTest::gtest_main GTest::gmock)
      set_target_properties(pk_test_pch PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/pch)
      if(PK_SANITIZE)
        target_compile_options(pk_test_pch PRIVATE -O0 ${PK_TEST_UNSANITIZED})
      endif()
      target_compile_definitions(pk_test_pch PRIVATE
        PK_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
        PK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        PK_BINARY_DIR="${PROJECT_BINARY_DIR}")
      target_precompile_headers(pk_test_pch PRIVATE
        <gtest/gtest.h> <gmock/gmock.h>
        <algorithm> <cmath> <cstdio> <cstdlib> <cstring> <filesystem> <fstream>
        <functional> <map> <memory> <string> <vector>)
    endif()
    target_precompile_headers(${name} REUSE_FROM pk_test_pch)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "${T_LABEL}"
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
endfunction()

function(pk_factory_settings target tool)
  cmake_parse_arguments(F "" "SOURCE;LIST;FOLDER" "LIBS;DEPENDS" ${ARGN})
  add_executable(${tool} ${F_SOURCE})
  target_link_libraries(${tool} PRIVATE ${F_LIBS})
  target_include_directories(${tool} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/factory)
  set(folder ${PROJECT_BINARY_DIR}/Settings/${F_FOLDER})
  set(stamp ${PROJECT_BINARY_DIR}/${target}.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${folder}
    COMMAND ${tool} ${F_LIST} ${folder}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${F_LIST} ${tool} ${F_DEPENDS}
    COMMENT "Making ${target} in Settings/${F_FOLDER}")
  add_custom_target(${target} ALL DEPENDS ${stamp})
endfunction()

function(pk_library_soname var file)
  set(objdump "${CMAKE_OBJDUMP}")
  if(NOT objdump)
    find_program(PK_OBJDUMP NAMES objdump llvm-objdump REQUIRED)
    set(objdump "${PK_OBJDUMP}")
  endif()
  execute_process(COMMAND ${objdump} -p ${file}
                  OUTPUT_VARIABLE dump ERROR_VARIABLE error RESULT_VARIABLE failed)
  # The dynamic section's entry as GNU and LLVM objdump print it: "  SONAME  libjpeg.so.62".
  if(failed OR NOT dump MATCHES "\n[ \t]*SONAME[ \t]+([^ \t\r\n]+)")
    message(FATAL_ERROR "No SONAME in ${file} (${objdump}: ${error}): a library loaded when first "
                        "used is opened by that name, so it must be a shared library")
  endif()
  set(${var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
