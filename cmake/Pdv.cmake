# One static library per source folder. Every .cpp of the folder (and of its
# subfolders) is part of it, so adding a unit means adding its two files.
function(pdv_library target)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${target} STATIC ${_sources})
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
endfunction()

# One GoogleTest executable per test folder, every .cpp of the folder in it,
# linked with pdv_test_support_<folder> when tests/support/<folder> makes one.
# Tests whose name contains "Mysql" need the MariaDB server of scripts/test.sh
# and carry the label "mysql"; the rest carry the folder's name as label.
function(pdv_tests folder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(_exe test_${folder})
  add_executable(${_exe} ${_sources})
  set_target_properties(${_exe} PROPERTIES AUTOMOC ON)
  target_link_libraries(${_exe} PRIVATE pdv_test_support ${ARG_LIBS})
  # The folder's own fixtures in tests/support/<folder>, when there are any.
  if(TARGET pdv_test_support_${folder})
    target_link_libraries(${_exe} PRIVATE pdv_test_support_${folder})
  endif()
  gtest_discover_tests(${_exe}
    TEST_FILTER "-*Mysql*"
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${folder}" TIMEOUT 300)
  gtest_discover_tests(${_exe}
    TEST_FILTER "*Mysql*"
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "mysql\\;${folder}" TIMEOUT 300)
endfunction()

# The program's own folders (screens, controllers, globals) build into one
# library, pdv_program: their screens call each other, so they are one target.
function(pdv_program_library)
  cmake_parse_arguments(ARG "" "" "FOLDERS;LIBS" ${ARGN})
  set(_sources)
  foreach(_f ${ARG_FOLDERS})
    file(GLOB _s CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${_f}/*.cpp ${CMAKE_SOURCE_DIR}/src/${_f}/*.h)
    list(APPEND _sources ${_s})
  endforeach()
  if(_sources)
    add_library(pdv_program STATIC ${_sources})
    set_target_properties(pdv_program PROPERTIES AUTOMOC ON)
    target_include_directories(pdv_program PUBLIC ${CMAKE_SOURCE_DIR}/src)
    foreach(_f ${ARG_FOLDERS})
      target_include_directories(pdv_program PUBLIC ${CMAKE_SOURCE_DIR}/src/${_f})
    endforeach()
    target_link_libraries(pdv_program PUBLIC ${ARG_LIBS})
  else()
    add_library(pdv_program INTERFACE)
    target_link_libraries(pdv_program INTERFACE ${ARG_LIBS})
  endif()
endfunction()
