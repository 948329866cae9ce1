// CRecordDatabase: the keyed record store behind the location, zone and function-group
// databases. A database is a set of files sharing a base name in one folder: the key index
// ".idx", the name index ".nmx", numbered data files ".000" to ".999" holding the records with
// a checksum each, and an empty ".upd" marker re-created after every change. Records are read
// by key, or all loaded into memory and walked in index order. Results are 0 for success and
// 0xFF for failure unless a member says otherwise.
#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <vector>

#include "classlib/cfile.h"
#include "classlib/cstring.h"
#include "storage/recdb/record_index.h"
#include "storage/recdb/walk_windows.h"
#include "storage/remote/database_fetch.h"

inline constexpr int kDatabaseOk = 0;
inline constexpr int kDatabaseFailed = 0xFF;
// Walk results: a record was delivered.
inline constexpr int kWalkRecord = 1;

enum class JournalSettled;

class CRecordDatabase {
public:
    // An object without a database; Open gives it one.
    CRecordDatabase() = default;
    // Works in the source folder, or with the local-copy flag in a copy under "localdbs" when
    // the folder lies on another drive (see UseLocalCopy). Never fetches. A replacement of the
    // files that a killed fetch left unfinished in the source folder is settled first, then a
    // rewrite in place that a killed writer left unfinished, in each folder used (see Write).
    // When the replacement cannot be settled (its files may be part old and part new) the open
    // fails: an error box names the database, and every read and write of this object fails
    // until it is opened again.
    CRecordDatabase(const char* sourceFolder, const char* name, bool localCopy, bool force);
    ~CRecordDatabase() { Close(); }
    CRecordDatabase(const CRecordDatabase&) = delete;
    CRecordDatabase& operator=(const CRecordDatabase&) = delete;

    // As the constructor; but when the host's settings name a remote site and the folder is
    // the settings' data folder, the database's files are then fetched from the site (unless
    // FTP is switched off) and the folder is used as it is, without a local copy. A journal the
    // first settling could not settle is set aside only when the download replaces the files it
    // was written for (see SetAsideJournalBeforeReplacing), and comes back when that replacement
    // fails; else it is settled again after the fetch, or by a later open or change. A
    // replacement the fetch could neither finish nor undo is settled again after it; where that
    // fails too, the open fails as the constructor's does.
    void Open(const char* sourceFolder, const char* name, bool localCopy, bool force);
    // Frees the walk's images and forgets the folders and name.
    void Close();

    // Creates ".idx", ".nmx" and ".000" with their headers and touches the marker. Nothing
    // changes when ".000" exists; an ".idx" or ".nmx" that already holds a header is kept.
    int Create(int zoneCodeLength, int locationNumberLength);
    // Reads the ".idx" header: the stored version x 100 (-100 when there is no readable
    // ".idx"), the current version 310, and the key lengths (4 and 3 for version 2.10 and
    // below). True when the header was read. The stored version is also kept on the object.
    bool ReadHeader(int& storedVersion, int& currentVersion, int& zoneCodeLength, int& locationNumberLength);
    // The offset of the first live index entry whose key equals `key` without regard to case,
    // or -1. The file position is left as it was.
    int64_t FindKey(CFile& index, const char* key);
    // Stores a record under a key (at most 7 characters) with a description (at most 51).
    // With `replace` the key's live record is rewritten in place when it fits its space, or the
    // space of a deleted record of the same size is reused; a record larger than its space is
    // flagged deleted and the new one appended. A rewrite in place is crash-safe: the bytes it
    // covers are kept in a rollback journal until it is on the disk (rollback_journal_file.h),
    // so a writer killed during it leaves the old record or the new one, never a torn one.
    // `currentOnly` refuses a database whose stored version is not 310. An earlier rewrite that
    // did not finish is settled first; while it cannot be, nothing is written. A journal that
    // does not belong to these files (they were replaced since) is set aside, never applied.
    int Write(const void* record, int size, const char* key, const char* description, bool replace, bool currentOnly);
    // Flags the key's live record deleted; 0 once its index entry is flagged. Settles an earlier
    // rewrite that did not finish first, as Write does.
    int Delete(const char* key);
    // Reads the key's live record when it fits the capacity and its checksum is good.
    int ReadAnyVersion(const char* key, void* buffer, int capacity);
    // As ReadAnyVersion, but only from a database of the current version; the stored and
    // current versions are returned either way.
    int Read(const char* key, void* buffer, int capacity, int& storedVersion, int& currentVersion);

    // The in-memory walk: First loads the index and delivers the first record; Next delivers the
    // following ones in index order, reading the data files a window at a time (WalkWindows).
    // kWalkRecord when a record is in the buffer; 0xFF when there is none (more), after which
    // the images are freed; 0 when no index was loaded. Records that are damaged or larger
    // than the capacity are passed over.
    // First also reports the versions from the loaded index header (-100 when it has none).
    int First(void* buffer, int capacity);
    int First(void* buffer, int capacity, int& storedVersion, int& currentVersion);
    int Next(void* buffer, int capacity);

