/*
 * Turns the argv of dorvane-host into a HostCommand. ParseCommandLine resets the command, picks
 * the kind from argv[1], and hands "call" on to ParseCall, which takes the export name and then
 * reads option and value pairs. Every failure returns false with a reason in error. The kind is
 * set before the rest is checked, so a false return can still carry a kind. PrintUsage writes the
 * fixed help text and then the names from the export table.
 */
#include "host/command_line.h"

#include <charconv>
#include <cstring>

#include "host/export_caller.h"
#include "host/view_options_text.h"

namespace {

// Takes only a signed decimal that fills the whole text and fits in int32. "-5" gives -5. "+5", "
// 5", "5x", "" and values past int32 range all fail, because from_chars stops early or reports an
// error status.
bool ReadMode(const char* text, int32_t& mode) {
    const char* end = text + std::strlen(text);
    const auto [stop, status] = std::from_chars(text, end, mode);
    return *text && status == std::errc() && stop == end;
}

// Whether argv[2] names a real export is not checked here; RunCall looks it up. Options start at
// argv[3], and each one takes the next argument as its value. An option given twice keeps its
// later value.
bool ParseCall(int argc, char** argv, HostCommand& command, std::string& error) {
    if (argc < 3) {
        error = "call needs an export name";
        return false;
    }
    command.exportName = argv[2];
    for (int i = 3; i < argc; ++i) {
        const std::string option = argv[i];
        // This runs before the option's name is matched. So a last option with no value, known or
        // not, fails as "needs a value", not as "unknown option".
        if (i + 1 >= argc) {
            error = option + " needs a value";
            return false;
        }
        // Moving i past the value means the loop step lands on the next option.
        const char* value = argv[++i];
        if (option == "--site") {
            command.site = value;
        } else if (option == "--script") {
            command.script = value;
        } else if (option == "--screenshot") {
            command.screenshot = value;
        } else if (option == "--caption") {
            command.caption = value;
        } else if (option == "--folder") {
            command.pickFolder = value;
        } else if (option == "--mode") {
            int32_t mode = 0;
            if (!ReadMode(value, mode)) {
                error = std::string("--mode needs a whole number, not ") + value;
                return false;
            }
            command.mode = mode;
        } else if (option == "--data-tabs") {
            const std::string tabs = value;
            // "101" sets the data-set and function tabs on and the location tab off. The full-load
            // switch is not touched.
            if (tabs.size() != 3 || tabs.find_first_not_of("01") != std::string::npos) {
                error = "--data-tabs needs three digits 0 or 1, not " + tabs;
                return false;
            }
            for (int t = 0; t < 3; ++t) command.dataSwitches[t] = tabs[static_cast<size_t>(t)] - '0';
        } else if (option == "--full-load") {
            // Only the exact texts "0" or "1" are accepted, so "01" and "" fail.
            if (std::strcmp(value, "0") != 0 && std::strcmp(value, "1") != 0) {
                error = std::string("--full-load needs 0 or 1, not ") + value;
                return false;
            }
            command.dataSwitches[3] = value[0] - '0';
        } else if (option == "--view-options") {
            // The text is parsed here only to check it, and false carries whatever reason
            // ParseViewOptions left in error. The text itself is kept, and RunCall parses it again
            // into the record.
            ViewOptions options;
            if (!ParseViewOptions(value, options, error)) return false;
            command.viewOptions = value;
        } else {
            error = "unknown option " + option;
            return false;
        }
    }
    // --site is checked after the loop, so it may come anywhere among the options.
    if (command.site.empty()) {
        error = "call needs --site DIR";
        return false;
    }
    return true;
}

}  // namespace

// Resetting first means no field survives from an earlier parse. No command at all, or "version",
// gives Version, and extra arguments after it are refused.
bool ParseCommandLine(int argc, char** argv, HostCommand& command, std::string& error) {
    command = HostCommand{};
    if (argc < 2 || std::strcmp(argv[1], "version") == 0) {
        command.kind = HostCommand::Kind::Version;
        if (argc > 2) {
            error = "version takes no options";
            return false;
        }
        return true;
    }
    const std::string name = argv[1];
    // Help ignores any arguments after it.
    if (name == "help" || name == "--help" || name == "-h") {
        command.kind = HostCommand::Kind::Help;
        return true;
    }
    if (name == "sample") {
        command.kind = HostCommand::Kind::Sample;
        if (argc != 3) {
            error = "sample needs exactly one folder";
            return false;
        }
        command.folder = argv[2];
        return true;
    }
    if (name == "call") {
        command.kind = HostCommand::Kind::Call;
        return ParseCall(argc, argv, command, error);
    }
    error = "unknown command " + name;
    return false;
}

void PrintUsage(std::FILE* out) {
    std::fprintf(out,
                 "usage:\n"
                 "  dorvane-host version\n"
                 "      loads dorvane.dll and prints its version\n"
                 "  dorvane-host sample DIR\n"
                 "      makes a sample site in the new or empty folder DIR\n"
                 "  dorvane-host call EXPORT --site DIR [--script FILE] [--screenshot FILE.png]\n"
                 "                   [--mode N] [--caption TEXT] [--folder F]\n"
                 "                   [--data-tabs DLF] [--full-load 0|1] [--view-options K=V,...]\n"
                 "      calls an export of dorvane.dll with the host objects of the site's\n"
                 "      host-settings.ini and prints what it gives back; with --script the dialogs\n"
                 "      are driven by the script, without it a person uses them; the data view\n"
                 "      takes its tab switches (three digits), the load dialog switch and its\n"
                 "      options record (type, days, date=YYYY-MM-DD, channel, average, window,\n"
                 "      rate=H:M:S, window-start, window-end, boundary, generate, first-id, second-id)\n"
                 "exports:\n");
    // The export names are listed in the table's order.
    for (const ExportInfo& info : Exports()) std::fprintf(out, "  %s\n", info.name);
}
