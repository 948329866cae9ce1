# How a test folder registers its programs. Each folder's CMakeLists.txt says once what its tests
# need:
#   dorvane_add_tests(LIBS <libraries...> [RESOURCES] [DESKTOP] [DESKTOP_TESTS <names...>]
#                     [FTP_TESTS <names...>] [SECOND_DRIVE_TESTS <names...>]
#                     [FULL_VOLUME_TESTS <names...>] [SPLIT_TESTS <name> <count> [<name> <count>...]]
#                     [SHARD_TESTS <name> <count> [<name> <count>...]])
# registers every <name>_test.cpp of the folder as <name>_test.exe, run by CTest under Wine in the
# private prefix, named <folder under tests>/<name>_test. RESOURCES links the resources of
# dorvane.dll and the test dialog templates. DESKTOP (every test of the folder) or DESKTOP_TESTS
# (the tests named) marks programs that show windows or message boxes: they share the one desktop
# and its mouse, so they take its lock and run one at a time (and get the resources). FTP_TESTS
# run against the FTP servers that a fixture starts on 127.0.0.1. SECOND_DRIVE_TESTS get a second
# drive of the prefix (its letter in DORVANE_SECOND_DRIVE). FULL_VOLUME_TESTS get a small memory
# volume to fill up (its letter in DORVANE_FULL_VOLUME); they take its lock, one at a time.
# SPLIT_TESTS runs each program named (a program whose tests stop operations everywhere, through
# testing/stop_everywhere.h or StopPoints, and take long) as <count> CTest entries in place of one,
# <folder>/<name>/<i>of<count>, so that `ctest -j` runs them side by side: each entry runs every
# test of the program, but StopEverywhere (and any loop over testkit::ThisPartOf) tries only every
# <count>th stop, from the <i>th (DORVANE_STOP_SHARD=<i>/<count>), so that together they try every
# stop once. Split a program
# whose entry takes more than a minute or so, with a count that brings each part well under that:
#   dorvane_add_tests(LIBS dorvane_storage dorvane_testing SPLIT_TESTS record_database_stop_test 3)
# SHARD_TESTS runs each program named (one of many independent tests that take long together, none
# of which starts a child of the program) as <count> CTest entries, <folder>/<name>/<i>of<count>,
# each running a share of its tests (GoogleTest's GTEST_SHARD_INDEX and GTEST_TOTAL_SHARDS).
#   dorvane_add_zone_runs(<name> ZONES <zones...> [DESKTOP] [ENVIRONMENT <entries...>])
# runs a registered test again under each time zone (Wine follows TZ).

function(dorvane_test_name_of name result)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
    set(${result} ${folder}/${name} PARENT_SCOPE)
endfunction()

function(dorvane_add_tests)
    cmake_parse_arguments(T "RESOURCES;DESKTOP" ""
        "LIBS;DESKTOP_TESTS;FTP_TESTS;SECOND_DRIVE_TESTS;FULL_VOLUME_TESTS;SPLIT_TESTS;SHARD_TESTS" ${ARGN})
    # How each split or sharded program's parts learn which part they are.
    set(split_names "")
    foreach(kind SPLIT SHARD)
        set(split_list ${T_${kind}_TESTS})
        while(split_list)
            list(POP_FRONT split_list split_name split_count)
            if(NOT split_count MATCHES "^[1-9][0-9]*$")
                message(FATAL_ERROR "dorvane_add_tests: ${kind}_TESTS ${split_name} needs a count")
            endif()
            list(APPEND split_names ${split_name})
            set(split_count_${split_name} ${split_count})
            set(split_kind_${split_name} ${kind})
        endwhile()
    endforeach()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
    foreach(source ${sources})
        get_filename_component(name ${source} NAME_WE)
        dorvane_test_name_of(${name} test_program)
        add_executable(${name} ${source})
        target_link_libraries(${name} PRIVATE ${T_LIBS} dorvane_test_main)
        get_filename_component(folder ${test_program} DIRECTORY)
        set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/${folder})
        # The program's CTest entries: one, or one per part of a split or sharded program.
        set(test "")
        if(name IN_LIST split_names)
            set(count ${split_count_${name}})
            math(EXPR last "${count} - 1")
            foreach(part RANGE ${last})
                set(entry ${test_program}/${part}of${count})
                add_test(NAME ${entry} COMMAND ${name})
                if(split_kind_${name} STREQUAL SPLIT)
                    set(part_of "DORVANE_STOP_SHARD=${part}/${count}")
                else()
                    set(part_of "GTEST_SHARD_INDEX=${part};GTEST_TOTAL_SHARDS=${count}")
                endif()
                set_tests_properties(${entry} PROPERTIES
                    ENVIRONMENT "WINEPREFIX=${DORVANE_WINEPREFIX};WINEDEBUG=-all;${part_of}")
                list(APPEND test ${entry})
            endforeach()
        else()
            add_test(NAME ${test_program} COMMAND ${name})
            set_tests_properties(${test_program} PROPERTIES
                ENVIRONMENT "WINEPREFIX=${DORVANE_WINEPREFIX};WINEDEBUG=-all")
            set(test ${test_program})
        endif()
        set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED wineprefix TIMEOUT 600)
        set(desktop ${T_DESKTOP})
        if(name IN_LIST T_DESKTOP_TESTS)
            set(desktop ON)
        endif()
        if(desktop OR T_RESOURCES)
            target_link_libraries(${name} PRIVATE dorvane_test_resources)
        endif()
        if(desktop)
            set_tests_properties(${test} PROPERTIES RESOURCE_LOCK desktop)
        endif()
        if(name IN_LIST T_FTP_TESTS)
            set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED ftp_servers)
            set_property(TEST ${test} APPEND PROPERTY FIXTURES_SETUP ftp_error_logs)
            set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT DORVANE_FTP_SERVERS=${DORVANE_FTP_STATE}/servers.env)
        endif()
        if(name IN_LIST T_SECOND_DRIVE_TESTS)
            set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED second_drive)
            set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT DORVANE_SECOND_DRIVE=R:)
        endif()
        if(name IN_LIST T_FULL_VOLUME_TESTS)
            set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED full_volume)
            set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT DORVANE_FULL_VOLUME=V:)
            set_property(TEST ${test} APPEND PROPERTY RESOURCE_LOCK full_volume)
        endif()
    endforeach()
    foreach(name ${T_DESKTOP_TESTS} ${T_FTP_TESTS} ${T_SECOND_DRIVE_TESTS} ${T_FULL_VOLUME_TESTS} ${split_names})
        if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
            message(FATAL_ERROR "dorvane_add_tests: no test ${name} in ${CMAKE_CURRENT_SOURCE_DIR}")
        endif()
    endforeach()
endfunction()

function(dorvane_add_zone_runs name)
    cmake_parse_arguments(T "DESKTOP" "" "ZONES;ENVIRONMENT" ${ARGN})
    dorvane_test_name_of(${name} test)
    foreach(zone ${T_ZONES})
        add_test(NAME ${test}@${zone} COMMAND ${name})
        set_tests_properties(${test}@${zone} PROPERTIES
            FIXTURES_REQUIRED wineprefix
            TIMEOUT 600
            ENVIRONMENT "WINEPREFIX=${DORVANE_WINEPREFIX};WINEDEBUG=-all;TZ=${zone};${T_ENVIRONMENT}")
        if(T_DESKTOP)
            set_tests_properties(${test}@${zone} PROPERTIES RESOURCE_LOCK desktop)
        endif()
    endforeach()
endfunction()
