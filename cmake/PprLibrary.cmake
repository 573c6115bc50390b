# ppr_library(NAME SOURCES ... LIBS ...): one library per layer, include root is the project root, with the
# project's warnings (cmake/PprWarnings.cmake).
function(ppr_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  ppr_warnings(${name})
endfunction()
