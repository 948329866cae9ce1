/* A host written in C (C89), as a host built only from the public header would be: it makes a
   sample site with dorvane-host.exe, builds the database object and the settings block from
   the header's positions, loads dorvane.dll with LoadLibrary and calls the picks, each driven
   to its end by the scripted user. Its result strings come from an allocator of its own that
   counts every block. For each call it checks the results as plain char* texts, that the bytes
   right after the 12-byte result record, the 16 bytes of texts, the 88-byte options record and
   the mode are untouched, that texts the export does not write keep the host's own blocks, and
   at the end that every block the library took for the host came from the host's allocator and
   went back to it once, none left. Before those calls it makes the mistakes the header says the
   library refuses (a database object of zeros, one without settings, zero-filled string objects
   and result record, string headers that name no allocator or one without a function the write
   may call): each call returns 0, shows no window and leaves the host's bytes as they were, and
   the process goes on to the calls above. Among those, a pick writes into empty texts of an
   allocator without release, and leaves alone the texts it does not write. */
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "boundary/dorvane.h"

/* The scripted user (c_host_script.cpp, C++ of the tests). */
int ScriptBegin(const char *script, char *problems, int size);
int ScriptWindowsShown(void);
int ScriptEnd(char *problems, int size);

static int g_failures = 0;

#define CHECK(condition) Check((condition) != 0, #condition, __LINE__)
static void Check(int ok, const char *what, int line) {
    if (ok) return;
    ++g_failures;
    printf("FAILED (line %d): %s\n", line, what);
}

static void CheckText(const char *what, const char *got, const char *expected) {
    if (strcmp(got, expected) == 0) return;
    ++g_failures;
    printf("FAILED: %s is \"%s\", expected \"%s\"\n", what, got, expected);
}

/* ---- the host's allocator: every block it gave out, and what went wrong ---- */

#define MAX_BLOCKS 64

typedef struct HostAllocator {
    DorvaneAllocator base; /* first: the allocator's address is the host allocator's */
    void *live[MAX_BLOCKS];
    int liveCount;
    int given;    /* new blocks */
    int grown;    /* blocks made larger */
    int releases; /* blocks freed */
    int faults;
} HostAllocator;

static int FindLive(HostAllocator *self, void *block) {
    int i;
    for (i = 0; i < self->liveCount; ++i) {
        if (self->live[i] == block) return i;
    }
    return -1;
}

static void *DORVANE_CALL HostGrow(DorvaneAllocator *base, void *block, unsigned int bytes) {
    HostAllocator *self = (HostAllocator *)base;
    int at = -1;
    void *grown;
    if (block) {
        at = FindLive(self, block);
        if (at < 0) {
            ++self->faults;
            printf("FAILED: the library grew a block the host never gave\n");
            return NULL;
        }
    } else if (self->liveCount == MAX_BLOCKS) {
        return NULL;
    }
    grown = realloc(block, bytes);
    if (!grown) return NULL;
    if (at >= 0) {
        self->live[at] = grown;
        ++self->grown;
    } else {
        self->live[self->liveCount++] = grown;
        ++self->given;
    }
    return grown;
}

static void DORVANE_CALL HostRelease(DorvaneAllocator *base, void *block) {
    HostAllocator *self = (HostAllocator *)base;
    int at = FindLive(self, block);
    if (at < 0) {
        ++self->faults;
        printf("FAILED: a block was freed that is not alive (twice, or never the host's)\n");
        return;
    }
    self->live[at] = self->live[--self->liveCount];
    ++self->releases;
    free(block);
}

static HostAllocator g_allocator = {{HostGrow, HostRelease}, {0}, 0, 0, 0, 0, 0};
/* Allocators a host may get wrong: one without grow, one without release. The library writes
   into an empty text of the second (which it never frees), never into a block a string of it
   holds alone (which a longer text would free). */
static HostAllocator g_noGrow = {{NULL, HostRelease}, {0}, 0, 0, 0, 0, 0};
static HostAllocator g_noRelease = {{HostGrow, NULL}, {0}, 0, 0, 0, 0, 0};
/* Blocks the host made itself (the others the library took for it). */
static int g_hostMade = 0;

/* The host's own empty texts: never freed; what is written into a string of one comes from the
   allocator it names (the host's, or the one without release). */
static struct {
    DorvaneStringHeader header;
    char zero[4];
} g_empty = {{0, 0, -1, &g_allocator.base}, {0, 0, 0, 0}},
  g_emptyNoRelease = {{0, 0, -1, &g_noRelease.base}, {0, 0, 0, 0}};

/* ---- the host's string objects, made and freed as the header says ---- */

static void StringEmpty(CString *s) { s->text = DORVANE_HEADER_TEXT(&g_empty.header); }

