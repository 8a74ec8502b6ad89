# The browser build's libraries, for an emcmake configure: SDL2 and Bullet compiled to WebAssembly
# into SCRAPYARD_WEB_DEPS (tools/web/deps.sh), the header-only ones from the machine's packages,
# WebGL 2 in place of epoxy, and the browser's own storage in place of SQLite. The targets keep
# the desktop's names so the folders' CMakeLists read the same for both.
set(SCRAPYARD_WEB_DEPS "${CMAKE_SOURCE_DIR}/build-web/deps" CACHE PATH "SDL2 and Bullet built for the browser")

function(scrapyard_web_target name)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(ARG_INCLUDES)
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}"
                                             INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${ARG_INCLUDES}")
  endif()
  if(ARG_LIBS)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${ARG_LIBS}")
  endif()
  if(ARG_OPTIONS)
    set_target_properties(${name} PROPERTIES INTERFACE_COMPILE_OPTIONS "${ARG_OPTIONS}"
                                             INTERFACE_LINK_OPTIONS "${ARG_OPTIONS}")
  endif()
endfunction()

# Emscripten's own include folder lies under its sysroot, so the machine's header-only libraries
# are found through copies of their include paths, not the whole /usr/include.
find_path(GLM_INCLUDE_DIR glm/glm.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_path(RAPIDJSON_INCLUDE_DIR rapidjson/document.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_path(STB_INCLUDE_DIR stb_truetype.h PATHS /usr/include/stb NO_CMAKE_FIND_ROOT_PATH REQUIRED)
foreach(header glm rapidjson)
  if(NOT EXISTS ${CMAKE_BINARY_DIR}/host-include/${header})
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/host-include)
    file(CREATE_LINK /usr/include/${header} ${CMAKE_BINARY_DIR}/host-include/${header} SYMBOLIC)
  endif()
endforeach()

add_library(thirdparty_glm INTERFACE)
target_include_directories(thirdparty_glm SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/host-include)
target_compile_definitions(thirdparty_glm INTERFACE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)
add_library(thirdparty_rapidjson INTERFACE)
target_include_directories(thirdparty_rapidjson SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/host-include)

# The game catches exceptions (a hook that throws is logged and play goes on), so every part of it
# is built with them on, as WebAssembly exceptions (cmake/WebSite.cmake says what that asks of the
# frame loop's files).
option(SCRAPYARD_WEB_EXCEPTIONS "Catch exceptions in the browser build" ON)
if(SCRAPYARD_WEB_EXCEPTIONS)
  add_compile_options(-fwasm-exceptions)
  add_link_options(-fwasm-exceptions)
endif()
add_compile_options("SHELL:-include ${CMAKE_SOURCE_DIR}/platform/web/include/FloatCharconv.h")
# The game's own code is optimised as one program at the link (functions inlined across files):
# less CPU a fast run. Bullet's archives hold code for that optimisation too (tools/web/deps.sh),
# so the calls into it are inlined as well; SDL2 comes in finished.
option(SCRAPYARD_WEB_LTO "Optimise the browser build's own code across files at the link" ON)
if(SCRAPYARD_WEB_LTO)
  add_compile_options(-flto)
  add_link_options(-flto)
endif()

scrapyard_web_target(PkgConfig::SDL2 INCLUDES ${SCRAPYARD_WEB_DEPS}/include
  LIBS ${SCRAPYARD_WEB_DEPS}/lib/libSDL2.a)
scrapyard_web_target(PkgConfig::BULLET INCLUDES ${SCRAPYARD_WEB_DEPS}/include/bullet
  LIBS "${SCRAPYARD_WEB_DEPS}/lib/libBulletDynamics.a;${SCRAPYARD_WEB_DEPS}/lib/libBulletCollision.a;${SCRAPYARD_WEB_DEPS}/lib/libLinearMath.a")
scrapyard_web_target(PkgConfig::STB INCLUDES ${STB_INCLUDE_DIR})
scrapyard_web_target(PkgConfig::EPOXY INCLUDES ${CMAKE_SOURCE_DIR}/platform/web/include)
scrapyard_web_target(PkgConfig::SQLITE3)
foreach(lib libSDL2.a libBulletDynamics.a)
  if(NOT EXISTS ${SCRAPYARD_WEB_DEPS}/lib/${lib})
    message(FATAL_ERROR "${SCRAPYARD_WEB_DEPS}/lib/${lib} is missing: build the browser libraries with ./play --web")
  endif()
endforeach()
