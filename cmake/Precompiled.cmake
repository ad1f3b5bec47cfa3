# SPDX-License-Identifier: GPL-3.0-or-later
# Most of a clean build is spent parsing the same Qt and standard headers in every file. Four
# shared precompiled headers parse them once each: one for logic, one for windows, one for the
# logic's tests and one for the windows' tests. A target takes one with
# qorvan_precompiled(target core|widgets|core_tests|tests); the core ones hold no widget
# header, so a widget include in a core target still fails to compile.
set(QORVAN_PCH_core
  <QString> <QStringList> <QVariant> <QVariantList> <QList> <QHash> <QSet> <QDate>
  <QFile> <QDir> <QFileInfo> <QSqlQuery> <QSqlDatabase> <QRegularExpression>
  <optional> <vector> <functional> <memory> <algorithm> <cmath> <utility>)
set(QORVAN_PCH_widgets ${QORVAN_PCH_core}
  <QApplication> <QWidget> <QDialog> <QAction> <QPushButton> <QLabel> <QLineEdit>
  <QToolBar> <QVBoxLayout> <QHBoxLayout> <QGridLayout> <QComboBox> <QHeaderView>
  <QTableWidget> <QTableView> <QKeyEvent> <QTimer> <QProgressBar> <QMenu>)
set(QORVAN_PCH_core_tests ${QORVAN_PCH_core} <gtest/gtest.h> <QTemporaryDir>)
set(QORVAN_PCH_tests ${QORVAN_PCH_widgets} <gtest/gtest.h> <QTemporaryDir>)

# GCC uses a precompiled header only where every macro of its command line is defined the
# same way, so the headers take the include folders of the Qt modules without their QT_*_LIB
# macros; every target links Qt6::Core, and every test GTest.
set(QORVAN_PCH_core_MODULES Sql)
set(QORVAN_PCH_widgets_MODULES Sql Gui Widgets)
set(QORVAN_PCH_core_tests_MODULES Sql)
set(QORVAN_PCH_core_tests_LIBS GTest::gtest)
set(QORVAN_PCH_tests_MODULES Sql Gui Widgets)
set(QORVAN_PCH_tests_LIBS GTest::gtest)

option(QORVAN_PRECOMPILED_HEADERS "Share precompiled headers between targets" ON)

function(qorvan_precompiled target kind)
  if(NOT QORVAN_PRECOMPILED_HEADERS)
    return()
  endif()
  set(pch qorvan_pch_${kind})
  if(NOT TARGET ${pch})
    add_library(${pch} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
    target_link_libraries(${pch} PRIVATE Qt6::Core ${QORVAN_PCH_${kind}_LIBS})
    foreach(module ${QORVAN_PCH_${kind}_MODULES})
      target_include_directories(${pch} SYSTEM PRIVATE
        $<TARGET_PROPERTY:Qt6::${module},INTERFACE_INCLUDE_DIRECTORIES>)
    endforeach()
    target_precompile_headers(${pch} PRIVATE ${QORVAN_PCH_${kind}})
    set_target_properties(${pch} PROPERTIES AUTOMOC OFF)
  endif()
  target_precompile_headers(${target} REUSE_FROM ${pch})
  # A class's source includes its moc output ("moc_X.cpp"), so it compiles with its file;
  # AUTOMOC's own file is then empty and needs no precompiled header (a second load of it).
  get_target_property(binary_dir ${target} BINARY_DIR)
  set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
    TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# The program's own libraries compile as a few large files each: the precompiled headers are
# then loaded once a batch instead of once a file.
option(QORVAN_UNITY_BUILD "Compile the libraries in batches of files" ON)

function(qorvan_batched target)
  if(QORVAN_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  endif()
endfunction()

# A test program (or the tests' support, or a benchmark) compiles as one file: its files share
# the same gtest and Qt template instantiations and the precompiled header is loaded once,
# which halves the program's compile time. Names in the files' anonymous namespaces must
# therefore differ.
function(qorvan_one_batch target)
  if(QORVAN_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
  endif()
endfunction()

# Running moc and compiling its output costs seconds a target; only targets with a Q_OBJECT
# class need it.
function(qorvan_automoc_where_needed target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  foreach(source ${sources})
    if(NOT IS_ABSOLUTE ${source})
      set(source ${source_dir}/${source})
    endif()
    if(EXISTS ${source})
      file(STRINGS ${source} qobject REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
      if(qobject)
        return()
      endif()
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endfunction()