static void StringMake(CString *s, const char *text) {
    int n = (int)strlen(text);
    DorvaneStringHeader *header;
    header = (DorvaneStringHeader *)g_allocator.base.grow(&g_allocator.base, NULL,
                                                          (unsigned int)(sizeof(DorvaneStringHeader) + n + 1));
    if (!header) {
        StringEmpty(s);
        return;
    }
    ++g_hostMade;
    header->length = n;
    header->capacity = n;
    header->refs = 1;
    header->allocator = &g_allocator.base;
    memcpy(DORVANE_HEADER_TEXT(header), text, (size_t)n + 1);
    s->text = DORVANE_HEADER_TEXT(header);
}

static void StringFree(CString *s) {
    DorvaneStringHeader *header = DORVANE_STRING_HEADER(s->text);
    if (header->refs >= 0 && --header->refs == 0) header->allocator->release(header->allocator, header);
    StringEmpty(s);
}

/* A string the library wrote for the host: its block is one the host's allocator gave. */
static int IsHostBlock(const CString *s) {
    DorvaneStringHeader *header = DORVANE_STRING_HEADER(s->text);
    if (header->refs < 0) return header->allocator == &g_allocator.base;
    return header->allocator == &g_allocator.base && FindLive(&g_allocator, header) >= 0 && header->refs == 1 &&
           header->length == (int)strlen(s->text);
}

/* ---- the host's records, each followed by guard bytes ---- */

#define GUARD 0xA5
#define GUARD_BYTES 32

static struct {
    CString texts[DORVANE_RESULT_TEXTS];
    unsigned char guard[GUARD_BYTES];
} g_texts;
static struct {
    DataPickResult result;
    unsigned char guard[GUARD_BYTES];
} g_data;
static struct {
    ViewOptions options;
    unsigned char guard[GUARD_BYTES];
} g_options;
static struct {
    int mode;
    unsigned char guard[GUARD_BYTES];
} g_mode;

static void SetGuards(void) {
    memset(g_texts.guard, GUARD, GUARD_BYTES);
    memset(g_data.guard, GUARD, GUARD_BYTES);
    memset(g_options.guard, GUARD, GUARD_BYTES);
    memset(g_mode.guard, GUARD, GUARD_BYTES);
}

static int GuardKept(const unsigned char *guard) {
    int i;
    for (i = 0; i < GUARD_BYTES; ++i) {
        if (guard[i] != GUARD) return 0;
    }
    return 1;
}

static void CheckGuards(const char *call) {
    if (GuardKept(g_texts.guard) && GuardKept(g_data.guard) && GuardKept(g_options.guard) &&
        GuardKept(g_mode.guard)) {
        return;
    }
    ++g_failures;
    printf("FAILED: %s wrote past a record: texts %d, result %d, options %d, mode %d\n", call,
           !GuardKept(g_texts.guard), !GuardKept(g_data.guard), !GuardKept(g_options.guard),
           !GuardKept(g_mode.guard));
}

/* ---- the site, the database object and the settings block ---- */

static char g_site[MAX_PATH + 64];
static unsigned char *g_settings;
static unsigned char g_auxBlock[512];
static HostDatabase g_database;
static HostContext g_context = {{1, 0, 0, 0, 0}};
static unsigned char g_rights[DORVANE_RIGHTS_SIZE];

static void PutText(int position, int width, const char *text) {
    size_t n = strlen(text);
    if (n >= (size_t)width) n = (size_t)width - 1;
    memset(g_settings + position, 0, (size_t)width);
    memcpy(g_settings + position, text, n);
}

static void PutUint16(int position, unsigned short value) {
    g_settings[position] = (unsigned char)(value & 0xFF);
    g_settings[position + 1] = (unsigned char)(value >> 8);
}

static void PutInt32(int position, long value) {
    unsigned long v = (unsigned long)value;
    g_settings[position] = (unsigned char)(v & 0xFF);
    g_settings[position + 1] = (unsigned char)((v >> 8) & 0xFF);
    g_settings[position + 2] = (unsigned char)((v >> 16) & 0xFF);
    g_settings[position + 3] = (unsigned char)((v >> 24) & 0xFF);
}

