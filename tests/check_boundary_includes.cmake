# boundary/ is the lowest layer: its headers may include one another and standard headers, and
# nothing else. Fails naming every other include it finds in the headers of DIR.
file(GLOB headers ${DIR}/*.h)
set(wrong "")
foreach(header IN LISTS headers)
    get_filename_component(name ${header} NAME)
    file(STRINGS ${header} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS lines)
        if(line MATCHES "<([^>/]+)>")
            continue()  # a standard header
        elseif(line MATCHES "\"(boundary/)?([^\"/]+)\"" AND EXISTS ${DIR}/${CMAKE_MATCH_2})
            continue()  # another header of boundary/
        endif()
        string(APPEND wrong "\n  ${name}: ${line}")
    endforeach()
endforeach()
list(LENGTH headers count)
if(count EQUAL 0)
    message(FATAL_ERROR "no headers in ${DIR}")
endif()
if(wrong)
    message(FATAL_ERROR "boundary/ includes from outside itself:${wrong}")
endif()
message(STATUS "boundary/: ${count} headers include only boundary/ and standard headers")
