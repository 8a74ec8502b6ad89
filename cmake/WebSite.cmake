# The browser build's executable and the site around it: scrapyard.js, .wasm and .data (the fonts
# and level files, preloaded into the virtual file system at the paths the game reads), the page,
# its script, the web app manifest, icons and the offline worker, all in SCRAPYARD_WEB_SITE.
set(SCRAPYARD_WEB_SITE "${CMAKE_BINARY_DIR}/site" CACHE PATH "Folder the browser site is assembled in")

set_target_properties(scrapyard PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${SCRAPYARD_WEB_SITE})
set(preloads)
foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
  set(path /usr/share/fonts/truetype/dejavu/${font})
  list(APPEND preloads "SHELL:--preload-file ${path}@${path}")
endforeach()
if(EXISTS ${CMAKE_SOURCE_DIR}/content/levels)
  list(APPEND preloads "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content/levels@/content/levels")
endif()

# The frame loop stays one blocking loop, as on the desktop: Asyncify lets it give the browser its
# turn at every animation frame and carry on where it was. Only the functions on the way from main
# down to that wait are rewritten for it (platform/web/asyncify-only.txt); left to itself Asyncify
# would rewrite every function that calls through a pointer, a third bigger and slower. A function
# renamed on that way must be renamed in the list too, or the page stops at its first frame (the
# browser tests see it).
target_link_options(scrapyard PRIVATE
  -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864 -sEXIT_RUNTIME=0 -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sASYNCIFY_ONLY=@${CMAKE_SOURCE_DIR}/platform/web/asyncify-only.txt
  # SDL2's audio code calls these two from its inline JavaScript.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/platform/web/sdl-js-helpers.json
  ${preloads})

file(GLOB page_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/web/*)
add_custom_target(web_page ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SCRAPYARD_WEB_SITE}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page_files} ${SCRAPYARD_WEB_SITE}
  DEPENDS ${page_files}
  COMMENT "Copying the page into ${SCRAPYARD_WEB_SITE}"
  VERBATIM)