static int BuildHostObjects(void) {
    char folder[MAX_PATH + 96];
    g_settings = (unsigned char *)calloc(DORVANE_SETTINGS_SIZE, 1);
    if (!g_settings) return 0;
    PutText(DORVANE_SETTINGS_DATA_FOLDER, DORVANE_SETTINGS_DATA_FOLDER_WIDTH, g_site);
    sprintf(folder, "%s\\FUNCTION", g_site);
    PutText(DORVANE_SETTINGS_FUNCTIONS_FOLDER, DORVANE_SETTINGS_FUNCTIONS_FOLDER_WIDTH, folder);
    sprintf(folder, "%s\\maps", g_site);
    PutText(DORVANE_SETTINGS_MAPS_FOLDER, DORVANE_SETTINGS_MAPS_FOLDER_WIDTH, folder);
    PutText(DORVANE_SETTINGS_DEFAULT_MAP, DORVANE_SETTINGS_DEFAULT_MAP_WIDTH, "district");
    g_settings[DORVANE_SETTINGS_ZONES_NOT_IN_USE] = 0;
    g_settings[DORVANE_SETTINGS_FUNCTION_GROUPS_IN_USE] = 1;
    g_settings[DORVANE_SETTINGS_EDITING_ALLOWED] = 1;
    g_settings[DORVANE_SETTINGS_COUNT_SAMPLES_FROM_DATA] = 1;
    g_settings[DORVANE_SETTINGS_PASSIVE_FTP] = 1;
    PutUint16(DORVANE_SETTINGS_INITIAL_VIEW, 2); /* the tree */
    PutUint16(DORVANE_SETTINGS_FALLBACK_VIEW, 2);
    PutUint16(DORVANE_SETTINGS_GENERATE_FROM_BITS, 1);
    PutInt32(DORVANE_SETTINGS_DEFAULT_PERIOD_DAYS, 7);
    PutInt32(DORVANE_SETTINGS_FTP_PORT, 21);

    g_auxBlock[DORVANE_AUX_LOAD_STORED_TEXT] = 1;
    memset(&g_database, 0x5C, sizeof g_database); /* the host's own bytes */
    g_database.settings = g_settings;
    g_database.auxBlock = g_auxBlock;
    g_database.zoneCodeLength = 0;
    g_database.locationNumberLength = 0;
    g_database.storedVersion = 0;
    g_database.currentVersion = 0;
    g_database.configFolder = NULL;
    g_database.templateLocation = NULL;
    g_database.templateSetup = NULL;
    memset(g_rights, 1, sizeof g_rights);
    return 1;
}

/* A path of the build machine as Wine shows it to the program: "/a/b" becomes "Z:\a\b". */
static void WinePath(const char *path, char *out) {
    size_t i;
    sprintf(out, "Z:%s", path);
    for (i = 0; out[i]; ++i) {
        if (out[i] == '/') out[i] = '\\';
    }
}

static int MakeSampleSite(const char *folder) {
    char command[3 * MAX_PATH];
    char program[MAX_PATH];
    STARTUPINFOA startup;
    PROCESS_INFORMATION process;
    DWORD exitCode = 1;
    WinePath(DORVANE_HOST_EXE, program);
    sprintf(command, "\"%s\" sample \"%s\"", program, folder);
    memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    if (!CreateProcessA(NULL, command, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process)) return 0;
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exitCode == 0;
}

static void RemoveTree(const char *folder) {
    char pattern[2 * MAX_PATH + 8];
    char path[2 * MAX_PATH + 8];
    WIN32_FIND_DATAA found;
    HANDLE find;
    sprintf(pattern, "%s\\*", folder);
    find = FindFirstFileA(pattern, &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (strcmp(found.cFileName, ".") == 0 || strcmp(found.cFileName, "..") == 0) continue;
            sprintf(path, "%s\\%s", folder, found.cFileName);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(path);
            } else {
                DeleteFileA(path);
            }
        } while (FindNextFileA(find, &found));
        FindClose(find);
    }
    RemoveDirectoryA(folder);
}

/* ---- one call ---- */

static HMODULE g_library;

/* An export's address, as a function of no particular type until it is cast to its own. */
typedef void (*AnyFunction)(void);
static AnyFunction Export(const char *name) {
    FARPROC found = GetProcAddress(g_library, name);
    if (!found) {
        ++g_failures;
        printf("FAILED: dorvane.dll has no export %s\n", name);
    }
    return (AnyFunction)found;
}

/* The script's lines, with SITE standing for the site folder. */
static void Script(char *out, const char *const *lines) {
    out[0] = '\0';
    for (; *lines; ++lines) {
        const char *at = strstr(*lines, "SITE");
        if (at) {
            strncat(out, *lines, (size_t)(at - *lines));
            strcat(out, g_site);
            strcat(out, at + 4);
        } else {
            strcat(out, *lines);
        }
        strcat(out, "\r\n");
    }
}

static int BeginScript(const char *call, const char *const *lines) {
    char script[4096];
    char problem[512];
    Script(script, lines);
    if (ScriptBegin(script, problem, sizeof problem)) return 1;
    ++g_failures;
    printf("FAILED: %s: the script cannot be read: %s\n", call, problem);
    return 0;
}

static void EndScript(const char *call) {
    char problem[512];
    int problems = ScriptEnd(problem, sizeof problem);
    if (problems == 0) return;
    g_failures += problems;
    printf("FAILED: %s: %d steps went wrong, first: %s\n", call, problems, problem);
}

/* The host's texts before a call: a block of the host's for each. */
static void FillHostTexts(void) {
    int i;
    char text[32];
    for (i = 0; i < DORVANE_RESULT_TEXTS; ++i) {
        sprintf(text, "host text %d", i);
        StringMake(&g_texts.texts[i], text);
    }
}

