/* The records that cross the boundary of dorvane.dll, in plain C (C89): the host context, the
   rights table, the data view's result and options records, the host's database object and
   the byte positions of its settings block, and the sizes of the records the library exchanges
   with the sibling libraries. All numbers are little-endian; pointers are 32 bits. The layout
   checks at the end fail to compile on any other layout. */
#ifndef DORVANE_RECORDS_H
#define DORVANE_RECORDS_H

#include <stddef.h>

#include "dorvane_string.h"

/* The five words that the host passes to every export but the version query (20 bytes). The
   library never reads them: it keeps a copy and hands it to every sibling-library call. */
typedef struct HostContext {
    unsigned int words[5];
} HostContext;

/* The user's rights: 12 groups of 1000 flag bytes, byte [group * 1000 + item] non-zero when the
   user may do item of group. A null table allows everything. */
enum DorvaneRights { DORVANE_RIGHTS_GROUPS = 12, DORVANE_RIGHTS_PER_GROUP = 1000, DORVANE_RIGHTS_SIZE = 12000 };

/* Records the library exchanges with the sibling libraries and the host's template buffers. */
enum DorvaneRecordSizes {
    DORVANE_ZONE_RECORD_SIZE = 49,           /* 8-byte code, 41-byte name */
    DORVANE_FUNCTION_GROUP_RECORD_SIZE = 49, /* 8-byte code, 41-byte name */
    DORVANE_LOCATION_RECORD_SIZE = 12476,    /* a location of database version 3.10 */
    DORVANE_LOGGER_SETUP_SIZE = 1876         /* a logger's setup */
};

/* The view modes of the pick dialogs (the mode argument of the exports). */
enum DorvaneViewMode {
    DORVANE_VIEW_LOOKUP_TABLES = 256,
    DORVANE_VIEW_FUNCTIONS = 512,
    DORVANE_VIEW_GROUPS_FUNCTIONS = 768,
    DORVANE_VIEW_ZONES = 1024,
    DORVANE_VIEW_ZONES_LOCATIONS = 1280,
    DORVANE_VIEW_LOCATIONS = 1536,
    DORVANE_VIEW_ZONES_LOCATIONS_DATA_SETS = 1792,
    DORVANE_VIEW_LOCATIONS_DATA_SETS = 2048,
    DORVANE_VIEW_FUNCTION_GROUPS = 2304
};

/* The texts a pick export writes: an array of four string objects of the host's (16 bytes).
   The location picks and the data-generation pick write all four (zone code, zone name,
   location number, location name; or a function's group code, group name, ID and name), the
   zone and lookup-table picks texts 0 and 1, the function picks texts 2 and 3. Texts an export
   does not write keep what the host had in them and are not looked at; nothing is written on
   Cancel. A text the export writes must be a string object ready for any text, as
   dorvane_string.h says (an empty text of the host's at least): with a null text pointer, or a
   header naming no allocator or an allocator without a function the write may call, the export
   returns 0 at once. */
enum DorvanePickResultTexts { DORVANE_RESULT_TEXTS = 4 };

/* The data view's result (12 bytes), written on OK: the picked data set's base path (assigned
   into the host's string object; empty for a location or function), its tree icon, and the
   flags. The path's string object must be ready for any text, as dorvane_string.h says (an
   empty text of the host's at least): with a null text pointer, or a header naming no allocator
   or an allocator without a function the write may call, the data view returns 0 at once. */
enum DorvaneDataPickResult {
    DORVANE_DATA_RESULT_SIZE = 12,
    DORVANE_DATA_RESULT_PATH = 0,
    DORVANE_DATA_RESULT_ICON = 4,
    DORVANE_DATA_RESULT_FLAGS = 8,
    DORVANE_DATA_LIVE_UPDATE = 1,     /* flags bit 0: live update chosen */
    DORVANE_DATA_LOAD_STORED_TEXT = 2 /* flags bit 1: load stored text chosen */
};

