# The browser build's executable and the site around it: scrapyard.js, .wasm and .data (the fonts
# and level files, preloaded into the virtual file system at the paths the game reads), the page,
# its script, the audio worklet, the web app manifest, icons and the offline worker, all in
# SCRAPYARD_WEB_SITE. After each build tools/web/site.mjs writes the worker with this build's
# version and leaves compressed copies of the files beside them.
set(SCRAPYARD_WEB_SITE "${CMAKE_BINARY_DIR}/site" CACHE PATH "Folder the browser site is assembled in")

set_target_properties(scrapyard PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${SCRAPYARD_WEB_SITE})
# The fonts are cut down to the Latin letters and the signs the game writes: a twentieth of the
# download. Without Debian's fontTools the whole faces are shipped.
set(preloads)
set(font_files)
set(glyphs "U+0020-007E,U+00A0-017F,U+2010-2027,U+2030-203A,U+20AC,U+2190-2199,U+2212,U+2713-2717,U+25A0-25CF")
execute_process(COMMAND /usr/bin/python3 -c "import fontTools.subset" RESULT_VARIABLE no_fonttools
                OUTPUT_QUIET ERROR_QUIET)
foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
  set(path /usr/share/fonts/truetype/dejavu/${font})
  set(shipped ${path})
  if(no_fonttools EQUAL 0)
    set(shipped ${CMAKE_BINARY_DIR}/fonts/${font})
    add_custom_command(OUTPUT ${shipped}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/fonts
      COMMAND /usr/bin/python3 -m fontTools.subset ${path} --unicodes=${glyphs} --no-hinting
              --output-file=${shipped}
      DEPENDS ${path} COMMENT "Cutting ${font} down to the game's glyphs" VERBATIM)
  else()
    message(STATUS "fontTools not found: the browser build ships the whole font ${font}")
  endif()
  list(APPEND font_files ${shipped})
  list(APPEND preloads "SHELL:--preload-file ${shipped}@${path}")
endforeach()
add_custom_target(web_fonts DEPENDS ${font_files})
add_dependencies(scrapyard web_fonts)
set_property(TARGET scrapyard APPEND PROPERTY LINK_DEPENDS ${font_files})
if(EXISTS ${CMAKE_SOURCE_DIR}/content/levels)
  list(APPEND preloads "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content/levels@/content/levels")
  # A changed level file is packed again.
  file(GLOB level_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/levels/*)
  set_property(TARGET scrapyard APPEND PROPERTY LINK_DEPENDS ${level_files})
endif()

# The frame loop stays one blocking loop, as on the desktop: Asyncify lets it give the browser its
# turn at every animation frame and carry on where it was. Only the functions on the way from main
# down to that wait are rewritten for it (platform/web/asyncify-only.txt); left to itself Asyncify
# would rewrite every function that calls through a pointer: half as big again, and slower. A function
# renamed on that way must be renamed in the list too, or the page stops at its first frame (the
# browser tests see it).
#
# Exceptions are WebAssembly's own (cmake/Web.cmake), which cost nothing until one is thrown; the
# older JavaScript ones sent every call that might throw out to JavaScript and back. Asyncify cannot
# unwind through their try blocks, so the files holding the functions on that way are compiled
# without landing pads (an exception reaching them ends the game anyway: nothing above them catches),
# and the optimiser does not inline a function into its only caller, which would carry the try
# blocks of the whole frame into them. For the same reason those files stay out of the link-time
# optimisation (cmake/Web.cmake), which would inline the frame's functions into them.
foreach(pair "app/main.cpp;scrapyard" "app/GameRun.cpp;app_lib" "platform/render/WindowLoop.cpp;platform_render"
             "platform/web/BrowserFrame.cpp;platform_render")
  list(GET pair 0 file)
  list(GET pair 1 target)
  set_source_files_properties(${CMAKE_SOURCE_DIR}/${file} TARGET_DIRECTORY ${target}
                              PROPERTIES COMPILE_OPTIONS "-fignore-exceptions;-fno-lto")
endforeach()
target_link_options(scrapyard PRIVATE
  -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864 -sEXIT_RUNTIME=0 -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sASYNCIFY_ONLY=@${CMAKE_SOURCE_DIR}/platform/web/asyncify-only.txt
  -sBINARYEN_EXTRA_PASSES=one-caller-inline-max-function-size=0
  # SDL2's audio code calls these two from its inline JavaScript.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/platform/web/sdl-js-helpers.json
  --js-library ${CMAKE_SOURCE_DIR}/platform/web/density.js
  ${preloads})
set_property(TARGET scrapyard APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/platform/web/density.js)

# The worker is not copied: it is written from its template once the rest is in place.
file(GLOB page_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/web/*)
list(REMOVE_ITEM page_files ${CMAKE_SOURCE_DIR}/app/web/sw.js)
add_custom_target(web_page ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SCRAPYARD_WEB_SITE}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page_files} ${SCRAPYARD_WEB_SITE}
  DEPENDS ${page_files}
  COMMENT "Copying the page into ${SCRAPYARD_WEB_SITE}"
  VERBATIM)

# emscripten runs on node, so the machine has it.
find_program(SCRAPYARD_NODE NAMES node nodejs REQUIRED)
add_custom_target(web_site ALL
  COMMAND ${SCRAPYARD_NODE} ${CMAKE_SOURCE_DIR}/tools/web/site.mjs ${SCRAPYARD_WEB_SITE}
          ${CMAKE_SOURCE_DIR}/app/web/sw.js
  COMMENT "Writing the offline worker and the compressed copies in ${SCRAPYARD_WEB_SITE}"
  VERBATIM)
add_dependencies(web_site scrapyard web_page)