static void FreeHostTexts(void) {
    int i;
    for (i = 0; i < DORVANE_RESULT_TEXTS; ++i) StringFree(&g_texts.texts[i]);
}

/* A caption pick: `expected` holds the texts it writes; a null entry is a text the export does
   not write, which must keep the host's own block and characters. */
static void CaptionPick(const char *name, const char *const *script, int modeIn, int modeOut,
                        const char *const *expected) {
    DorvanePickFn pick = (DorvanePickFn)Export(name);
    char *before[DORVANE_RESULT_TEXTS];
    char what[128];
    int result;
    int i;
    if (!pick) return;
    FillHostTexts();
    for (i = 0; i < DORVANE_RESULT_TEXTS; ++i) before[i] = g_texts.texts[i].text;
    SetGuards();
    g_mode.mode = modeIn;
    if (!BeginScript(name, script)) return;
    result = pick(NULL, &g_context, g_rights, "Host pick", &g_database, NULL, NULL, NULL, &g_mode.mode,
                  g_texts.texts);
    EndScript(name);
    printf("%s: result %d, mode %d\n", name, result, g_mode.mode);
    CHECK(result == 1);
    CHECK(g_mode.mode == modeOut);
    for (i = 0; i < DORVANE_RESULT_TEXTS; ++i) {
        const CString *text = &g_texts.texts[i];
        sprintf(what, "%s text %d", name, i);
        if (expected[i]) {
            CheckText(what, text->text, expected[i]);
            if (!IsHostBlock(text)) {
                ++g_failures;
                printf("FAILED: %s is not in a block of the host's allocator\n", what);
            }
        } else {
            char own[32];
            sprintf(own, "host text %d", i);
            CheckText(what, text->text, own);
            if (text->text != before[i]) {
                ++g_failures;
                printf("FAILED: %s left the host's block\n", what);
            }
        }
    }
    CheckGuards(name);
    FreeHostTexts();
}

static void DataPick(void) {
    static const char *const script[] = {
        "click 3010",
        "menu 3011",
        "choose-tree SITE/Zones, Locations and Data Sets/NTH  :  North District/0002  :  Hill Top Pump Station",
        "key right",
        "key down",
        "click 1",
        "combo 4039 Channel 2 - Pump current",
        "click 1",
        NULL};
    static const char tail[] = "\\RNTH____\\RNTH0002\\M0003001";
    DorvaneViewDataSelectFn view = (DorvaneViewDataSelectFn)Export("DorvaneDLLViewDataSelect");
    const char *path;
    size_t length;
    int result;
    if (!view) return;
    StringEmpty(&g_data.result.path);
    g_data.result.icon = -1;
    g_data.result.flags = -1;
    memset(&g_options.options, 0, sizeof g_options.options);
    g_options.options.channel = -1;
    g_options.options.rateMinutes = 30;
    strcpy(g_options.options.firstId, "old");
    SetGuards();
    g_mode.mode = DORVANE_VIEW_LOCATIONS_DATA_SETS;
    if (!BeginScript("DorvaneDLLViewDataSelect", script)) return;
    result = view(NULL, &g_context, g_rights, &g_database, NULL, NULL, &g_mode.mode, &g_data.result,
                  &g_options.options, 1, 1, 1, 1);
    EndScript("DorvaneDLLViewDataSelect");
    path = g_data.result.path.text;
    length = strlen(path);
    printf("DorvaneDLLViewDataSelect: result %d, mode %d, path %s, icon %d, flags %d\n", result, g_mode.mode, path,
           g_data.result.icon, g_data.result.flags);
    CHECK(result == 1);
    CHECK(g_mode.mode == DORVANE_VIEW_ZONES_LOCATIONS_DATA_SETS);
    CHECK(length > sizeof tail - 1 && strcmp(path + length - (sizeof tail - 1), tail) == 0);
    CHECK(IsHostBlock(&g_data.result.path));
    CHECK(g_data.result.icon == 19);
    /* The full load dialog kept its live update off and took the host's preset of the stored
       text. */
    CHECK(g_data.result.flags == DORVANE_DATA_LOAD_STORED_TEXT);
    /* The confirmation's own record: the load defaults with the channel chosen and the pick's IDs. */
    CHECK(g_options.options.channel == 1);
    CHECK(g_options.options.rateHours == 0 && g_options.options.rateMinutes == 15 &&
          g_options.options.rateSeconds == 0);
    CHECK(g_options.options.generateFrom == 1);
    CheckText("options first ID", g_options.options.firstId, "NTH");
    CheckText("options second ID", g_options.options.secondId, "0002");
    CheckGuards("DorvaneDLLViewDataSelect");
    StringFree(&g_data.result.path);
}