/* The data view's options record (88 bytes), passed in and copied back on OK. */
enum DorvaneViewOptions {
    DORVANE_VIEW_OPTIONS_SIZE = 88,
    DORVANE_VIEW_OPTIONS_PERIOD_TYPE = 0,    /* int32: 0-7 or 9 (between two dates) */
    DORVANE_VIEW_OPTIONS_DAYS = 4,           /* int32 */
    DORVANE_VIEW_OPTIONS_DATE = 8,           /* int32: a day's midnight, local-clock seconds */
    DORVANE_VIEW_OPTIONS_CHANNEL = 12,       /* int32: channel number - 1; -1 for all */
    DORVANE_VIEW_OPTIONS_AVERAGE = 16,       /* byte: average the data */
    DORVANE_VIEW_OPTIONS_WINDOW = 17,        /* byte: daily time window on */
    DORVANE_VIEW_OPTIONS_RATE_SECONDS = 20,  /* int32, 0-59 */
    DORVANE_VIEW_OPTIONS_RATE_MINUTES = 24,  /* int32, 0-59 */
    DORVANE_VIEW_OPTIONS_RATE_HOURS = 28,    /* int32 */
    DORVANE_VIEW_OPTIONS_WINDOW_START = 32,  /* int32: seconds since midnight */
    DORVANE_VIEW_OPTIONS_WINDOW_END = 36,    /* int32: seconds since midnight */
    DORVANE_VIEW_OPTIONS_DAY_BOUNDARY = 40,  /* int32: half hour 0-47 */
    DORVANE_VIEW_OPTIONS_GENERATE_FROM = 44, /* uint16: bits 1, 2, 4, 8 */
    DORVANE_VIEW_OPTIONS_FIRST_ID = 46,      /* text: zone or function group code */
    DORVANE_VIEW_OPTIONS_FIRST_ID_WIDTH = 20,
    DORVANE_VIEW_OPTIONS_SECOND_ID = 66, /* text: location number or function ID */
    DORVANE_VIEW_OPTIONS_SECOND_ID_WIDTH = 22
};

/* The host's database object (64 bytes; the library uses only these positions) and the second
   host block's one byte the library reads.

   settings:         never null (an export refuses an object without one with 0); a block of
                     DORVANE_SETTINGS_SIZE bytes, below.
   aux block:        null, or a block of at least DORVANE_AUX_BLOCK_SIZE bytes, of which the
                     library reads byte DORVANE_AUX_LOAD_STORED_TEXT only (non-zero: the data
                     view's load-stored-text choice starts on; null: it starts off).
   key lengths and versions: written by DorvaneDLLInitialiseDatabase, which runs before the
                     other exports (dorvane.h); the library writes no other byte of the object.
   config folder:    the folder of the location template "defloctn.cfg": a text of at most
                     DORVANE_DATABASE_CONFIG_FOLDER_WIDTH characters, or null (or empty): the
                     current folder. A longer text names no folder: the library reads no further
                     than one character past the width, and then neither reads nor writes the
                     template (saving a location as the template says so).
   template buffers: null (nothing written), or buffers of DORVANE_LOCATION_RECORD_SIZE and
                     DORVANE_LOGGER_SETUP_SIZE bytes that receive a copy of the template when the
                     user saves a location as the template in a pick dialog. */
enum DorvaneHostDatabase {
    DORVANE_DATABASE_SIZE = 64,
    DORVANE_DATABASE_SETTINGS = 16,               /* pointer to the settings block, never null */
    DORVANE_DATABASE_AUX_BLOCK = 20,              /* pointer to the second host block, or null */
    DORVANE_DATABASE_ZONE_CODE_LENGTH = 40,       /* int16, written by the database check */
    DORVANE_DATABASE_LOCATION_NUMBER_LENGTH = 42, /* int16, written by the database check */
    DORVANE_DATABASE_STORED_VERSION = 44,         /* int32, version x 100 (-100: none); written */
    DORVANE_DATABASE_CURRENT_VERSION = 48,        /* int32, 310; written by the database check */
    DORVANE_DATABASE_CONFIG_FOLDER = 52,          /* pointer to the template's folder text, or null */
    DORVANE_DATABASE_CONFIG_FOLDER_WIDTH = 260,   /* characters of the folder text read at most */
    DORVANE_DATABASE_TEMPLATE_LOCATION = 56,      /* pointer to a location record buffer, or null */
    DORVANE_DATABASE_TEMPLATE_SETUP = 60,         /* pointer to a logger setup buffer, or null */
    DORVANE_AUX_LOAD_STORED_TEXT = 479,           /* second block: presets the load-stored-text choice */
    DORVANE_AUX_BLOCK_SIZE = 480                  /* second block: the bytes the library may read */
};

