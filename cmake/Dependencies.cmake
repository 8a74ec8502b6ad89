# Third-party libraries, all from Debian's packages. Imported targets put their headers on the
# system include path, so their warnings never fail our build.
if(EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/Web.cmake)
  return()
endif()

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

find_path(GLM_INCLUDE_DIR glm/glm.hpp REQUIRED)
add_library(thirdparty_glm INTERFACE)
target_include_directories(thirdparty_glm SYSTEM INTERFACE ${GLM_INCLUDE_DIR})
target_compile_definitions(thirdparty_glm INTERFACE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)

find_path(RAPIDJSON_INCLUDE_DIR rapidjson/document.h REQUIRED)
add_library(thirdparty_rapidjson INTERFACE)
target_include_directories(thirdparty_rapidjson SYSTEM INTERFACE ${RAPIDJSON_INCLUDE_DIR})

find_path(TWEENY_INCLUDE_DIR tweeny/tweeny.h)
