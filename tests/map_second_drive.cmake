# Maps a drive letter of the test Wine prefix to a folder of the build, for tests that need a
# database on another drive than the current folder. Wine keeps its drives as symbolic links
# in <prefix>/dosdevices; this script (re)makes one.
#   cmake -DPREFIX=<wine prefix> -DLETTER=r: -DTARGET=<folder> -P map_second_drive.cmake
foreach(var PREFIX LETTER TARGET)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "map_second_drive.cmake needs -D${var}=...")
    endif()
endforeach()
file(MAKE_DIRECTORY ${TARGET})
file(MAKE_DIRECTORY ${PREFIX}/dosdevices)
file(REMOVE ${PREFIX}/dosdevices/${LETTER})
file(CREATE_LINK ${TARGET} ${PREFIX}/dosdevices/${LETTER} SYMBOLIC)
