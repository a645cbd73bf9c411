# mxz_subsystem(NAME LIBS ...)
#   Builds the plain units of the calling folder into the static library
#   mxz_<NAME>; window classes (files ending in _form.cpp) are collected for
#   the program's user-interface library instead, so that the core never links
#   Qt Widgets.
function(mxz_subsystem name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB _all CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  set(_core "")
  set(_forms "")
  foreach(f IN LISTS _all)
    if(f MATCHES "/main\\.cpp$")
      continue()
    elseif(f MATCHES "_form\\.cpp$")
      list(APPEND _forms "${f}")
    else()
      list(APPEND _core "${f}")
    endif()
  endforeach()
  if(_core)
    add_library(mxz_${name} STATIC ${_core})
    target_include_directories(mxz_${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(mxz_${name} PUBLIC Qt6::Core Qt6::Gui ${ARG_LIBS})
    set_property(GLOBAL APPEND PROPERTY MXZ_CORE_LIBS mxz_${name})
  endif()
  if(_forms)
    set_property(GLOBAL APPEND PROPERTY MXZ_FORM_SOURCES ${_forms})
  endif()
endfunction()

# mxz_add_test(NAME SOURCES a.cpp ... LIBS ...)
function(mxz_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE
    MXZ_FIXTURES_DIR="${MXZ_FIXTURES_DIR}"
    MXZ_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;ASAN_OPTIONS=detect_leaks=0"
    TIMEOUT 600)
endfunction()

# Every immediate sub-folder holding a CMakeLists.txt, sorted, except the
# names given.
function(mxz_subfolders out)
  file(GLOB _children LIST_DIRECTORIES true RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT _children)
  set(_res "")
  foreach(c IN LISTS _children)
    if(IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/${c}" AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${c}/CMakeLists.txt")
      if(NOT c IN_LIST ARGN)
        list(APPEND _res "${c}")
      endif()
    endif()
  endforeach()
  set(${out} "${_res}" PARENT_SCOPE)
endfunction()

# mxz_add_fuzzer(NAME SOURCES a.cpp ... LIBS ...)
#   A libFuzzer target; only built in a clang build configured with MXZ_FUZZ=ON.
function(mxz_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT MXZ_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY MXZ_FUZZERS ${name})
endfunction()
