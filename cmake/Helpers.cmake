# Small helpers shared by every CMakeLists of the project.

function(pv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

if(NOT PV_WINDOWS AND NOT PV_HOST_TOOLS_ONLY)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

# A native GoogleTest program, registered test by test with CTest.
#   pv_native_test(name SOURCES a.cpp b.cpp LIBS lib1 lib2)
function(pv_native_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main)
  pv_warnings(${name})
  gtest_discover_tests(${name} TEST_PREFIX "native." DISCOVERY_TIMEOUT 60)
endfunction()

# The fuzz tree instruments the code under test too: without it the fuzzer
# sees no coverage inside the parsers and the sanitizers never look at them.
if(PV_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

# A libFuzzer target (native tree, clang, PV_FUZZ=ON), run with ASan and UBSan.
function(pv_fuzz_target name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  if(PV_FUZZ)
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -g)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  endif()
endfunction()

# A Google Benchmark program (native tree, PV_BENCH=ON).
function(pv_benchmark name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  if(PV_BENCH)
    find_package(benchmark REQUIRED)
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} benchmark::benchmark_main)
  endif()
endfunction()

# Registers a test of the Windows tree, here and in wine-tests.cmake, which the
# native tree includes, so that one ctest run in the native tree reports both.
#   pv_win_tree_test(NAME name [WINE] [PROPERTIES prop value ...] COMMAND command args...)
# WINE: the command runs alone in a copy of the booted prefix, on an X display of
# its own (scripts/wine-test.sh), so that such tests run side by side.
function(pv_win_tree_test)
  cmake_parse_arguments(T "WINE" "NAME" "COMMAND;PROPERTIES" ${ARGN})
  set(command ${T_COMMAND})
  if(T_WINE)
    set(command ${PV_WINE_TEST} ${CMAKE_BINARY_DIR}/wineprefix -- ${command})
  endif()
  set(properties TIMEOUT 900 ${T_PROPERTIES})
  add_test(NAME ${T_NAME} COMMAND ${command})
  set_tests_properties(${T_NAME} PROPERTIES ${properties})
  string(REPLACE ";" "\" \"" command_q "${command}")
  string(REPLACE ";" " " properties_q "${properties}")
  file(APPEND ${PV_WINE_TESTS_FILE}.in
    "add_test(${T_NAME} \"${command_q}\")\n"
    "set_tests_properties(${T_NAME} PROPERTIES ${properties_q})\n")
endfunction()

# A Windows test program run under Wine (and Xvfb) by CTest.
#   pv_wine_test(name SOURCES ... LIBS ... [ENV VAR=value ...] [ARGS ...] [PROPERTIES ...] [GTEST])
function(pv_wine_test name)
  cmake_parse_arguments(T "GTEST" "" "SOURCES;LIBS;ENV;ARGS;PROPERTIES" ${ARGN})
  if(T_SOURCES)
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS})
    if(T_GTEST)
      target_link_libraries(${name} PRIVATE gtest_main)
    endif()
    target_link_options(${name} PRIVATE -static)
    pv_warnings(${name})
  endif()
  pv_win_tree_test(NAME win.${name} WINE PROPERTIES ${T_PROPERTIES}
    COMMAND ${PV_WINE_RUN} ${T_ENV} -- $<TARGET_FILE:${name}> ${T_ARGS})
endfunction()

# The zip that ships: the deliverables and the command-line tools, never the stand-ins.
function(pv_dist_target)
  set(files $<TARGET_FILE:ParvionManager>)
  if(TARGET QuilletAdminFileMgr)
    list(APPEND files $<TARGET_FILE:QuilletAdminFileMgr>)
  endif()
  set(tools $<TARGET_FILE:quillet-journal> $<TARGET_FILE:parvion-policy>)
  set(stage ${CMAKE_BINARY_DIR}/dist/Parvion)
  add_custom_target(dist
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/Tools
    COMMAND ${CMAKE_COMMAND} -E copy ${files} ${stage}
    COMMAND ${CMAKE_COMMAND} -E copy ${tools} ${stage}/Tools
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PV_POLICY_DEFINITIONS_DIR} ${stage}/PolicyDefinitions
    # Signed (when a certificate is given) before they are packed.
    COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/sign.sh ${stage}/$<TARGET_FILE_NAME:ParvionManager>
            $<$<TARGET_EXISTS:QuilletAdminFileMgr>:${stage}/$<TARGET_FILE_NAME:QuilletAdminFileMgr>>
            ${stage}/Tools/$<TARGET_FILE_NAME:quillet-journal> ${stage}/Tools/$<TARGET_FILE_NAME:parvion-policy>
    COMMAND ${CMAKE_COMMAND} -E chdir ${stage} ${CMAKE_COMMAND} -E tar cf ../Parvion.zip --format=zip
            $<TARGET_FILE_NAME:ParvionManager> $<$<TARGET_EXISTS:QuilletAdminFileMgr>:$<TARGET_FILE_NAME:QuilletAdminFileMgr>>
            Tools PolicyDefinitions
    DEPENDS ${files} ${tools}
    COMMENT "Packing dist/Parvion.zip")
  add_dependencies(dist pv_policy_definitions quillet-journal parvion-policy)
endfunction()
