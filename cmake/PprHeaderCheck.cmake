# Every header compiles on its own (PPR_CHECK_HEADERS): for each header of the folders below, the build
# compiles a generated source holding nothing but `#include "folder/Header.h"`, with the flags of the
# library the folder belongs to, so that a header leaning on what its includers happen to include first
# fails here and not in the next file that includes it first. The objects are never linked.
#
# A header belongs to the library of the longest folder below that holds it (platform/vtree/view before
# platform/vtree), so a new subfolder is checked without being named here. The headers under bench/ and
# fuzz/ serve one program each and are left to it.
set(PPR_HEADER_FOLDERS
    platform/base ppr_base
    platform/data ppr_data
    platform/vtree ppr_vtree
    platform/vtree/model ppr_vtree_model
    platform/vtree/view ppr_vtree_view
    platform/sheet ppr_sheet
    platform/desktop ppr_desktop
    tree ppr_tree
    report ppr_report
    app ppr_app_form
    app/gui ppr_app_gui)
if(TARGET ppr_testsupport)
  # The tests' fixtures and helpers, against everything a test may link.
  add_library(ppr_tests INTERFACE)
  target_link_libraries(ppr_tests INTERFACE ppr_app_gui ppr_testsupport ppr_workbook_check ppr_test_dataset Qt6::Test
                                            GTest::gtest GTest::gmock PkgConfig::SQLITE3)
  list(APPEND PPR_HEADER_FOLDERS tests ppr_tests)
endif()

set(ppr_headers)
list(LENGTH PPR_HEADER_FOLDERS count)
math(EXPR last "${count} - 2")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET PPR_HEADER_FOLDERS ${i} folder)
  list(GET PPR_HEADER_FOLDERS ${j} library)
  string(LENGTH "${folder}" length)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${folder}/*.h)
  foreach(header IN LISTS found)
    if(NOT DEFINED ppr_length_${header} OR length GREATER ppr_length_${header})
      set(ppr_length_${header} ${length})
      set(ppr_library_${header} ${library})
    endif()
  endforeach()
  list(APPEND ppr_headers ${found})
endforeach()
list(REMOVE_DUPLICATES ppr_headers)

set(ppr_checked_libraries)
foreach(header IN LISTS ppr_headers)
  set(library ${ppr_library_${header}})
  set(source ${PROJECT_BINARY_DIR}/header-check/${header}.cpp)
  # Written only when it changes, so that an unchanged header is not compiled again.
  file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n")
  list(APPEND ppr_sources_${library} ${source})
  list(APPEND ppr_checked_libraries ${library})
endforeach()
list(REMOVE_DUPLICATES ppr_checked_libraries)
# A header removed or renamed leaves no source behind.
file(GLOB_RECURSE ppr_generated LIST_DIRECTORIES false RELATIVE ${PROJECT_BINARY_DIR}/header-check
     ${PROJECT_BINARY_DIR}/header-check/*.h.cpp)
foreach(generated IN LISTS ppr_generated)
  string(REGEX REPLACE "[.]cpp$" "" header ${generated})
  if(NOT header IN_LIST ppr_headers)
    file(REMOVE ${PROJECT_BINARY_DIR}/header-check/${generated})
  endif()
endforeach()

foreach(library IN LISTS ppr_checked_libraries)
  add_library(${library}_headers OBJECT ${ppr_sources_${library}})
  target_link_libraries(${library}_headers PRIVATE ${library})
  ppr_warnings(${library}_headers)
endforeach()
