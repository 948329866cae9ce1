/*
 * Writes an export call's outcome and the scripted user's record as one "name: value" line each.
 * PrintCallResult always names the export. For the version shape it then prints only the version
 * text; for every other shape it prints the result code followed by the fields that shape fills.
 * It reads the database's lengths and versions and the four texts from the host objects after the
 * call. PrintScriptReport lists dialogs, message boxes, screenshots and problems in that order.
 */
#include "host/result_printer.h"

#include "host/host_objects.h"
#include "host/script_driver.h"
#include "host/view_options_text.h"

namespace {

// Maps a dialog button id to its word; 0 gives "none" and any id not listed gives "other".
const char* ButtonName(int id) {
    switch (id) {
    case IDOK: return "ok";
    case IDCANCEL: return "cancel";
    case IDYES: return "yes";
    case IDNO: return "no";
    case IDRETRY: return "retry";
    case IDABORT: return "abort";
    case IDIGNORE: return "ignore";
    case 0: return "none";
    default: return "other";
    }
}

// Line ends inside a text are shown as "\n", so every value stays on its line.
std::string OneLine(const std::string& text) {
    std::string line;
    for (char ch : text) {
        // Carriage returns are dropped and line feeds become a backslash and an n, so a text of
        // "a", CR, LF, "b" prints as the four characters a\nb.
        if (ch == '\r') continue;
        if (ch == '\n') {
            line += "\\n";
        } else {
            line += ch;
        }
    }
    return line;
}

}  // namespace

void PrintCallResult(std::FILE* out, const ExportInfo& info, const CallOutput& output, HostObjects& host) {
    std::fprintf(out, "export: %s\n", info.name);
    if (info.shape == ExportShape::Version) {
        std::fprintf(out, "version: %s\n", output.versionText.c_str());
        // The version shape has no result code, so it returns before the result line.
        return;
    }
    std::fprintf(out, "result: %d\n", output.result);
    switch (info.shape) {
    case ExportShape::InitialiseDatabase: {
        const HostDatabase& database = host.Database();
        std::fprintf(out, "zone-code length: %d\n", database.ZoneCodeLength());
        std::fprintf(out, "location-number length: %d\n", database.LocationNumberLength());
        std::fprintf(out, "database version: %d\n", static_cast<int>(database.StoredVersion()));
        std::fprintf(out, "current version: %d\n", static_cast<int>(database.CurrentVersion()));
        break;
    }
    case ExportShape::Configuration: std::fprintf(out, "mode: %d\n", static_cast<int>(output.mode)); break;
    case ExportShape::ViewDataSelect:
        std::fprintf(out, "mode: %d\n", static_cast<int>(output.mode));
        std::fprintf(out, "data path: %s\n", output.dataPath.GetString());
        std::fprintf(out, "data icon: %d\n", static_cast<int>(output.dataIcon));
        std::fprintf(out, "data flags: %d\n", static_cast<int>(output.dataFlags));
        PrintViewOptions(out, output.viewOptions);
        break;
    case ExportShape::CaptionPick:
        std::fprintf(out, "mode: %d\n", static_cast<int>(output.mode));
        // Each text goes through OneLine, so a multi-line text cannot break the one-line-per-value
        // layout.
        for (int i = 0; i < 4; ++i) std::fprintf(out, "text %d: %s\n", i, OneLine(host.Texts()[i].str()).c_str());
        break;
    case ExportShape::Version: break;
    }
}

void PrintScriptReport(std::FILE* out, const ScriptDriver& driver) {
    for (const testkit::ShownDialog& dialog : driver.User().Dialogs()) {
        std::fprintf(out, "dialog: template %u \"%s\" %s %d\n", dialog.templateId, OneLine(dialog.caption).c_str(),
                     dialog.ended ? "ended with" : "still open, result", static_cast<int>(dialog.result));
    }
    for (const testkit::ShownMessageBox& box : driver.User().MessageBoxes()) {
        std::fprintf(out, "message box: \"%s\" \"%s\" answered %s\n", OneLine(box.caption).c_str(),
                     OneLine(box.text).c_str(), ButtonName(box.answer));
    }
    for (const std::string& file : driver.Screenshots()) std::fprintf(out, "screenshot: %s\n", file.c_str());
    for (const std::string& problem : driver.Problems()) std::fprintf(out, "problem: %s\n", OneLine(problem).c_str());
}
