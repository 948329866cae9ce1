# Included by tests/CMakeLists.txt after the storage tests are registered.
# The location XML test reads its golden document from storage/data and leaves the documents it
# writes in a folder of the build; xmllint (libxml2-utils), run natively, then parses each of
# them and the golden document. The folder is emptied first, so a stale document cannot pass.
set(DORVANE_XML_CHECK ${CMAKE_BINARY_DIR}/tests/xml-check)
set(DORVANE_STORAGE_TEST_DATA ${CMAKE_CURRENT_SOURCE_DIR}/storage/data)

add_test(NAME storage/location_xml_clear COMMAND ${CMAKE_COMMAND} -E rm -rf ${DORVANE_XML_CHECK})
set_tests_properties(storage/location_xml_clear PROPERTIES FIXTURES_SETUP location_xml_clear)

set_property(TEST storage/location_xml_writer_test APPEND PROPERTY FIXTURES_REQUIRED location_xml_clear)
set_property(TEST storage/location_xml_writer_test APPEND PROPERTY FIXTURES_SETUP location_xml)
set_property(TEST storage/location_xml_writer_test APPEND PROPERTY ENVIRONMENT
    DORVANE_STORAGE_TEST_DATA=${DORVANE_STORAGE_TEST_DATA} DORVANE_XML_CHECK=${DORVANE_XML_CHECK})

add_test(NAME storage/location_xml_well_formed
    COMMAND xmllint --noout ${DORVANE_XML_CHECK}/golden.xml ${DORVANE_XML_CHECK}/hostile.xml
            ${DORVANE_STORAGE_TEST_DATA}/location_golden.xml)
set_tests_properties(storage/location_xml_well_formed PROPERTIES
    FIXTURES_REQUIRED location_xml TIMEOUT 60)

# The document's update time is the local time: the XML test runs again in a zone ahead of UTC.
add_test(NAME storage/location_xml_writer_test@Asia/Tokyo COMMAND location_xml_writer_test)
set_tests_properties(storage/location_xml_writer_test@Asia/Tokyo PROPERTIES
    FIXTURES_REQUIRED wineprefix
    TIMEOUT 600
    ENVIRONMENT "WINEPREFIX=${DORVANE_WINEPREFIX};WINEDEBUG=-all;TZ=Asia/Tokyo;DORVANE_STORAGE_TEST_DATA=${DORVANE_STORAGE_TEST_DATA}")

# The change stamp compares the next-due time with the local clock: the saver test runs again in
# zones ahead of and behind UTC. Its message boxes share the desktop with the dialog tests.
set_property(TEST storage/location_saver_test APPEND PROPERTY RESOURCE_LOCK desktop)
foreach(zone Asia/Tokyo America/New_York)
    add_test(NAME storage/location_saver_test@${zone} COMMAND location_saver_test)
    set_tests_properties(storage/location_saver_test@${zone} PROPERTIES
        FIXTURES_REQUIRED wineprefix
        TIMEOUT 600
        RESOURCE_LOCK desktop
        ENVIRONMENT "WINEPREFIX=${DORVANE_WINEPREFIX};WINEDEBUG=-all;TZ=${zone}")
endforeach()

# The mirror transfer reads a data folder on another drive where it lies: its test uses the
# second drive that the local-copy test uses.
set_property(TEST storage/location_transfer_test APPEND PROPERTY FIXTURES_REQUIRED second_drive)
set_property(TEST storage/location_transfer_test APPEND PROPERTY ENVIRONMENT DORVANE_SECOND_DRIVE=R:)
