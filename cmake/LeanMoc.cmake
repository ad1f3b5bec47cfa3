# SPDX-License-Identifier: GPL-3.0-or-later
# moc follows every #include of a header to collect macro definitions, down through the C++
# library and the system's headers, where nothing concerns it: a window header takes it
# through some 430 files. Without the compiler's own include folders it skips those it cannot
# find, reads a third of the files in a third of the time, and writes the same code.
# qorvan_lean_moc() runs every AUTOMOC target's moc that way.
function(qorvan_lean_moc)
  get_target_property(moc Qt6::moc IMPORTED_LOCATION)
  if(NOT moc)
    return()
  endif()
  set(dropped)
  foreach(folder ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES})
    list(APPEND dropped "\"-I${folder}\"")
  endforeach()
  list(JOIN dropped "|" QORVAN_MOC_DROPPED)
  set(QORVAN_MOC ${moc})
  set(wrapper ${PROJECT_BINARY_DIR}/lean-moc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/lean-moc.sh.in ${wrapper} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                  GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  qorvan_lean_moc_in(${PROJECT_SOURCE_DIR} ${wrapper})
endfunction()

function(qorvan_lean_moc_in folder wrapper)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${wrapper})
    endif()
  endforeach()
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder ${subfolders})
    qorvan_lean_moc_in(${subfolder} ${wrapper})
  endforeach()
endfunction()
