# Reads back, with lnkinfo, the three shortcuts that the desktop shortcut test left in LNK_DIR
# and checks the fields the host relies on: the target (the test program itself), the working
# folder (the test's current folder), the description and the arguments of each form.
cmake_minimum_required(VERSION 3.20)

find_program(LNKINFO lnkinfo REQUIRED)
file(READ ${LNK_DIR}/target.txt target)
file(READ ${LNK_DIR}/working.txt working)

# The value of a field of lnkinfo's report: the text after "<name>" and its colon.
function(field report name out)
    string(REGEX MATCH "\n[\t ]*${name}[\t ]*: ([^\n]*)" line "${report}")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

set(arguments
    "7 NRTH 001 -1 9 10 11/03/2024"
    "9 PUMPING 0002001 9 10 11/03/2024"
    "8 1001 9 10 11/03/2024")
set(failures "")
foreach(form 0 1 2)
    set(link ${LNK_DIR}/form${form}.lnk)
    if(NOT EXISTS ${link})
        string(APPEND failures "no link ${link}\n")
        continue()
    endif()
    execute_process(COMMAND ${LNKINFO} ${link} OUTPUT_VARIABLE report ERROR_VARIABLE errors RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        string(APPEND failures "lnkinfo failed on ${link}: ${errors}\n")
        continue()
    endif()
    list(GET arguments ${form} expected)
    field("${report}" "Local path" path)
    field("${report}" "Description" description)
    field("${report}" "Working directory" folder)
    field("${report}" "Command line arguments" line)
    foreach(check "path;${target}" "description;Zantor View Data Shortcut" "folder;${working}" "line;${expected}")
        list(GET check 0 name)
        list(GET check 1 want)
        string(TOLOWER "${${name}}" got_lower)
        string(TOLOWER "${want}" want_lower)
        if(NOT got_lower STREQUAL want_lower)
            string(APPEND failures "${link}: ${name} is \"${${name}}\", expected \"${want}\"\n")
        endif()
    endforeach()
endforeach()
if(failures)
    message(FATAL_ERROR "${failures}")
endif()
message(STATUS "3 shortcuts read back")
