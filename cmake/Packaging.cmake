# Packages: a .deb and an .rpm of the Linux program with its manual pages,
# copyright and changelog; a .zip of the Windows program. All reproducible:
# every time stamp is the one below, on any day.
set(CPACK_PACKAGE_NAME quenmira)
set(CPACK_PACKAGE_VENDOR "The Quenmira developers")
set(CPACK_PACKAGE_CONTACT "Quenmira team <team@quenmira.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "menu-driven console calculator with Chinese texts")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The time of every stamp: SOURCE_DATE_EPOCH if set, else the last commit's,
# else, in a tree without Git, the date of the changelog's latest entry.
set(source_date_epoch "$ENV{SOURCE_DATE_EPOCH}")
if(NOT source_date_epoch AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE source_date_epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
endif()
if(NOT source_date_epoch)
  file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog trailers REGEX "^ -- ")
  list(GET trailers 0 latest)
  string(REGEX REPLACE "^ -- .*>  " "" latest_date "${latest}")
  execute_process(COMMAND date -d "${latest_date}" +%s
    OUTPUT_VARIABLE source_date_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
endif()
set(ENV{SOURCE_DATE_EPOCH} ${source_date_epoch})
# Steps that use the time are made again when it changes.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/source-date-epoch CONTENT "${source_date_epoch}\n")
# CPack runs later, in its own process: it is handed the time, and what the
# source package holds, through its configuration.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackProject.cmake)
configure_file(cmake/CPackProject.cmake.in ${CPACK_PROJECT_CONFIG_FILE} @ONLY)
# The source package (cpack --config CPackSourceConfig.cmake, the package_source
# target) is the source tarball under the same name.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME quenmira-${PROJECT_VERSION})

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME windows-x86_64)
  install(TARGETS quenmira RUNTIME DESTINATION .)
  # The licence as Notepad and Explorer expect a text file: .txt, CR LF.
  configure_file(LICENSE ${CMAKE_BINARY_DIR}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES packaging/README-Windows.txt ${CMAKE_BINARY_DIR}/LICENSE.txt DESTINATION .)
else()
  include(GNUInstallDirs)
  set(CPACK_GENERATOR DEB)
  find_program(RPMBUILD rpmbuild)
  if(RPMBUILD)
    list(APPEND CPACK_GENERATOR RPM)
  else()
    message(STATUS "No rpmbuild: no RPM is made")
  endif()
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_SECTION math)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://quenmira.org")
  set(CPACK_PACKAGE_DESCRIPTION "Quenmira greets the user with a menu of fourteen operations: the four
arithmetic operations on reals, remainder, factorial, a prime verdict, the
volume of a sphere, a Fibonacci term, a power, greatest common divisor,
least common multiple, swapping two numbers and sorting a list. It asks for
the operands, turns down bad ones with a message and asks again.
.
Its texts are Chinese. Into a pipe or a file it writes them as GBK bytes
(code page 936), the same on every platform; on a terminal it shows them in
the terminal's encoding (UTF-8 on most systems), with line editing and
history for what is typed.")

  # The RPM is made from the same install rules; rpmbuild takes its
  # dependencies from the program, and every time in it from
  # SOURCE_DATE_EPOCH.
  set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
  set(CPACK_RPM_PACKAGE_LICENSE MIT)
  set(CPACK_RPM_PACKAGE_URL "https://quenmira.org")
  set(CPACK_RPM_PACKAGE_AUTOREQ ON)
  set(CPACK_RPM_PACKAGE_AUTOPROV OFF)
  string(REPLACE "\n.\n" "\n\n" CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
  set(CPACK_RPM_PACKAGE_SUMMARY "Menu-driven console calculator with Chinese texts")
  # The folders of the system belong to its own packages.
  set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION /usr/share/man /usr/share/man/man1
    /usr/share/man/zh_CN /usr/share/man/zh_CN/man1 /usr/share/doc)
  set(CPACK_RPM_SPEC_MORE_DEFINE "%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1
%define _buildhost reproducible
%define _build_id_links none
%define packager ${CPACK_PACKAGE_CONTACT}")

  set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/quenmira)
  install(TARGETS quenmira RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # A stripped program also loses the compilers' names, as Debian's own
  # packages do (dh_strip).
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/quenmira\")
  endif()")
  install(FILES packaging/copyright DESTINATION ${doc_dir})

  # Compressed as Debian wants them: gzip -n keeps no name and no time.
  set(generated ${CMAKE_BINARY_DIR}/packaging)
  file(MAKE_DIRECTORY ${generated}/en ${generated}/zh_CN)
  add_custom_command(OUTPUT ${generated}/changelog.gz
    COMMAND gzip -n -9 -c ${PROJECT_SOURCE_DIR}/packaging/changelog > ${generated}/changelog.gz
    DEPENDS packaging/changelog)
  set(package_files ${generated}/changelog.gz)
  install(FILES ${generated}/changelog.gz DESTINATION ${doc_dir})

  find_program(SCDOC scdoc)
  if(SCDOC)
    foreach(language en zh_CN)
      set(source ${PROJECT_SOURCE_DIR}/packaging/quenmira.1.scd)
      set(destination ${CMAKE_INSTALL_MANDIR}/man1)
      if(language STREQUAL "zh_CN")
        set(source ${PROJECT_SOURCE_DIR}/packaging/quenmira.zh_CN.1.scd)
        set(destination ${CMAKE_INSTALL_MANDIR}/zh_CN/man1)
      endif()
      # The page's header carries the project's version.
      set(versioned ${generated}/${language}/quenmira.1.scd)
      configure_file(${source} ${versioned} @ONLY)
      set(page ${generated}/${language}/quenmira.1.gz)
      add_custom_command(OUTPUT ${page}
        COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${source_date_epoch}
          ${SCDOC} < ${versioned} | gzip -n -9 > ${page}
        DEPENDS ${versioned} ${CMAKE_BINARY_DIR}/source-date-epoch)
      list(APPEND package_files ${page})
      install(FILES ${page} DESTINATION ${destination})
    endforeach()
  else()
    message(STATUS "No scdoc: the manual pages are not made or installed")
  endif()
  add_custom_target(package_files ALL DEPENDS ${package_files})
endif()
# The source tarball holds the tracked files of the commit checked out.
if(EXISTS ${PROJECT_SOURCE_DIR}/.git)
  add_custom_target(source_tarball
    COMMAND ${PROJECT_SOURCE_DIR}/packaging/source-tarball.sh
      ${CMAKE_BINARY_DIR}/quenmira-${PROJECT_VERSION}.tar.gz ${PROJECT_VERSION}
    VERBATIM)
endif()
include(CPack)
