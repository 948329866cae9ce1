/*
 * Replays a recorded run over an in-memory copy of the starting folder. At each moment between
 * changes, it lists the disk states that the unflushed sectors can produce. Disk maps lower-cased
 * names to nodes, so renames and open handles keep following the same file. Each node holds its
 * flushed bytes, the bytes the program saw, and its pending writes. Pieces splits pending writes
 * into sectors in write order, Choices picks which subsets land, Files builds a snapshot from one
 * subset, and a fingerprint drops snapshots already given. ForEachState binds opens before the
 * change they precede, then applies that change only after every state cut before it.
 */
#include "testing/crash_model.h"

#include <windows.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <utility>

namespace testkit {

namespace {

// Sectors are counted from the start of the file, not from the start of the write.
constexpr uint64_t kSector = 512;

// Every name, folder and the root are compared through this, so paths that differ only in case
// meet.
std::string Lower(std::string text) {
    if (!text.empty()) ::CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

// A write no flush of its file has covered yet.
struct Pending {
    uint64_t position = 0;
    std::string data;
    // The index of the change that made the write; Pieces orders sectors of all files by it.
    size_t change = 0;  // where it stands in the run
};

// A file, whatever names it goes by.
struct Node {
    std::string bytes;    // what the disk surely holds: flushed writes, zeros where a write grew it
    std::string logical;  // what the program sees: every write made
    std::vector<Pending> pending;
    unsigned long attributes = 0;
    unsigned long long writeTime = 0;
};

// One unflushed sector of a pending write: bytes [from, to) of its data.
struct Piece {
    size_t node = 0;
    size_t pending = 0;
    // Offsets into the write's data, not file positions. For 100 bytes written at 1000, the pieces
    // are 0-24 (sector 512) and 24-100 (sector 1024).
    uint64_t from = 0;
    uint64_t to = 0;
};

class Disk {
public:
    // The root is lowered and given a trailing backslash so Relative can match it as a prefix.
    // Folders only get a name; each file gets a node whose flushed and seen bytes both start as
    // the snapshot's.
    Disk(std::string root, const FolderSnapshot& before, unsigned long long now)
        : root_(Lower(root) + "\\"), now_(now) {
        for (const auto& [relative, entry] : before) {
            if (entry.folder) {
                folders_[Lower(relative)] = relative;
                continue;
            }
            Node node;
            node.bytes = node.logical = entry.bytes;
            node.attributes = entry.attributes;
            node.writeTime = entry.writeTime;
            names_[Lower(relative)] = {relative, Add(std::move(node))};
        }
    }

    // Binds an open's serial to the node its path names now. Later writes through that handle then
    // follow the file across a rename or deletion. Opens outside the root, or of names not
    // present, are ignored.
    void Open(const FileOpen& open) {
        const std::optional<std::string> relative = Relative(open.path);
        if (!relative) return;
        const auto found = names_.find(Lower(*relative));
        if (found != names_.end()) opens_[open.serial] = found->second.second;
    }

    void Apply(const FileChange& change, size_t at) {
        const std::optional<std::string> relative = Relative(change.path);
        if (!relative) {
            // A copy from outside the folder into it: its bytes as the source held them.
            const std::optional<std::string> target = Relative(change.target);
            // The empty name matches no file, so Copy takes the bytes the change carries.
            if (change.kind == FileChange::Kind::kCopy && target) Copy({}, change.data, *target, at);
            return;
        }
        const std::string key = Lower(*relative);
        switch (change.kind) {
        case FileChange::Kind::kWrite:
            if (Node* node = Of(change, key)) Write(*node, change.position, change.data, at);
            break;
        case FileChange::Kind::kLength:
            if (Node* node = Of(change, key)) Cut(*node, change.position);
            break;
        case FileChange::Kind::kFlush:
            if (Node* node = Of(change, key)) Flush(*node);
            break;
        case FileChange::Kind::kCreate:
            // Creating over an existing name empties that node in place, flushed bytes included,
            // so handles already bound to it still reach it. A new name gets a fresh node stamped
            // with the model's start time.
            if (const auto found = names_.find(key); found != names_.end()) {
                Node& node = nodes_[found->second.second];
                node.bytes.clear();
                node.logical.clear();
                node.pending.clear();
            } else {
                Node node;
                node.writeTime = now_;
                names_[key] = {*relative, Add(std::move(node))};
            }
            break;
        // Only the name goes. The node stays reachable through open handles, but it drops out of
        // NamedNodes and so out of every state.
        case FileChange::Kind::kDelete: names_.erase(key); break;
        case FileChange::Kind::kMove:
            if (const std::optional<std::string> target = Relative(change.target)) Move(key, *target);
            break;
        case FileChange::Kind::kCopy:
            if (const std::optional<std::string> target = Relative(change.target)) Copy(key, change.data, *target, at);
            break;
        case FileChange::Kind::kFolder: folders_[key] = *relative; break;
        case FileChange::Kind::kUnfolder: folders_.erase(key); break;
        case FileChange::Kind::kOther: break;
        }
    }

    // Every unflushed sector of every file that has a name, in the order they were written.
    std::vector<Piece> Pieces() const {
        std::vector<Piece> pieces;
        for (const size_t node : NamedNodes()) {
            const std::vector<Pending>& pending = nodes_[node].pending;
            for (size_t p = 0; p < pending.size(); ++p) {
                const uint64_t start = pending[p].position;
                const uint64_t end = start + pending[p].data.size();
                for (uint64_t sector = start / kSector * kSector; sector < end; sector += kSector) {
                    pieces.push_back(
                        {node, p, std::max(sector, start) - start, std::min(sector + kSector, end) - start});
                }
            }
        }
        // Pieces of one write share a change index, so the stable sort keeps them in sector order.
        // Choices relies on each write's pieces lying next to each other.
        std::stable_sort(pieces.begin(), pieces.end(), [this](const Piece& a, const Piece& b) {
            return nodes_[a.node].pending[a.pending].change < nodes_[b.node].pending[b.pending].change;
        });
        return pieces;
    }

    // The files with the pieces `landed` marks on the disk.
    FolderSnapshot Files(const std::vector<Piece>& pieces, const std::vector<bool>& landed) const {
        std::map<size_t, std::string> contents;
        // Each named node starts from its flushed bytes, which already hold zeros wherever a write
        // grew the file.
        for (const size_t node : NamedNodes()) contents[node] = nodes_[node].bytes;
        for (size_t i = 0; i < pieces.size(); ++i) {
            if (!landed[i]) continue;
            const Piece& piece = pieces[i];
            const Pending& pending = nodes_[piece.node].pending[piece.pending];
            std::string& bytes = contents[piece.node];
            // The size check keeps every index inside the flushed length.
            for (uint64_t b = piece.from; b < piece.to && pending.position + b < bytes.size(); ++b) {
                bytes[pending.position + b] = pending.data[b];
            }
        }
        FolderSnapshot files;
        for (const auto& [key, named] : folders_) files[named] = SnapshotEntry{true};
        for (const auto& [key, named] : names_) {
            const Node& node = nodes_[named.second];
            // Attributes and write time come from the node, so a renamed file keeps them.
            files[named.first] = SnapshotEntry{false, contents[named.second], node.attributes, node.writeTime};
        }
        return files;
    }

    // Searches every name for the node's current spelling, for descriptions; a node without a name
    // reads as "?".
    std::string NameOf(size_t node) const {
        for (const auto& [key, named] : names_) {
            if (named.second == node) return named.first;
        }
        return "?";
    }

private:
    // Nodes are only appended, so an index held in names_ or opens_ stays valid for the Disk's
    // life.
    size_t Add(Node node) {
        nodes_.push_back(std::move(node));
        return nodes_.size() - 1;
    }

    // A case-insensitive prefix match on the root plus a backslash, with the remainder keeping its
    // case. With root C:\Run, the path c:\run\A\b.dat gives A\b.dat, while the root itself counts
    // as outside.
    std::optional<std::string> Relative(const std::string& path) const {
        if (path.size() <= root_.size() || Lower(path.substr(0, root_.size())) != root_) return std::nullopt;
        return path.substr(root_.size());
    }

    // The file a change through a handle names: the one its open found, else the one its name
    // names now.
    Node* Of(const FileChange& change, const std::string& key) {
        // Serial 0 means no handle. A handle whose open found no name falls back to the current
        // name.
        if (const auto open = opens_.find(change.open); change.open != 0 && open != opens_.end()) {
            return &nodes_[open->second];
        }
        const auto found = names_.find(key);
        return found == names_.end() ? nullptr : &nodes_[found->second.second];
    }

    std::set<size_t> NamedNodes() const {
        std::set<size_t> named;
        for (const auto& [key, entry] : names_) named.insert(entry.second);
        return named;
    }

    // Both strings grow with zeros to the write's end, but only logical takes the data now. Ten
    // bytes written at 600 into an empty file leave bytes as 610 zeros until a flush or a landed
    // piece.
    static void Write(Node& node, uint64_t position, const std::string& data, size_t at) {
        const uint64_t end = position + data.size();
        if (end > node.bytes.size()) node.bytes.resize(end, '\0');
        if (end > node.logical.size()) node.logical.resize(end, '\0');
        std::copy(data.begin(), data.end(), node.logical.begin() + static_cast<ptrdiff_t>(position));
        node.pending.push_back({position, data, at});
    }

    // Pending writes at or past the new length are dropped, and one crossing it is trimmed. A cut
    // to 700 turns a pending 100-byte write at 650 into 50 bytes.
    static void Cut(Node& node, uint64_t length) {
        node.bytes.resize(length, '\0');
        node.logical.resize(length, '\0');
        std::vector<Pending> kept;
        for (Pending& pending : node.pending) {
            if (pending.position >= length) continue;
            if (pending.position + pending.data.size() > length) pending.data.resize(length - pending.position);
            kept.push_back(std::move(pending));
        }
        node.pending = std::move(kept);
    }

    // Copies pending writes in the order they were made, so where two overlap the later wins, as
    // it does in logical.
    static void Flush(Node& node) {
        for (const Pending& pending : node.pending) {
            std::copy(pending.data.begin(), pending.data.end(),
                      node.bytes.begin() + static_cast<ptrdiff_t>(pending.position));
        }
        node.pending.clear();
    }

    void Move(const std::string& from, const std::string& to) {
        // A file moves by rekeying its name onto the same node, so handles and pending writes
        // follow it; an existing target name is replaced.
        if (const auto file = names_.find(from); file != names_.end()) {
            const size_t node = file->second.second;
            names_.erase(file);
            names_[Lower(to)] = {to, node};
            return;
        }
        if (!folders_.count(from)) return;
        // A folder: it and everything beneath it take the new name.
        auto rename = [&](auto& map, auto make) {
            std::vector<std::pair<std::string, typename std::decay_t<decltype(map)>::mapped_type>> moved;
            for (auto entry = map.begin(); entry != map.end();) {
                // Requiring the backslash keeps a move of folder a from touching a sibling named
                // ab.
                if (entry->first == from || entry->first.starts_with(from + "\\")) {
                    moved.emplace_back(entry->first.substr(from.size()), entry->second);
                    entry = map.erase(entry);
                } else {
                    ++entry;
                }
            }
            // Inserting only after the scan keeps entries just moved from being matched again when
            // `to` lies beneath `from`.
            for (auto& [rest, value] : moved) map[Lower(to + rest)] = make(to + rest, value);
        };
        rename(names_, [](const std::string& named, const std::pair<std::string, size_t>& value) {
            return std::pair<std::string, size_t>{named, value.second};
        });
        rename(folders_, [](const std::string& named, const std::string&) { return named; });
    }

    // A copy of the file named `from` in the folder, or (none there) of `outside`, a source's bytes.
    void Copy(const std::string& from, const std::string& outside, const std::string& to, size_t at) {
        Node copy;
        copy.writeTime = now_;
        const auto source = names_.find(from);
        if (source != names_.end()) {
            const Node& original = nodes_[source->second.second];
            copy.attributes = original.attributes;
            copy.writeTime = original.writeTime;
        }
        // The copy's data is the source's logical bytes, made a pending write at change `at`. The
        // copy's flushed bytes are therefore zeros of its full length until a flush or a landed
        // piece fills them.
        Write(copy, 0, source != names_.end() ? nodes_[source->second.second].logical : outside, at);
        names_[Lower(to)] = {to, Add(std::move(copy))};
    }

    std::string root_;
    unsigned long long now_;
    std::vector<Node> nodes_;
    std::map<std::string, std::pair<std::string, size_t>> names_;  // by lower-case name: as named, node
    std::map<std::string, std::string> folders_;                   // by lower-case name: as named
    std::map<uint32_t, size_t> opens_;                             // open serial: node
};

// 64-bit FNV-1a over each name and its bytes, with a folder as "D". Each string is closed by 0xFF
// and its length so that names and contents cannot run into each other. Attributes and write times
// are left out, so states differing only in those count as one.
uint64_t Fingerprint(const FolderSnapshot& files) {
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](const std::string& text) {
        for (const char c : text) hash = (hash ^ static_cast<uint8_t>(c)) * 1099511628211ull;
        hash = (hash ^ 0xFF) * 1099511628211ull;
        hash = (hash ^ text.size()) * 1099511628211ull;
    };
    for (const auto& [name, entry] : files) {
        mix(name);
        mix(entry.folder ? "D" : entry.bytes);
    }
    return hash;
}

// Which pieces land in each state tried at one moment: `pieces` grouped by the write they belong to.
std::vector<std::vector<bool>> Choices(const std::vector<Piece>& pieces, const CrashLimits& limits, size_t seed) {
    std::vector<std::vector<bool>> choices;
    const size_t n = pieces.size();
    // Up to everySubsetUpTo pieces, every one of the 2^n masks is tried, bit i for piece i: 1024
    // with the default 10, and one empty choice when nothing is pending.
    if (n <= limits.everySubsetUpTo) {
        for (uint64_t mask = 0; mask < (uint64_t{1} << n); ++mask) {
            std::vector<bool> landed(n);
            for (size_t i = 0; i < n; ++i) landed[i] = (mask >> i & 1) != 0;
            choices.push_back(std::move(landed));
        }
        return choices;
    }
    // The writes, as ranges of pieces.
    std::vector<std::pair<size_t, size_t>> writes;
    for (size_t i = 0; i < n; ++i) {
        // A new range starts where the node or write changes. Pieces (0,0),(0,0),(1,0) give the
        // ranges [0,2) and [2,3).
        if (i == 0 || pieces[i].node != pieces[i - 1].node || pieces[i].pending != pieces[i - 1].pending) {
            writes.push_back({i, i});
        }
        writes.back().second = i + 1;
    }
    choices.push_back(std::vector<bool>(n, false));
    choices.push_back(std::vector<bool>(n, true));
    for (const auto& [first, end] : writes) {
        // For each write, first with all others absent and then with all others present: the write
        // alone flipped, and its head and its tail at each inner sector boundary. A 3-piece write
        // gives 2×(1+2×2)=10 choices.
        for (const bool others : {false, true}) {
            std::vector<bool> alone(n, others);
            for (size_t i = first; i < end; ++i) alone[i] = !others;
            choices.push_back(std::move(alone));
            for (size_t cut = first + 1; cut < end; ++cut) {
                std::vector<bool> head(n, others), tail(n, others);
                for (size_t i = first; i < end; ++i) {
                    head[i] = i < cut;
                    tail[i] = i >= cut;
                }
                choices.push_back(std::move(head));
                choices.push_back(std::move(tail));
            }
        }
    }
    // Seeded from the moment, so samples differ between moments yet repeat on every run.
    std::mt19937 random(static_cast<uint32_t>(seed * 7919 + 17));
    for (size_t s = 0; s < limits.sampled; ++s) {
        std::vector<bool> landed(n);
        for (const auto& [first, end] : writes) {
            // Mode 0 drops the write, 1 lands it whole, and 2 lands each sector on a coin flip;
            // repeats are removed later by fingerprint.
            const uint32_t mode = random() % 3;
            for (size_t i = first; i < end; ++i) landed[i] = mode == 1 || (mode == 2 && (random() & 1) != 0);
        }
        choices.push_back(std::move(landed));
    }
    return choices;
}

// Names each landed piece by file, write index within that file and byte range of its data. The
// list is cut with ", ..." once it passes 600 characters.
std::string Landed(const Disk& disk, const std::vector<Piece>& pieces, const std::vector<bool>& landed) {
    size_t count = 0;
    for (const bool l : landed) count += l;
    std::string text = std::to_string(count) + " of " + std::to_string(pieces.size()) + " unflushed sectors landed";
    std::string which;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (!landed[i]) continue;
        which += which.empty() ? ": " : ", ";
        which += disk.NameOf(pieces[i].node) + " write " + std::to_string(pieces[i].pending) + " bytes " +
                 std::to_string(pieces[i].from) + "-" + std::to_string(pieces[i].to);
        if (which.size() > 600) {
            which += ", ...";
            break;
        }
    }
    return text + which;
}

// The current time as a FILETIME count, stamped on files the run creates or copies in from
// outside.
unsigned long long Now() {
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    return (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

}  // namespace

CrashModel::CrashModel(std::string root, FolderSnapshot before, std::vector<FileChange> changes,
                       std::vector<FileOpen> opens)
    : root_(std::move(root)), before_(std::move(before)), changes_(std::move(changes)), opens_(std::move(opens)) {}

size_t CrashModel::ForEachState(const CrashLimits& limits, const std::function<bool(const CrashState&)>& visit) const {
    // A fresh Disk for each call lets the const model be walked again.
    Disk disk(root_, before_, Now());
    std::set<uint64_t> seen;
    size_t visited = 0;
    size_t nextOpen = 0;
    // Moment m is a cut before change m, and the extra last moment is the cut after the final
    // change, so n changes give n+1 moments.
    for (size_t moment = 0; moment <= changes_.size(); ++moment) {
        while (nextOpen < opens_.size() && opens_[nextOpen].changesBefore <= moment) disk.Open(opens_[nextOpen++]);
        const std::vector<Piece> pieces = disk.Pieces();
        const std::string where =
            moment < changes_.size() ? "cut before " + Describe(changes_[moment]) : "cut after the last change";
        for (const std::vector<bool>& landed : Choices(pieces, limits, moment)) {
            CrashState state;
            state.files = disk.Files(pieces, landed);
            // `seen` spans all moments, so a state reached again later is skipped.
            if (!seen.insert(Fingerprint(state.files)).second) continue;
            state.moment = moment;
            state.description = where + "; " + Landed(disk, pieces, landed);
            ++visited;
            // The count includes the state for which visit returned false.
            if (!visit(state)) return visited;
        }
        if (moment < changes_.size()) disk.Apply(changes_[moment], moment);
    }
    return visited;
}

}  // namespace testkit
