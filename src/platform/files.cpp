/*
 * Lists, reads, rewrites and appends to the files of one directory, turning each name into a path
 * under it. Appends go through a list of descriptors that stay open between calls; rewriting or
 * replacing a file first drops its descriptor, so the next append looks the name up again. Errors
 * travel through errno, which is cleared before a system call and turned into text right after it,
 * before a cleanup call can change it. Reading, rewriting and appending then throw through one
 * reporting method, while replacing hands the text back. Injected failures are used up at the same
 * points as real ones.
 */
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/printable.h"
#include "common/types.h"

namespace {

// DOS-style wildcard: '*' any run of characters, '?' one character.
bool matches(std::string_view pattern, std::string_view name) {
    if (pattern.empty()) return name.empty();
    if (pattern[0] == '*') {
        // The star tries each split of the name, from taking nothing to taking all that is left,
        // so "KVA.*" matches "KVA." as well as "KVA.12".
        for (std::size_t i = 0; i <= name.size(); ++i)
            if (matches(pattern.substr(1), name.substr(i))) return true;
        return false;
    }
    // Tested only after the star, which may still match an empty rest; '?' and plain characters
    // need one character to consume.
    if (name.empty()) return false;
    if (pattern[0] != '?' && pattern[0] != name[0]) return false;
    return matches(pattern.substr(1), name.substr(1));
}

// What the system said about the last failed call; streams do not always leave errno set.
std::string reasonFromErrno(const char* fallback) {
    // Meaningful only if the caller set errno to 0 before the call; otherwise the text could
    // describe an older failure.
    return errno != 0 ? std::string(std::strerror(errno)) : std::string(fallback);
}

}  // namespace

Files::Files(std::string workDir) : dir_(workDir.empty() ? std::string(".") : std::move(workDir)) {}

Files::~Files() { forgetAll(); }

// The descriptors stay with the source: each object closes its own on destruction, so a shared
// number would be closed twice. Pending injected failures are copied.
Files::Files(const Files& other) : dir_(other.dir_), failures_(other.failures_) {}

Files& Files::operator=(const Files& other) {
    if (this != &other) {
        // The open descriptors belong to files of the old directory, so they go before the
        // directory changes.
        forgetAll();
        dir_ = other.dir_;
        failures_ = other.failures_;
    }
    return *this;
}

void Files::forget(std::string_view name) {
    for (auto it = open_.begin(); it != open_.end(); ++it) {
        if (it->name == name) {
            ::close(it->fd);
            open_.erase(it);
            // Erasing invalidates the iterator, and a name is listed at most once, so the search
            // ends here.
            return;
        }
    }
}

void Files::forgetAll() {
    for (const OpenForAppend& f : open_) ::close(f.fd);
    open_.clear();
}

int Files::appendDescriptor(std::string_view name) {
    for (const OpenForAppend& f : open_)
        if (f.name == name) return f.fd;
    errno = 0;
    // O_APPEND puts each write at the current end of the file, also after the file has been
    // shortened.
    const int fd = ::open(path(name).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd >= 0) open_.push_back({std::string(name), fd});
    // A failed open is not remembered, so a later append tries again; errno is left for the caller
    // to read.
    return fd;
}

std::string Files::path(std::string_view name) const { return dir_ + "/" + std::string(name); }

std::vector<std::string> Files::list(std::string_view wildcard) const {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a directory that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(dir_, ec)) {
        std::string n = entry.path().filename().string();
        if (entry.is_regular_file(ec) && matches(wildcard, n)) names.push_back(n);
    }
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

bool Files::exists(std::string_view name) const {
    std::error_code ec;
    return std::filesystem::is_regular_file(path(name), ec);
}

void Files::injectFailure(std::string op, std::string name) { failures_.emplace_back(std::move(op), std::move(name)); }

bool Files::injected(std::string_view op, std::string_view name) {
    for (auto it = failures_.begin(); it != failures_.end(); ++it) {
        if (it->first == op && it->second == name) {
            // Each entry works once; the same failure injected twice refuses two operations.
            failures_.erase(it);
            return true;
        }
    }
    return false;
}

void Files::fail(std::string_view op, std::string_view name, std::string_view reason) const {
    const std::string where = dir_ == "." ? std::string(name) : path(name);
    const std::string why = printableText(reason);
    std::fprintf(stderr, "stavadlo: run-time error: cannot %.*s %s: %s\n", int(op.size()), op.data(),
                 printableText(where).c_str(), why.c_str());
    std::fflush(stderr);
    throw ProgramExit{1};
}

