# SPDX-License-Identifier: GPL-3.0-or-later
# The installed layout and the Debian package. scripts/package builds the package from a
# release build; `cpack -G DEB` in any build folder packs what that folder has built.
#
#   /usr/bin/qorvan, /usr/bin/qorvan-cli
#   /usr/share/qorvan/操作手册.html                 (the program looks in ../share/qorvan)
#   /usr/share/applications/qorvan.desktop
#   /usr/share/icons/hicolor/{scalable,NxN}/apps/qorvan.{svg,png}
#   /usr/share/man/man1/qorvan{,-cli}.1.gz, /usr/share/man/zh_CN/man1/qorvan{,-cli}.1.gz
#   /usr/share/metainfo/org.qorvan.qorvan.metainfo.xml
#   /usr/share/doc/qorvan/{copyright,changelog.gz}

include(GNUInstallDirs)

install(TARGETS qorvan qorvan-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The compiler's and linker's names in .comment are of no use in an installed program (Debian's
# own packages drop them when stripping).
if(CMAKE_OBJCOPY)
  install(CODE "foreach(program qorvan qorvan-cli)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
                    COMMAND_ERROR_IS_FATAL ANY)
  endforeach()")
endif()
install(FILES ${PROJECT_SOURCE_DIR}/docs/操作手册.html DESTINATION ${CMAKE_INSTALL_DATADIR}/qorvan)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/qorvan.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/qorvan.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The PNG sizes, rendered from the SVG by src/app for the window icon too.
install(DIRECTORY ${PROJECT_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# The manual pages, written from each program's --help after each build of it: Chinese, as the
# help is, in man/zh_CN, and English (the help's terms with English texts) in man1, which man
# shows in any other locale.
set(QORVAN_MANPAGES)
foreach(program qorvan qorvan-cli)
  foreach(language en zh_CN)
    if(language STREQUAL en)
      set(folder man1)
    else()
      set(folder ${language}/man1)
    endif()
    set(page ${PROJECT_BINARY_DIR}/man/${folder}/${program}.1.gz)
    set(frame ${PROJECT_SOURCE_DIR}/packaging/man/${program}.${language}.1.in)
    set(entries ${PROJECT_SOURCE_DIR}/packaging/man/${program}.${language})
    if(NOT EXISTS ${entries})
      set(entries)
    endif()
    add_custom_command(OUTPUT ${page}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man/${folder}
      COMMAND sh ${PROJECT_SOURCE_DIR}/packaging/make-manpage.sh $<TARGET_FILE:${program}>
              ${language} ${frame} ${page} ${entries}
      DEPENDS ${program} ${PROJECT_SOURCE_DIR}/packaging/make-manpage.sh ${frame} ${entries}
      VERBATIM)
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/${folder})
    list(APPEND QORVAN_MANPAGES ${page})
  endforeach()
endforeach()
add_custom_target(qorvan_manpage ALL DEPENDS ${QORVAN_MANPAGES})

# The changelog (Debian's form) names the version that project() sets: a new version needs its
# entry, which also gives the release date of the AppStream metadata.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog QORVAN_CHANGELOG_HEAD LIMIT_COUNT 1)
string(REGEX MATCH "^qorvan \\(([^)]*)\\)" _ "${QORVAN_CHANGELOG_HEAD}")
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog starts with version ${CMAKE_MATCH_1}, project() says "
                      "${PROJECT_VERSION}: add an entry for ${PROJECT_VERSION} at its top")
endif()
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog QORVAN_CHANGELOG_TRAILER
     REGEX "^ -- " LIMIT_COUNT 1)
string(REGEX MATCH ">  (.*)$" _ "${QORVAN_CHANGELOG_TRAILER}")
execute_process(COMMAND date -u -d "${CMAKE_MATCH_1}" +%Y-%m-%d
                OUTPUT_VARIABLE QORVAN_RELEASE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/qorvan.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/metainfo/org.qorvan.qorvan.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/metainfo/org.qorvan.qorvan.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# /usr/share/doc/qorvan: the licence in Debian's machine-readable form and the changelog,
# compressed without a time stamp.
set(QORVAN_CHANGELOG ${PROJECT_BINARY_DIR}/doc/changelog.gz)
add_custom_command(OUTPUT ${QORVAN_CHANGELOG}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/doc
  COMMAND sh -c "gzip -9nc \"$1\" >\"$2\"" sh ${PROJECT_SOURCE_DIR}/packaging/changelog
          ${QORVAN_CHANGELOG}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog VERBATIM)
add_custom_target(qorvan_changelog ALL DEPENDS ${QORVAN_CHANGELOG})
set(docdir ${CMAKE_INSTALL_DATADIR}/doc/qorvan)
install(FILES ${QORVAN_CHANGELOG} ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${docdir})

# What the package holds, for scripts/package to build without the tests and benchmarks.
add_custom_target(qorvan_package_files DEPENDS qorvan qorvan-cli qorvan_manpage qorvan_changelog)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qorvan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Qorvan")
set(CPACK_PACKAGE_CONTACT
    "Qorvan maintainers <maintainers@users.noreply.c-seed-596f931e.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "bookkeeping for small Chinese companies (Qorvan财务软件)")
# CPack puts the summary first and indents these lines itself; an empty line parts paragraphs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A desktop program that keeps one company's books for one year: vouchers,
posting and audit, month closing, ledgers, the balance sheet, income and
cash-flow statements, fixed assets and depreciation, voucher printing and
Excel exchange. qorvan-cli gives the same figures on the command line.

小企业的桌面记账软件: 凭证、记账审核、结账、账簿、资产负债表、利润表、
现金流量表、固定资产折旧、凭证打印和 Excel 导入导出。界面为中文。")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The menu places it under Office (the desktop entry's category); Debian's archive has no office
# section, and x11 is where its desktop programs go that fit no other.
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# dpkg-shlibdeps finds the libraries the programs link, Qt Charts among them; the SQLite driver
# of Qt SQL and the Chinese font are loaded at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, fonts-wqy-microhei")
# xdg-open shows the manual and the exported workbooks; the PostgreSQL driver of Qt SQL serves
# the books on a server (without it, the program says the driver is missing).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6sql6-psql, xdg-utils, qt6-translations-l10n")
# Files and folders as root owns them in Debian, whatever the builder's umask; their times are
# the commit's (cmake/PackageDate.cmake), so two builds give the same package.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_QORVAN_SOURCE_DATE_EPOCH ${QORVAN_SOURCE_DATE_EPOCH})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/PackageDate.cmake)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