static void Configuration(void) {
    static const char *const script[] = {
        "click 3010",
        "menu 3011",
        "choose-tree SITE/Zones and Locations/NTH  :  North District/0001  :  Reservoir Inlet",
        "click 1",
        "wait 300",
        "cancel",
        NULL};
    DorvaneConfigurationFn configuration = (DorvaneConfigurationFn)Export("DorvaneDLLConfiguration");
    int result;
    if (!configuration) return;
    SetGuards();
    g_mode.mode = DORVANE_VIEW_ZONES_LOCATIONS;
    if (!BeginScript("DorvaneDLLConfiguration", script)) return;
    /* OK opens the accepted item's edit action and the dialog stays open; it ends with Cancel,
       and the export writes the mode of the last tab chosen all the same. */
    result = configuration(NULL, &g_context, g_rights, NULL, &g_database, NULL, NULL, NULL, &g_mode.mode);
    EndScript("DorvaneDLLConfiguration");
    printf("DorvaneDLLConfiguration: result %d, mode %d\n", result, g_mode.mode);
    CHECK(result == 0);
    CHECK(g_mode.mode == DORVANE_VIEW_ZONES_LOCATIONS);
    CheckGuards("DorvaneDLLConfiguration");
}

/* The database check writes the key lengths and versions into the host's object. */
static void InitialiseDatabase(void) {
    DorvaneInitialiseDatabaseFn check = (DorvaneInitialiseDatabaseFn)Export("DorvaneDLLInitialiseDatabase");
    if (!check) return;
    CHECK(check(&g_context, g_rights, &g_database) == 1);
    CHECK(g_database.zoneCodeLength == 3 && g_database.locationNumberLength == 4);
    CHECK(g_database.storedVersion == 310 && g_database.currentVersion == 310);
}

/* ---- the host's mistakes the library can see: each call ends with 0, nothing shown or written ---- */

static const char *const g_noWindow[] = {"cancel-if-open", NULL};

/* Ends a call that must have been refused: result 0 and no window shown (a dialog that opened
   all the same is cancelled by the script, so the test fails instead of waiting). */
static void Refused(const char *call, int result) {
    int shown = ScriptWindowsShown();
    EndScript(call);
    printf("%s refused: result %d, %d windows shown\n", call, result, shown);
    if (result == 0 && shown == 0) return;
    ++g_failures;
    printf("FAILED: %s was not refused cleanly (result %d, %d windows shown)\n", call, result, shown);
}

static int AllBytesAre(const void *bytes, size_t size, unsigned char value) {
    const unsigned char *p = (const unsigned char *)bytes;
    size_t i;
    for (i = 0; i < size; ++i) {
        if (p[i] != value) return 0;
    }
    return 1;
}

static void Refusals(void) {
    DorvaneInitialiseDatabaseFn check = (DorvaneInitialiseDatabaseFn)Export("DorvaneDLLInitialiseDatabase");
    DorvanePickFn pick = (DorvanePickFn)Export("DorvaneDLLViewLocationSelect");
    DorvaneViewDataSelectFn view = (DorvaneViewDataSelectFn)Export("DorvaneDLLViewDataSelect");
    DorvaneConfigurationFn configuration = (DorvaneConfigurationFn)Export("DorvaneDLLConfiguration");
    HostDatabase zeros;
    HostDatabase noSettings;
    HostDatabase noSettingsBefore;
    char *before[DORVANE_RESULT_TEXTS];
    int i;
    if (!check || !pick || !view || !configuration) return;
    memset(&zeros, 0, sizeof zeros);
    memset(&noSettings, 0x5C, sizeof noSettings);
    noSettings.settings = NULL;
    noSettings.auxBlock = g_auxBlock;
    noSettingsBefore = noSettings;

    /* The database check, on an object of zeros and on one whose settings pointer is null. */
    if (BeginScript("check of a zero object", g_noWindow)) {
        Refused("check of a zero object", check(&g_context, g_rights, &zeros));
    }
    CHECK(AllBytesAre(&zeros, sizeof zeros, 0));
    if (BeginScript("check without settings", g_noWindow)) {
        Refused("check without settings", check(&g_context, g_rights, &noSettings));
    }
    CHECK(memcmp(&noSettings, &noSettingsBefore, sizeof noSettings) == 0);

    /* A pick on an object of zeros: the host's texts and mode stay as they were. */
    FillHostTexts();
    for (i = 0; i < DORVANE_RESULT_TEXTS; ++i) before[i] = g_texts.texts[i].text;
    SetGuards();
    g_mode.mode = -7;
    if (BeginScript("pick on a zero object", g_noWindow)) {
        Refused("pick on a zero object", pick(NULL, &g_context, g_rights, "Host pick", &zeros, NULL, NULL, NULL,
                                              &g_mode.mode, g_texts.texts));
    }
    for (i = 0; i < DORVANE_RESULT_TEXTS; ++i) CHECK(g_texts.texts[i].text == before[i]);
    CheckText("text 0 after a refused pick", g_texts.texts[0].text, "host text 0");
    CHECK(g_mode.mode == -7);
    CheckGuards("pick on a zero object");
    FreeHostTexts();
    CHECK(AllBytesAre(&zeros, sizeof zeros, 0));

    /* A pick into zero-filled string objects (no text pointer): they stay zeros. */
    memset(g_texts.texts, 0, sizeof g_texts.texts);
    SetGuards();
    g_mode.mode = -7;
    if (BeginScript("pick into zero texts", g_noWindow)) {
        Refused("pick into zero texts", pick(NULL, &g_context, g_rights, "Host pick", &g_database, NULL, NULL, NULL,
                                             &g_mode.mode, g_texts.texts));
    }
    CHECK(AllBytesAre(g_texts.texts, sizeof g_texts.texts, 0));
    CHECK(g_mode.mode == -7);
    CheckGuards("pick into zero texts");

    /* The data view into a zero-filled result: neither the mode (which the view would adjust,
       zones being in use) nor the options record are written. */
    memset(&g_data.result, 0, sizeof g_data.result);
    memset(&g_options.options, 0x11, sizeof g_options.options);
    SetGuards();
    g_mode.mode = DORVANE_VIEW_LOCATIONS_DATA_SETS;
    if (BeginScript("data view into a zero result", g_noWindow)) {
        Refused("data view into a zero result", view(NULL, &g_context, g_rights, &g_database, NULL, NULL,
                                                     &g_mode.mode, &g_data.result, &g_options.options, 1, 1, 1, 1));
    }
    CHECK(AllBytesAre(&g_data.result, sizeof g_data.result, 0));
    CHECK(AllBytesAre(&g_options.options, sizeof g_options.options, 0x11));
    CHECK(g_mode.mode == DORVANE_VIEW_LOCATIONS_DATA_SETS);
    CheckGuards("data view into a zero result");

    /* The configuration, which writes its mode even on Cancel, on an object without settings. */
    SetGuards();
    g_mode.mode = DORVANE_VIEW_LOCATIONS_DATA_SETS;
    if (BeginScript("configuration without settings", g_noWindow)) {
        Refused("configuration without settings", configuration(NULL, &g_context, g_rights, NULL, &noSettings, NULL,
                                                                NULL, NULL, &g_mode.mode));
    }
    CHECK(g_mode.mode == DORVANE_VIEW_LOCATIONS_DATA_SETS);
    CHECK(memcmp(&noSettings, &noSettingsBefore, sizeof noSettings) == 0);
    CheckGuards("configuration without settings");
}

