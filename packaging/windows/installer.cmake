# Builds the Windows installer: stages the files it installs, then runs
# makensis on installer.nsi. Run with cmake -P and
#   MAKENSIS  makensis
#   SOURCE    the source tree
#   README    the README.txt with Windows line ends
#   PROGRAMS  the three programs (a list)
#   VERSION   the project's version
#   STAGE     a folder to stage into (emptied first)
#   OUTPUT    the installer to write
# Every staged file gets the time SOURCE_DATE_EPOCH gives, else the last
# commit's, so that two builds of one commit give the same installer.

if(NOT MAKENSIS)
    message(FATAL_ERROR "makensis was not found: install Debian's nsis package (make windows does)")
endif()

set(epoch "$ENV{SOURCE_DATE_EPOCH}")
if(epoch STREQUAL "")
    execute_process(COMMAND git -C "${SOURCE}" log -1 --format=%ct
        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status ERROR_QUIET)
    if(NOT status EQUAL 0 OR epoch STREQUAL "")
        # A source tree without its history: the time of its top file.
        file(TIMESTAMP "${SOURCE}/CMakeLists.txt" epoch "%s" UTC)
    endif()
endif()
if(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH must be seconds since 1970, not '${epoch}'")
endif()

file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${STAGE}/files")
file(COPY ${PROGRAMS} "${README}" DESTINATION "${STAGE}/files")
file(GLOB polygons "${SOURCE}/data/poly*.txt")
file(COPY ${polygons} DESTINATION "${STAGE}/files")
if(EXISTS "${SOURCE}/LICENSE")
    # As LICENSE.txt with Windows line ends, for a double-click to open it.
    file(READ "${SOURCE}/LICENSE" license)
    string(REPLACE "\r\n" "\n" license "${license}")
    string(REPLACE "\n" "\r\n" license "${license}")
    file(WRITE "${STAGE}/files/LICENSE.txt" "${license}")
    set(have_license -DHAVE_LICENSE)
endif()

# One line per file, in a fixed order, for the installer and the uninstaller.
file(GLOB staged RELATIVE "${STAGE}/files" "${STAGE}/files/*")
list(SORT staged)
set(install_lines "")
set(uninstall_lines "")
foreach(name IN LISTS staged)
    string(APPEND install_lines "File \"${STAGE}/files/${name}\"\n")
    string(APPEND uninstall_lines "Delete \"$INSTDIR\\${name}\"\n")
endforeach()
file(WRITE "${STAGE}/files.nsh" "${install_lines}")
file(WRITE "${STAGE}/unfiles.nsh" "${uninstall_lines}")

list(TRANSFORM staged PREPEND "${STAGE}/files/")
execute_process(COMMAND touch -d "@${epoch}" ${staged} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot set the staged files' times")
endif()

get_filename_component(here "${CMAKE_CURRENT_LIST_FILE}" DIRECTORY)
execute_process(COMMAND "${MAKENSIS}" -V2 -DVERSION=${VERSION} -DSTAGE=${STAGE} -DOUTFILE=${OUTPUT}
    -DICON=${here}/polyhit.ico ${have_license} "${here}/installer.nsi"
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "makensis failed")
endif()