    // Whether changes re-create the ".upd" marker (on at construction); returns the previous.
    int SetUpdateMarker(int flag);
    // Deletes and re-creates the empty marker when the flag is on.
    void TouchUpdateMarker();

    // Uses a copy of the source folder's database under "localdbs" in the current folder when
    // the source lies on another drive (or always, when forced). 0 when the copy is in use;
    // 0xFF when the source folder is in use. `workingFolder` receives the folder in use.
    int UseLocalCopy(const char* sourceFolder, CString& workingFolder, bool force);

    const CString& Name() const { return name_; }
    const CString& WorkingFolder() const { return workingFolder_; }
    const CString& SourceFolder() const { return sourceFolder_; }
    // The versions that the last header read, record read or walk start on this object found
    // (-100 and 310 before any).
    int StoredVersion() const { return storedVersion_; }
    int CurrentVersion() const { return recdb::kCurrentVersion; }

    // The paths of the database's files in the working folder.
    CString IndexPath() const;
    CString NamePath() const;
    CString DataPath(int number) const;
    CString MarkerPath() const;
    // The rollback journal an in-place replacement keeps while it writes ("<name>-journal").
    CString JournalPath() const;

private:
    struct Place;
    enum class ReplaceOutcome { Replaced, Append, Failed };
    // A live entry of the key that an appended record takes over from: flagged deleted only
    // once the new record is stored, so a failed append leaves the old record readable.
    struct Superseded {
        int64_t entryOffset = -1;  // none
        bool wholePlace = false;   // flag the record header and name entry too
    };

    void Setup(const char* sourceFolder, const char* name);
    // Settles the journal of a replacement that did not finish (rollback_journal_file.h): before
    // every change, with ".idx" and ".nmx" open for writing, and when the database is opened.
    JournalSettled SettleJournal(CFile& index, CFile& names);
    void SettleJournalOnOpen();
    // Settles a replacement of the database's files that a killed fetch left unfinished in the
    // source folder (fetch_swap.h), before anything reads them: the old files or the new ones,
    // whole. Tried a few times, 100 ms apart, while a fetch in another program is at it; false
    // when the files may still be mixed.
    bool SettleFetchOnOpen();
    // Settles the fetch's replacement, then (when the files are whole) a rewrite in place in the
    // working folder; false when the files may still be mixed.
    bool SettleOnOpen();
    // Fails the open: shows the error box naming the database, and every read and write fails.
    void RefuseMixedFiles();
    // Asked by the fetch just before its download replaces the files `fileNames` in the working
    // folder. A journal lying there that was written for one of them (".idx", ".nmx" or its own
    // data file; every data file when the journal cannot be read) would no longer fit the files
    // it is meant to mend: it is set aside, while ".idx" and ".nmx" are held open exclusively as
    // settling holds them, so that no writer is at work meanwhile. The rename is named to `begin`
    // first, which writes the swap's record, so that a replacement that then does not happen,
    // or a kill at any moment, gives the journal its name back (to be settled by the next open).
    // Refused, so that nothing is replaced, when such a journal is there but cannot be set aside
    // that way: it stays to be settled later. Agreed without a rename when there is no journal
    // or it concerns none of the files.
    bool SetAsideJournalBeforeReplacing(const std::vector<CString>& fileNames, const BeginReplacement& begin);
    // Whether one of `fileNames` is ".idx", ".nmx" or a data file that the journal was written for.
    bool JournalFilesAmong(const std::vector<CString>& fileNames) const;
    CString FilePath(const char* extension) const;
    ReplaceOutcome Replace(CFile& index, CFile& names, const uint8_t* record, int size, const char* key,
                           const char* description, Superseded& superseded);
    void FlagSuperseded(CFile& index, CFile& names, const Superseded& superseded);
    // Appends the record; a live entry it takes over (`superseded`) is let go once it is stored,
    // behind a supersede journal.
    int Append(CFile& index, CFile& names, const uint8_t* record, int size, const char* key, const char* description,
               const Superseded& superseded);
    int64_t FindDeletedOfSize(CFile& index, int size);
    bool LoadPlace(CFile& names, int64_t entryOffset, Place& place);
    void FlagDeleted(CFile& index, CFile& names, int64_t entryOffset);
    void FlagPlaceDeleted(CFile& index, CFile& names, int64_t entryOffset);
    int ReadRecord(CFile& index, const char* key, void* buffer, int capacity);
    // The numbers of the data files "<name>.000" to "<name>.999" in the working folder.
    std::bitset<recdb::kLastDataFile + 1> ListedDataFiles() const;
    void FreeImages();

    CString name_;
    CString workingFolder_;
    CString sourceFolder_;
    int64_t scanPosition_ = 0;  // 0 before the walk starts
    CString scanIndexPath_;
    int updateMarker_ = 1;
    std::optional<std::vector<uint8_t>> indexImage_;
    WalkWindows dataWindows_;
    int storedVersion_ = recdb::kNoDatabaseVersion;
    bool mixedFiles_ = false;  // the open failed on files a fetch may have left mixed
};

// The 16-bit checksum stored with every record: the sum of its bytes taken as signed bytes.
uint16_t RecordChecksum(const void* bytes, int length);