/* String objects whose headers the library can see it cannot write into: each is made by hand,
   its characters after it. */
typedef struct HostHeader {
    DorvaneStringHeader header;
    char chars[8];
} HostHeader;

static HostHeader g_badHeaders[] = {{{0, 0, -1, NULL}, ""},
                                    {{0, 0, -1, &g_noGrow.base}, ""},
                                    {{4, 7, 1, &g_noRelease.base}, "host"},
                                    {{4, -1, 1, &g_allocator.base}, "host"}};
static const char *const g_badHeaderNames[] = {"an empty text naming no allocator",
                                               "an empty text of an allocator without grow",
                                               "an own block of an allocator without release",
                                               "an own block of negative room"};

static void CheckAllocatorUntouched(const char *name, const HostAllocator *allocator) {
    if (allocator->given == 0 && allocator->grown == 0 && allocator->releases == 0 && allocator->faults == 0) return;
    ++g_failures;
    printf("FAILED: the allocator %s was called (%d given, %d grown, %d freed)\n", name, allocator->given,
           allocator->grown, allocator->releases);
}

/* The location pick writes all four texts: a bad one in text 3 refuses the call, texts 0 to 2
   keep the host's blocks; the data view refuses a bad path. */
static void RefusedHeaders(void) {
    DorvanePickFn pick = (DorvanePickFn)Export("DorvaneDLLViewLocationSelect");
    DorvaneViewDataSelectFn view = (DorvaneViewDataSelectFn)Export("DorvaneDLLViewDataSelect");
    int givenBefore = g_allocator.given;
    int hostMadeBefore = g_hostMade;
    int releasesBefore = g_allocator.releases;
    int grownBefore = g_allocator.grown;
    size_t k;
    if (!pick || !view) return;
    for (k = 0; k < sizeof g_badHeaders / sizeof g_badHeaders[0]; ++k) {
        const char *name = g_badHeaderNames[k];
        HostHeader kept = g_badHeaders[k];
        char *bad = DORVANE_HEADER_TEXT(&g_badHeaders[k].header);
        char *before[DORVANE_RESULT_TEXTS];
        DataPickResult resultBefore;
        char call[128];
        int i;

        FillHostTexts();
        StringFree(&g_texts.texts[3]);
        g_texts.texts[3].text = bad;
        for (i = 0; i < DORVANE_RESULT_TEXTS; ++i) before[i] = g_texts.texts[i].text;
        SetGuards();
        g_mode.mode = -7;
        sprintf(call, "pick into %s", name);
        if (BeginScript(call, g_noWindow)) {
            Refused(call, pick(NULL, &g_context, g_rights, "Host pick", &g_database, NULL, NULL, NULL, &g_mode.mode,
                               g_texts.texts));
        }
        for (i = 0; i < DORVANE_RESULT_TEXTS; ++i) CHECK(g_texts.texts[i].text == before[i]);
        CheckText("text 0 after a refused pick", g_texts.texts[0].text, "host text 0");
        CheckText("text 2 after a refused pick", g_texts.texts[2].text, "host text 2");
        CHECK(memcmp(&g_badHeaders[k], &kept, sizeof kept) == 0);
        CHECK(g_mode.mode == -7);
        CheckGuards(call);
        StringEmpty(&g_texts.texts[3]);
        FreeHostTexts();

        g_data.result.path.text = bad;
        g_data.result.icon = -3;
        g_data.result.flags = 0x70;
        resultBefore = g_data.result;
        memset(&g_options.options, 0x11, sizeof g_options.options);
        SetGuards();
        g_mode.mode = DORVANE_VIEW_LOCATIONS_DATA_SETS;
        sprintf(call, "data view into %s", name);
        if (BeginScript(call, g_noWindow)) {
            Refused(call, view(NULL, &g_context, g_rights, &g_database, NULL, NULL, &g_mode.mode, &g_data.result,
                               &g_options.options, 1, 1, 1, 1));
        }
        CHECK(memcmp(&g_data.result, &resultBefore, sizeof resultBefore) == 0);
        CHECK(AllBytesAre(&g_options.options, sizeof g_options.options, 0x11));
        CHECK(memcmp(&g_badHeaders[k], &kept, sizeof kept) == 0);
        CHECK(g_mode.mode == DORVANE_VIEW_LOCATIONS_DATA_SETS);
        CheckGuards(call);
        StringEmpty(&g_data.result.path);
    }
    /* The library took no block from any allocator and freed none: the host made and freed them
       all itself. */
    CheckAllocatorUntouched("without grow", &g_noGrow);
    CheckAllocatorUntouched("without release", &g_noRelease);
    CHECK(g_allocator.given - givenBefore == g_hostMade - hostMadeBefore);
    CHECK(g_allocator.releases - releasesBefore == g_allocator.given - givenBefore);
    CHECK(g_allocator.grown == grownBefore);
}

