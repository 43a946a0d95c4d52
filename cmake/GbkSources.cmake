# The sources are UTF-8, so that a reader sees the Chinese texts; the
# program writes those texts as GBK. Each source is compiled from a copy in
# which every GBK byte is an octal escape, which every compiler takes the
# same way (GCC, Clang, MinGW-w64, any execution character set).
set(gbk_source_script ${CMAKE_CURRENT_LIST_DIR}/gbk_source.sh)

# Sets `result` to the GBK copies of the sources (paths relative to the
# project's top folder), made in the build folder.
function(gbk_sources result)
  set(copies)
  foreach(source ${ARGN})
    set(copy ${PROJECT_BINARY_DIR}/gbk/${source})
    get_filename_component(folder ${copy} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    add_custom_command(OUTPUT ${copy}
      COMMAND ${gbk_source_script} ${PROJECT_SOURCE_DIR}/${source} ${copy}
      DEPENDS ${PROJECT_SOURCE_DIR}/${source} ${gbk_source_script}
      VERBATIM)
    list(APPEND copies ${copy})
  endforeach()
  set(${result} ${copies} PARENT_SCOPE)
endfunction()