/* The host's settings block: byte positions from its start, and the widths of the texts
   (zero-terminated). The block must have DORVANE_SETTINGS_SIZE bytes; the library reads the
   fields below and writes only the FTP offline switch and the two dialog-skip switches. */
enum DorvaneHostSettings {
    DORVANE_SETTINGS_SIZE = 50176,
    DORVANE_SETTINGS_DATE_STYLE = 0, /* int8, 0-5 */
    DORVANE_SETTINGS_DATA_FOLDER = 1,
    DORVANE_SETTINGS_DATA_FOLDER_WIDTH = 143,
    DORVANE_SETTINGS_LOCATION_FACTOR_CHOICE = 144, /* int8 */
    DORVANE_SETTINGS_FARSI_DATES = 149,            /* 1: Farsi dates */
    DORVANE_SETTINGS_DEFAULT_CHANNEL = 151,
    DORVANE_SETTINGS_POINT_FILE_FOLDER = 6734,
    DORVANE_SETTINGS_POINT_FILE_FOLDER_WIDTH = 260,
    DORVANE_SETTINGS_DEFAULT_LOGGER_TYPE = 14854,
    DORVANE_SETTINGS_NEW_LOCATION_TEXT = 15097,
    DORVANE_SETTINGS_NEW_LOCATION_TEXT_WIDTH = 1221,
    DORVANE_SETTINGS_FUNCTION_GROUPS_IN_USE = 16318,
    DORVANE_SETTINGS_FUNCTIONS_FOLDER = 16319, /* empty: "FUNCTION" under the data folder */
    DORVANE_SETTINGS_FUNCTIONS_FOLDER_WIDTH = 260,
    DORVANE_SETTINGS_PHONE_DIGITS_COMPARED = 24320,
    DORVANE_SETTINGS_OFFICE_FILTER = 24376,  /* 1: office filter on */
    DORVANE_SETTINGS_CHOSEN_OFFICES = 24378, /* one flag byte per office */
    DORVANE_SETTINGS_OFFICE_COUNT = 100,
    DORVANE_SETTINGS_FUNCTION_ID_FILL = 24478,   /* 1: function IDs padded with '0', else '_' */
    DORVANE_SETTINGS_GENERATE_FROM_BITS = 24480, /* uint16 */
    DORVANE_SETTINGS_DAY_BOUNDARY = 25183,       /* int8 */
    DORVANE_SETTINGS_FIRST_PREFIX_LETTER = 25207,
    DORVANE_SETTINGS_SECOND_PREFIX_LETTER = 25208,
    DORVANE_SETTINGS_ZONES_NOT_IN_USE = 30064, /* 0: zones in use */
    DORVANE_SETTINGS_POINT_FILES_ON = 31093,
    DORVANE_SETTINGS_MIRROR_DATABASE = 32131, /* 1: mirror database on */
    DORVANE_SETTINGS_MIRROR_FOLDER = 32132,
    DORVANE_SETTINGS_MIRROR_FOLDER_WIDTH = 260,
    DORVANE_SETTINGS_REMOTE_SITE = 33582, /* 1: the database is on a remote site */
    DORVANE_SETTINGS_FTP_HOST = 33583,
    DORVANE_SETTINGS_FTP_HOST_WIDTH = 201,
    DORVANE_SETTINGS_FTP_ROOT = 33784,
    DORVANE_SETTINGS_FTP_ROOT_WIDTH = 21,
    DORVANE_SETTINGS_FTP_USER = 33805,
    DORVANE_SETTINGS_FTP_USER_WIDTH = 51,
    DORVANE_SETTINGS_FTP_PASSWORD = 33856,
    DORVANE_SETTINGS_FTP_PASSWORD_WIDTH = 180,
    DORVANE_SETTINGS_FTP_OFFLINE = 34036, /* non-zero: no fetch; the library may set 1 */
    DORVANE_SETTINGS_PASSIVE_FTP = 34037,
    DORVANE_SETTINGS_EDITING_ALLOWED = 34038,
    DORVANE_SETTINGS_ADVANCED_DOWNLOAD = 34039,
    DORVANE_SETTINGS_COUNT_SAMPLES_FROM_DATA = 34041,
    DORVANE_SETTINGS_SITE_SUBFOLDER = 34042,
    DORVANE_SETTINGS_SITE_SUBFOLDER_WIDTH = 32,
    DORVANE_SETTINGS_FTP_PORT = 34074, /* int32 */
    DORVANE_SETTINGS_MAPS_FOLDER = 47694,
    DORVANE_SETTINGS_MAPS_FOLDER_WIDTH = 260,
    DORVANE_SETTINGS_DEFAULT_MAP = 47954,
    DORVANE_SETTINGS_DEFAULT_MAP_WIDTH = 100,
    DORVANE_SETTINGS_INITIAL_VIEW = 48054,           /* uint16 */
    DORVANE_SETTINGS_SKIP_LOAD_CONFIRMATION = 48058, /* uint16; the library writes 0 or 1 */
    DORVANE_SETTINGS_SKIP_DATA_PERIOD = 48060,       /* uint16; the library writes 0 or 1 */
    DORVANE_SETTINGS_DEFAULT_PERIOD_TYPE = 48062,    /* int16 */
    DORVANE_SETTINGS_DEFAULT_PERIOD_DAYS = 48064,    /* int32 */
    DORVANE_SETTINGS_DEFAULT_PERIOD_DATE = 48068,    /* int32 */
    DORVANE_SETTINGS_FALLBACK_VIEW = 48072,          /* uint16 */
    DORVANE_SETTINGS_PROXY = 49753                   /* the proxy record, below */
};