/* A zone pick into texts 0 and 1 of the empty text of an allocator without release: the library
   takes their blocks from that allocator's grow and frees nothing. Texts 2 and 3, which it does
   not write, name no allocator and are not looked at. The host frees the blocks itself. */
static void PickIntoEmptiesWithoutRelease(const char *const *script) {
    DorvanePickFn pick = (DorvanePickFn)Export("DorvaneDLLViewZoneSelect");
    HostHeader noAllocator = {{0, 0, -1, NULL}, ""};
    HostHeader kept = noAllocator;
    int result;
    int i;
    if (!pick) return;
    for (i = 0; i < 2; ++i) g_texts.texts[i].text = DORVANE_HEADER_TEXT(&g_emptyNoRelease.header);
    for (i = 2; i < 4; ++i) g_texts.texts[i].text = DORVANE_HEADER_TEXT(&noAllocator.header);
    SetGuards();
    g_mode.mode = -7;
    if (!BeginScript("zone pick into empties without release", script)) return;
    result = pick(NULL, &g_context, g_rights, "Host pick", &g_database, NULL, NULL, NULL, &g_mode.mode, g_texts.texts);
    EndScript("zone pick into empties without release");
    printf("zone pick into empties without release: result %d\n", result);
    CHECK(result == 1);
    CheckText("text 0 of the allocator without release", g_texts.texts[0].text, "WST");
    CheckText("text 1 of the allocator without release", g_texts.texts[1].text, "West District");
    for (i = 0; i < 2; ++i) {
        DorvaneStringHeader *header = DORVANE_STRING_HEADER(g_texts.texts[i].text);
        CHECK(header->allocator == &g_noRelease.base && header->refs == 1);
        CHECK(FindLive(&g_noRelease, header) >= 0);
    }
    for (i = 2; i < 4; ++i) CHECK(g_texts.texts[i].text == DORVANE_HEADER_TEXT(&noAllocator.header));
    CHECK(memcmp(&noAllocator, &kept, sizeof kept) == 0);
    CheckGuards("zone pick into empties without release");
    CHECK(g_noRelease.given == 2 && g_noRelease.releases == 0 && g_noRelease.faults == 0);
    for (i = 0; i < 2; ++i) HostRelease(&g_noRelease.base, DORVANE_STRING_HEADER(g_texts.texts[i].text));
    for (i = 0; i < 4; ++i) StringEmpty(&g_texts.texts[i]);
    CHECK(g_noRelease.liveCount == 0);
}

