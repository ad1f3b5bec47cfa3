# SPDX-License-Identifier: GPL-3.0-or-later
# Read by cpack (CPACK_PROJECT_CONFIG_FILE) before it packs. cpack gives every file, the control
# members and the archive itself the time SOURCE_DATE_EPOCH when that is set: the commit date
# CMake found stands in when the caller sets none, so any cpack of one commit packs the same.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_QORVAN_SOURCE_DATE_EPOCH})
endif()
