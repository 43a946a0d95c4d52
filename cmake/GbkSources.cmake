# The sources are UTF-8, so that a reader sees the Chinese texts; the
# program writes those texts as GBK. A source that holds such texts is
# compiled from a copy in which every GBK byte is an octal escape, which
# every compiler takes the same way (GCC, Clang, MinGW-w64, any execution
# character set). Every other source is compiled as it is.
set(gbk_source_script ${CMAKE_CURRENT_LIST_DIR}/gbk_source.sh)

# The sources (relative to the project's top folder) whose string literals
# hold Chinese text. tests/sources.sh checks that no other source does.
set(gbk_text_sources
  src/main.cpp
  src/sort_n_number.cpp
  fuzz/dialogue_fuzz.cpp
)

# Sets `result` to the files to compile for the sources (paths relative to
# the project's top folder): the GBK copy, made in the build folder, for
# each of gbk_text_sources, the source itself for the rest.
function(gbk_sources result)
  set(files)
  foreach(source ${ARGN})
    if(NOT source IN_LIST gbk_text_sources)
      list(APPEND files ${PROJECT_SOURCE_DIR}/${source})
      continue()
    endif()
    set(copy ${PROJECT_BINARY_DIR}/gbk/${source})
    get_filename_component(folder ${copy} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    add_custom_command(OUTPUT ${copy}
      COMMAND ${gbk_source_script} ${PROJECT_SOURCE_DIR}/${source} ${copy}
      DEPENDS ${PROJECT_SOURCE_DIR}/${source} ${gbk_source_script}
      VERBATIM)
    list(APPEND files ${copy})
  endforeach()
  set(${result} ${files} PARENT_SCOPE)
endfunction()
