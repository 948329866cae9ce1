// Resource ids of dorvane-host.exe (shared by host.rc and the code that loads them).
#pragma once

// The English word table (resources/words/english.txt), compiled into word files by "sample".
#define IDR_WORD_TABLE 101
