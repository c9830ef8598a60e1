# What the stand-in libraries share: their support code and the way they are built.
include_guard(GLOBAL)

add_library(pv_standin_support STATIC ${CMAKE_CURRENT_LIST_DIR}/StandIn.cpp)
target_include_directories(pv_standin_support PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(pv_standin_support PUBLIC advapi32 user32)
pv_warnings(pv_standin_support)

# Builds one stand-in library named <file>.dll into <dir>, its exports from a
# .def file with the undecorated __stdcall names.
function(pv_standin_library target file dir)
  cmake_parse_arguments(S "" "DEF" "SOURCES" ${ARGN})
  add_library(${target} SHARED ${S_SOURCES} ${S_DEF})
  target_link_libraries(${target} PRIVATE pv_standin_support)
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${file}
    RUNTIME_OUTPUT_DIRECTORY ${dir} ARCHIVE_OUTPUT_DIRECTORY ${dir})
  target_link_options(${target} PRIVATE -static -Wl,--kill-at -Wl,--enable-stdcall-fixup)
  pv_warnings(${target})
endfunction()
