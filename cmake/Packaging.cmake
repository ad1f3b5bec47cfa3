# The installed layout and the Debian package. scripts/package builds the package from a
# release build; `cpack -G DEB` in any build folder packs what that folder has built.
#
#   /usr/bin/qorvan, /usr/bin/qorvan-cli
#   /usr/share/qorvan/操作手册.html                 (the program looks in ../share/qorvan)
#   /usr/share/applications/qorvan.desktop
#   /usr/share/icons/hicolor/{scalable,NxN}/apps/qorvan.{svg,png}
#   /usr/share/man/man1/qorvan-cli.1.gz

include(GNUInstallDirs)

install(TARGETS qorvan qorvan-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/操作手册.html DESTINATION ${CMAKE_INSTALL_DATADIR}/qorvan)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/qorvan.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/qorvan.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The PNG sizes, rendered from the SVG by src/app for the window icon too.
install(DIRECTORY ${PROJECT_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# The manual page of qorvan-cli, written from its --help after each build of it.
set(QORVAN_MANPAGE ${PROJECT_BINARY_DIR}/man/qorvan-cli.1.gz)
add_custom_command(OUTPUT ${QORVAN_MANPAGE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
  COMMAND sh ${PROJECT_SOURCE_DIR}/packaging/make-manpage.sh $<TARGET_FILE:qorvan-cli>
          ${QORVAN_MANPAGE}
  DEPENDS qorvan-cli ${PROJECT_SOURCE_DIR}/packaging/make-manpage.sh VERBATIM)
add_custom_target(qorvan_manpage ALL DEPENDS ${QORVAN_MANPAGE})
install(FILES ${QORVAN_MANPAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# cpack packs what is built; it does not start a build of everything first (tests, benchmarks).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qorvan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Qorvan")
set(CPACK_PACKAGE_CONTACT "Qorvan developers <dev@qorvan.invalid>")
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
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# dpkg-shlibdeps finds the libraries the programs link, Qt Charts among them; the SQLite driver
# of Qt SQL and the Chinese font are loaded at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, fonts-wqy-microhei")
# xdg-open shows the manual and the exported workbooks.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