static void Picks(void) {
    static const char *const locationScript[] = {
        "click 3010",
        "menu 3011",
        "choose-tree SITE/Zones and Locations/NTH  :  North District/0001  :  Reservoir Inlet",
        "click 1",
        NULL};
    static const char *const locationTexts[] = {"NTH", "North District", "0001", "Reservoir Inlet"};
    static const char *const zoneScript[] = {"click 3010", "menu 3011", "choose-tree SITE/Zones/WST  :  West District",
                                             "click 1", NULL};
    static const char *const zoneTexts[] = {"WST", "West District", NULL, NULL};
    static const char *const functionScript[] = {"click 3010",
                                                 "menu 3008",
                                                 "dblclick-row @1020 0",
                                                 "dblclick-row @1020 0",
                                                 "choose-row-text @1020 2001",
                                                 "click 1",
                                                 NULL};
    static const char *const functionTexts[] = {NULL, NULL, "2001", "Pump running hours"};
    static const char *const lookupScript[] = {"click 3010", "menu 3011",
                                               "choose-tree SITE/Lookup Tables/0002  :  Weir head to flow", "click 1",
                                               NULL};
    static const char *const lookupTexts[] = {"0002", "Weir head to flow", NULL, NULL};
    static const char *const generationScript[] = {
        "click 3010",
        "menu 3011",
        "choose-tree SITE/Zones and Locations/NTH  :  North District/0002  :  Hill Top Pump Station",
        "click 1",
        NULL};
    static const char *const generationTexts[] = {"NTH", "North District", "0002", "Hill Top Pump Station"};

    CaptionPick("DorvaneDLLViewLocationSelect", locationScript, -7, DORVANE_VIEW_ZONES_LOCATIONS, locationTexts);
    CaptionPick("DorvaneDLLViewZoneSelect", zoneScript, -7, DORVANE_VIEW_ZONES, zoneTexts);
    PickIntoEmptiesWithoutRelease(zoneScript);
    CaptionPick("DorvaneDLLViewFunctionSelect", functionScript, -7, DORVANE_VIEW_GROUPS_FUNCTIONS, functionTexts);
    CaptionPick("DorvaneDLLFunctionSetLookupSelect", lookupScript, -7, DORVANE_VIEW_LOOKUP_TABLES, lookupTexts);
    CaptionPick("DorvaneDLLViewDataGenFunctionLocationSelect", generationScript, DORVANE_VIEW_LOCATIONS,
                DORVANE_VIEW_ZONES_LOCATIONS, generationTexts);
    DataPick();
    Configuration();
}

int main(void) {
    char temp[MAX_PATH];
    char folder[MAX_PATH + 32];
    char library[MAX_PATH];
    DorvaneGetVersionFn version;

    GetTempPathA(sizeof temp, temp);
    sprintf(folder, "%sdorvane-c-host-%lu", temp, (unsigned long)GetCurrentProcessId());
    sprintf(g_site, "%s\\site", folder);
    if (!CreateDirectoryA(folder, NULL) || !MakeSampleSite(g_site)) {
        printf("FAILED: no sample site in %s\n", g_site);
        return 1;
    }
    SetCurrentDirectoryA(g_site);
    /* The sibling libraries get no configuration: their functions do nothing. */
    SetEnvironmentVariableA("DORVANE_SIBLINGS", NULL);
    if (!BuildHostObjects()) return 1;

    WinePath(DORVANE_DLL, library);
    g_library = LoadLibraryA(library);
    if (!g_library) {
        printf("FAILED: cannot load %s (error %lu)\n", library, (unsigned long)GetLastError());
        return 1;
    }
    version = (DorvaneGetVersionFn)Export("DorvaneDLLGetVersion");
    if (version) CheckText("version", version(), "V4.84");

    /* The host's mistakes first: each call is refused, and the calls after them work. */
    Refusals();
    RefusedHeaders();
    InitialiseDatabase();
    Picks();
    /* The host's database object kept its own bytes; the library wrote none of them. */
    CHECK(g_database.hostOwn1[0] == 0x5C && g_database.hostOwn1[15] == 0x5C);
    CHECK(g_database.hostOwn2[0] == 0x5C && g_database.hostOwn2[15] == 0x5C);

    FreeLibrary(g_library);
    SetCurrentDirectoryA(temp);
    printf("host allocator: %d blocks given (%d of them to the library), %d grown, %d freed, %d alive, %d faults\n",
           g_allocator.given, g_allocator.given - g_hostMade, g_allocator.grown, g_allocator.releases,
           g_allocator.liveCount, g_allocator.faults);
    /* The library took blocks for the host's strings from the host's allocator, and each block
       given went back to it once. */
    CHECK(g_allocator.given - g_hostMade > 0);
    CHECK(g_allocator.liveCount == 0);
    CHECK(g_allocator.releases == g_allocator.given);
    CHECK(g_allocator.faults == 0);
    free(g_settings);
    RemoveTree(folder);

    if (g_failures) {
        printf("%d checks failed\n", g_failures);
        return 1;
    }
    printf("all checks passed\n");
    return 0;
}
