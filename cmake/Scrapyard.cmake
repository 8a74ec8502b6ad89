# Helpers that give every folder of the house the same shape:
#   scrapyard_library(NAME DEPS ...)      one static library of every .cpp in the folder
#   scrapyard_tests(NAME DEPS ...)        one GoogleTest program of every .cpp in the folder
#   scrapyard_benchmark(NAME DEPS ...)    one Google Benchmark program of every .cpp in the folder
#
# With SCRAPYARD_SANITIZE every target is built with AddressSanitizer and UndefinedBehaviorSanitizer,
# any finding fails the test that made it, and the tests that draw into a window carry the label
# "window", so `ctest -LE window` runs the rest (the sanitizer run of CI; target sanitizer_tests
# builds just those).

set(SCRAPYARD_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # gcc's vptr check misfires on calls through pointers to members of a base class.
  list(APPEND SCRAPYARD_SANITIZER_FLAGS -fno-sanitize=vptr)
endif()
if(SCRAPYARD_SANITIZE)
  add_custom_target(sanitizer_tests)
  # Mesa unloads its driver before the leak check at exit, which leaves its own allocations
  # unnamed; loading the driver up front keeps it (and its name) until the end, so the suppression
  # file can name it. The sanitizer's runtime must come first in that list.
  set(SCRAPYARD_WINDOW_PRELOAD "")
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                    OUTPUT_VARIABLE asan_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
    find_file(SCRAPYARD_MESA_DRIVER swrast_dri.so
              PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/dri /usr/lib64/dri /usr/lib/dri NO_DEFAULT_PATH)
    if(EXISTS "${asan_runtime}" AND SCRAPYARD_MESA_DRIVER)
      set(SCRAPYARD_WINDOW_PRELOAD "LD_PRELOAD=${asan_runtime} ${SCRAPYARD_MESA_DRIVER} libEGL_mesa.so.0 libglapi.so.0")
    endif()
  endif()
endif()

function(scrapyard_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion)
  if(SCRAPYARD_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(SCRAPYARD_SANITIZE)
    target_compile_options(${target} PRIVATE ${SCRAPYARD_SANITIZER_FLAGS} -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE ${SCRAPYARD_SANITIZER_FLAGS})
  endif()
endfunction()

function(scrapyard_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(sources)
    add_library(${name} STATIC ${sources} ${headers})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    scrapyard_warnings(${name})
    if(SCRAPYARD_SANITIZE)
      target_link_options(${name} INTERFACE ${SCRAPYARD_SANITIZER_FLAGS})
    endif()
  else()
    add_library(${name} INTERFACE ${headers})
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

function(scrapyard_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return() # a folder whose tests are still being written
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  scrapyard_warnings(${name})
  set(environment "SCRAPYARD_SOURCE_DIR=${CMAKE_SOURCE_DIR};SCRAPYARD_BINARY_DIR=${CMAKE_BINARY_DIR}")
  set(properties "")
  if(platform_render IN_LIST ARG_DEPS)
    set(properties PROPERTIES LABELS window)
  endif()
  if(SCRAPYARD_SANITIZE)
    # Mesa and EGL keep allocations until exit that are theirs, not ours.
    list(APPEND environment
      "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tools/lsan-suppressions.txt:print_suppressions=0"
      "UBSAN_OPTIONS=print_stacktrace=1")
    if(NOT properties)
      add_dependencies(sanitizer_tests ${name})
    elseif(SCRAPYARD_WINDOW_PRELOAD)
      list(APPEND environment "${SCRAPYARD_WINDOW_PRELOAD}")
    endif()
  endif()
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_LIST ${name}_TESTS ${properties})
  # The discovered tests take their environment here, after discovery: a list-valued property
  # handed through gtest_discover_tests keeps only its first element.
  set(environment_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${environment_file}
    "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT \"${environment}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_file})
endfunction()

function(scrapyard_benchmark name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  scrapyard_warnings(${name})
endfunction()
