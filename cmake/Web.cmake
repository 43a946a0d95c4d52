# The web page, build/web/quenmira.html: one file that holds the
# WebAssembly program, the page's scripts, xterm.js and its style sheet,
# written by web/build.mjs (which bundles the scripts with esbuild) from
# the packages that `npm ci --prefix web` installs.
set(QUENMIRA_PAGE ${CMAKE_BINARY_DIR}/web/quenmira.html)
set(web_dir ${PROJECT_SOURCE_DIR}/web)
find_program(NODE node)
if(NOT TARGET quenmira_wasm)
  message(STATUS "No WebAssembly program: the web page is not built")
elseif(NOT NODE OR NOT EXISTS ${web_dir}/node_modules/@xterm/xterm/package.json
    OR NOT EXISTS ${web_dir}/node_modules/esbuild/package.json)
  message(STATUS "No node or no web/node_modules (npm ci --prefix web): the web page is not built")
else()
  set(wasm_program ${CMAKE_BINARY_DIR}/wasm/quenmira.wasm)
  file(GLOB web_scripts CONFIGURE_DEPENDS ${web_dir}/src/*.js)
  add_custom_command(OUTPUT ${QUENMIRA_PAGE}
    COMMAND ${NODE} ${web_dir}/build.mjs ${wasm_program} ${QUENMIRA_PAGE}
    DEPENDS quenmira_wasm ${wasm_program} ${web_dir}/build.mjs ${web_dir}/page.html ${web_dir}/page.css
      ${web_scripts} ${web_dir}/package-lock.json
    COMMENT "Writing the web page web/quenmira.html"
    VERBATIM)
  add_custom_target(quenmira_page ALL DEPENDS ${QUENMIRA_PAGE})
endif()