/* The proxy record inside the settings block (117 bytes); positions within the record. */
enum DorvaneProxySettings {
    DORVANE_PROXY_SIZE = 117,
    DORVANE_PROXY_TYPE = 0,    /* 2: the values below are handed to the FTP client */
    DORVANE_PROXY_PORT = 1,    /* int32 */
    DORVANE_PROXY_ADDRESS = 5, /* four octets, the first at 8 */
    DORVANE_PROXY_LOGIN = 9,   /* non-zero: user and password apply */
    DORVANE_PROXY_USER = 10,
    DORVANE_PROXY_PASSWORD = 61,
    DORVANE_PROXY_TEXT_WIDTH = 51
};

/* The records as C structures, with exactly the layouts above. In C++ the library uses the
   class library's own types in their place (the same layouts), so there these are in the
   namespace dorvane_c. */
#ifdef __cplusplus
namespace dorvane_c {
#endif

typedef struct DataPickResult {
    CString path;
    int icon;
    int flags;
} DataPickResult;

typedef struct ViewOptions {
    int periodType;
    int days;
    int date;
    int channel;
    unsigned char average;
    unsigned char window;
    unsigned char unused[2];
    int rateSeconds;
    int rateMinutes;
    int rateHours;
    int windowStart;
    int windowEnd;
    int dayBoundary;
    unsigned short generateFrom;
    char firstId[20];
    char secondId[22];
} ViewOptions;

/* The host's database object: the host's own bytes around the positions the library uses. */
typedef struct HostDatabase {
    unsigned char hostOwn1[16];
    unsigned char* settings;
    unsigned char* auxBlock;
    unsigned char hostOwn2[16];
    short zoneCodeLength;
    short locationNumberLength;
    int storedVersion;
    int currentVersion;
    const char* configFolder;
    unsigned char* templateLocation;
    unsigned char* templateSetup;
} HostDatabase;

/* Layout checks: an array of negative size when a record does not have its layout. */
#define DORVANE_LAYOUT(name, condition) typedef char DorvaneLayout_##name[(condition) ? 1 : -1]
DORVANE_LAYOUT(string_object, sizeof(CString) == 4 && offsetof(CString, text) == 0);
DORVANE_LAYOUT(string_header, sizeof(DorvaneStringHeader) == 16 && offsetof(DorvaneStringHeader, length) == 0 &&
                                  offsetof(DorvaneStringHeader, capacity) == 4 &&
                                  offsetof(DorvaneStringHeader, refs) == 8 &&
                                  offsetof(DorvaneStringHeader, allocator) == 12);
DORVANE_LAYOUT(host_context, sizeof(HostContext) == 20);
DORVANE_LAYOUT(result_texts, sizeof(CString[DORVANE_RESULT_TEXTS]) == 16);
DORVANE_LAYOUT(data_result, sizeof(DataPickResult) == DORVANE_DATA_RESULT_SIZE &&
                                offsetof(DataPickResult, path) == DORVANE_DATA_RESULT_PATH &&
                                offsetof(DataPickResult, icon) == DORVANE_DATA_RESULT_ICON &&
                                offsetof(DataPickResult, flags) == DORVANE_DATA_RESULT_FLAGS);
DORVANE_LAYOUT(view_options_size, sizeof(ViewOptions) == DORVANE_VIEW_OPTIONS_SIZE);
DORVANE_LAYOUT(view_options_period, offsetof(ViewOptions, periodType) == DORVANE_VIEW_OPTIONS_PERIOD_TYPE &&
                                        offsetof(ViewOptions, days) == DORVANE_VIEW_OPTIONS_DAYS &&
                                        offsetof(ViewOptions, date) == DORVANE_VIEW_OPTIONS_DATE &&
                                        offsetof(ViewOptions, channel) == DORVANE_VIEW_OPTIONS_CHANNEL);
DORVANE_LAYOUT(view_options_rate, offsetof(ViewOptions, average) == DORVANE_VIEW_OPTIONS_AVERAGE &&
                                      offsetof(ViewOptions, window) == DORVANE_VIEW_OPTIONS_WINDOW &&
                                      offsetof(ViewOptions, rateSeconds) == DORVANE_VIEW_OPTIONS_RATE_SECONDS &&
                                      offsetof(ViewOptions, rateMinutes) == DORVANE_VIEW_OPTIONS_RATE_MINUTES &&
                                      offsetof(ViewOptions, rateHours) == DORVANE_VIEW_OPTIONS_RATE_HOURS);
DORVANE_LAYOUT(view_options_window, offsetof(ViewOptions, windowStart) == DORVANE_VIEW_OPTIONS_WINDOW_START &&
                                        offsetof(ViewOptions, windowEnd) == DORVANE_VIEW_OPTIONS_WINDOW_END &&
                                        offsetof(ViewOptions, dayBoundary) == DORVANE_VIEW_OPTIONS_DAY_BOUNDARY &&
                                        offsetof(ViewOptions, generateFrom) == DORVANE_VIEW_OPTIONS_GENERATE_FROM);
DORVANE_LAYOUT(view_options_ids, offsetof(ViewOptions, firstId) == DORVANE_VIEW_OPTIONS_FIRST_ID &&
                                     sizeof(((ViewOptions*)0)->firstId) == DORVANE_VIEW_OPTIONS_FIRST_ID_WIDTH &&
                                     offsetof(ViewOptions, secondId) == DORVANE_VIEW_OPTIONS_SECOND_ID &&
                                     sizeof(((ViewOptions*)0)->secondId) == DORVANE_VIEW_OPTIONS_SECOND_ID_WIDTH);
DORVANE_LAYOUT(database_size, sizeof(HostDatabase) == DORVANE_DATABASE_SIZE);
DORVANE_LAYOUT(database_blocks, offsetof(HostDatabase, settings) == DORVANE_DATABASE_SETTINGS &&
                                    offsetof(HostDatabase, auxBlock) == DORVANE_DATABASE_AUX_BLOCK);
DORVANE_LAYOUT(database_check,
               offsetof(HostDatabase, zoneCodeLength) == DORVANE_DATABASE_ZONE_CODE_LENGTH &&
                   offsetof(HostDatabase, locationNumberLength) == DORVANE_DATABASE_LOCATION_NUMBER_LENGTH &&
                   offsetof(HostDatabase, storedVersion) == DORVANE_DATABASE_STORED_VERSION &&
                   offsetof(HostDatabase, currentVersion) == DORVANE_DATABASE_CURRENT_VERSION);
DORVANE_LAYOUT(database_template, offsetof(HostDatabase, configFolder) == DORVANE_DATABASE_CONFIG_FOLDER &&
                                      offsetof(HostDatabase, templateLocation) == DORVANE_DATABASE_TEMPLATE_LOCATION &&
                                      offsetof(HostDatabase, templateSetup) == DORVANE_DATABASE_TEMPLATE_SETUP);
DORVANE_LAYOUT(aux_block, (int)DORVANE_AUX_LOAD_STORED_TEXT < (int)DORVANE_AUX_BLOCK_SIZE);
DORVANE_LAYOUT(settings_proxy, (int)DORVANE_SETTINGS_PROXY + (int)DORVANE_PROXY_SIZE <= (int)DORVANE_SETTINGS_SIZE);
#undef DORVANE_LAYOUT

#ifdef __cplusplus
} /* namespace dorvane_c */
#endif

#endif /* DORVANE_RECORDS_H */
