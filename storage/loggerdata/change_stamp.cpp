/*
 * Names a location's change-stamp file, decides when a new stamp is due, and marks the file's head
 * as changed with a UTC time.
 */
#include "storage/loggerdata/change_stamp.h"

#include "classlib/cfile_exception.h"
#include "storage/recdb/byte_image.h"
#include "storage/files/retry_file.h"

CString ChangeStampPath(const char* locationFolder, const char* id) {
    return CString(locationFolder) + "\\R" + id + ".acl";
}

// A stamp is due only when there is a previous record, the stamp flag is 1, the record differs
// from the previous one, and local time is at or past the stored next due time.
bool ChangeStampDue(const LocationRecord& record, const LocationRecord* previous, LocalSeconds localNow) {
    return previous && record.Byte(LocationRecord::kChangeStampFlag) == 1 && !(record == *previous) &&
           localNow >= record.Get<int32_t>(LocationRecord::kNextDueTime);
}

bool UpdateChangeStamp(const char* path, int64_t utcNow) {
    CRetryFile file;
    if (!file.OpenWithRetries(path, CFile::modeReadWrite | CFile::shareExclusive | CFile::typeBinary)) {
        return false;
    }
    try {
        uint8_t head[kChangeStampHead] = {};
        file.SeekToBegin();
        // The whole head is read first so its other bytes are written back as found; a short read
        // fails without writing anything.
        if (file.Read(head, sizeof head) != sizeof head) {
            file.Close();
            return false;
        }
        head[0] = kChangeStampChanged;
        // The UTC time is stored truncated to 32 bits.
        image::Put<int32_t>(head, kChangeStampTime, static_cast<int32_t>(utcNow));
        file.SeekToBegin();
        file.Write(head, sizeof head);
        file.Close();
        return true;
    } catch (const CFileException&) {
        file.Abort();
        return false;
    }
}