Bytes Files::readRecords(std::string_view name, std::size_t recordSize) {
    if (injected("open", name)) fail("open", name, "injected failure");
    errno = 0;
    std::FILE* in = std::fopen(path(name).c_str(), "rb");
    if (in == nullptr) fail("open", name, reasonFromErrno("cannot open"));
    Bytes bytes;
    uint8_t chunk[16384];
    std::size_t n = 0;
    errno = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    // A directory opens like a file on Linux and only refuses to be read.
    const bool readError = std::ferror(in) != 0;
    // Taken before fclose, which may change errno. The failures are thrown only after the stream
    // is closed, so it does not leak.
    const std::string reason = reasonFromErrno("read error");
    std::fclose(in);
    if (injected("read", name)) fail("read", name, "injected failure");
    if (readError) fail("read", name, reason);
    // A record size of 0 skips the check. With 32-byte records, 100 bytes leave 4 over and fail,
    // while an empty file passes as zero records.
    if (recordSize != 0 && bytes.size() % recordSize != 0)
        fail("read", name,
             "length " + std::to_string(bytes.size()) + " is not a whole number of " + std::to_string(recordSize) +
                 "-byte records");
    return bytes;
}

void Files::create(std::string_view name) { writeAll(name, {}); }

void Files::writeAll(std::string_view name, const Bytes& bytes) {
    forget(name);
    if (injected("create", name)) fail("create", name, "injected failure");
    errno = 0;
    std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
    if (!out) fail("create", name, reasonFromErrno("cannot create"));
    errno = 0;
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();  // buffered bytes reach the disk only here, so a full disk shows up here
    if (injected("write", name)) fail("write", name, "injected failure");
    if (!out) fail("write", name, reasonFromErrno("write error"));
}

std::string Files::replace(std::string_view name, const Bytes& bytes) {
    const std::string target = path(name);
    const std::string temporary = target + ".TMP";
    forget(name);
    if (injected("write", name)) return "injected failure";
    errno = 0;
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return reasonFromErrno("cannot create");
    std::size_t done = 0;
    std::string reason;
    // A write may take only part: if 4096 of 10000 bytes go out, the next round starts at 4096. A
    // result of 0 counts as an error, or the loop could spin for good.
    while (done < bytes.size() && reason.empty()) {
        errno = 0;
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) reason = reasonFromErrno("write error");
        else done += std::size_t(n);
    }
    errno = 0;
    // The data must be on disk before the rename, or a crash could leave the name on an incomplete
    // file.
    if (reason.empty() && ::fsync(fd) != 0) reason = reasonFromErrno("write error");
    // Closes even after an earlier error, but keeps the first reason.
    if (::close(fd) != 0 && reason.empty()) reason = reasonFromErrno("write error");
    errno = 0;
    if (reason.empty() && std::rename(temporary.c_str(), target.c_str()) != 0) reason = reasonFromErrno("cannot rename");
    if (!reason.empty()) ::unlink(temporary.c_str());
    return reason;
}

void Files::append(std::string_view name, const Bytes& bytes) {
    if (injected("open", name)) fail("open", name, "injected failure");
    // Appending never creates: the file was made at start-up, and its loss is an error. A file
    // removed or renamed over since the last append has no links left, and is looked for anew.
    struct stat st {};
    int fd = -1;
    // The first round may meet a kept descriptor whose file is gone; dropping it makes the second
    // round open whatever now bears the name.
    for (int attempt = 0; attempt < 2; ++attempt) {
        fd = appendDescriptor(name);
        if (fd < 0) fail("open", name, reasonFromErrno("cannot open"));
        errno = 0;
        // The size read here is also the length the file is cut back to if the write fails.
        if (::fstat(fd, &st) != 0) {
            const std::string reason = reasonFromErrno("cannot open");
            forget(name);
            fail("open", name, reason);
        }
        if (st.st_nlink > 0) break;
        forget(name);
    }
    if (st.st_nlink == 0) fail("open", name, "the file was removed");
    // An injected failure refuses the write half way, as a disk that fills up mid-record does.
    const bool refuse = injected("write", name);
    // For an 81-byte record, a refused write puts out 40 bytes, which are then cut off again
    // below.
    const std::size_t toWrite = refuse ? bytes.size() / 2 : bytes.size();
    std::size_t done = 0;
    std::string reason;
    while (done < toWrite) {
        errno = 0;
        const ssize_t n = ::write(fd, bytes.data() + done, toWrite - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            reason = reasonFromErrno("write error");
            break;
        }
        done += std::size_t(n);
    }
    if (refuse && reason.empty()) reason = "injected failure";
    // On success the descriptor stays open for the next append.
    if (reason.empty()) return;
    // Whole records or nothing: what reached the file of this append is taken back, so the
    // file ends with the last whole record or line before the error is reported. Shortening
    // a file needs no space and stays within any size limit.
    if (done > 0 && ::ftruncate(fd, st.st_size) != 0)
        reason += " (and the part written could not be taken back: " + reasonFromErrno("truncate error") + ")";
    // Closed before the throw, so an append after a failure starts from a fresh open.
    forget(name);
    fail("write", name, reason);
}

void Files::appendLine(std::string_view name, std::string_view line) {
    Bytes bytes(line.begin(), line.end());
    bytes.push_back('\r');
    bytes.push_back('\n');
    // Text and line ending go in one append, so a failure takes back both together.
    append(name, bytes);
}
