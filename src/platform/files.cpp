#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "common/types.h"

namespace {

// DOS-style wildcard: '*' any run of characters, '?' one character.
bool matches(std::string_view pattern, std::string_view name) {
    if (pattern.empty()) return name.empty();
    if (pattern[0] == '*') {
        for (std::size_t i = 0; i <= name.size(); ++i)
            if (matches(pattern.substr(1), name.substr(i))) return true;
        return false;
    }
    if (name.empty()) return false;
    if (pattern[0] != '?' && pattern[0] != name[0]) return false;
    return matches(pattern.substr(1), name.substr(1));
}

}  // namespace

Files::Files(std::string workDir) : dir_(workDir.empty() ? std::string(".") : std::move(workDir)) {}

std::string Files::path(std::string_view name) const { return dir_ + "/" + std::string(name); }

std::vector<std::string> Files::list(std::string_view wildcard) const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir_, ec)) {
        std::string n = entry.path().filename().string();
        if (entry.is_regular_file(ec) && matches(wildcard, n)) names.push_back(n);
    }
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
            failures_.erase(it);
            return true;
        }
    }
    return false;
}

void Files::fail(std::string_view op, std::string_view name, std::string_view reason) const {
    std::fprintf(stderr, "stavadlo: run-time error: cannot %.*s %.*s: %.*s\n", int(op.size()), op.data(),
                 int(name.size()), name.data(), int(reason.size()), reason.data());
    std::fflush(stderr);
    throw ProgramExit{1};
}

Bytes Files::readRecords(std::string_view name, std::size_t recordSize) {
    if (injected("open", name)) fail("open", name, "injected failure");
    std::ifstream in(path(name), std::ios::binary);
    if (!in) fail("open", name, std::strerror(errno));
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (injected("read", name) || in.bad()) fail("read", name, "read error");
    if (recordSize != 0 && bytes.size() % recordSize != 0)
        fail("read", name,
             "length " + std::to_string(bytes.size()) + " is not a whole number of " + std::to_string(recordSize) +
                 "-byte records");
    return bytes;
}

void Files::create(std::string_view name) { writeAll(name, {}); }

void Files::writeAll(std::string_view name, const Bytes& bytes) {
    if (injected("create", name)) fail("create", name, "injected failure");
    std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
    if (!out) fail("create", name, std::strerror(errno));
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (injected("write", name) || !out) fail("write", name, "write error");
}

void Files::append(std::string_view name, const Bytes& bytes) {
    if (injected("open", name)) fail("open", name, "injected failure");
    if (!exists(name)) fail("open", name, "no such file");
    std::ofstream out(path(name), std::ios::binary | std::ios::app);
    if (!out) fail("open", name, std::strerror(errno));
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (injected("write", name) || !out) fail("write", name, "write error");
}

void Files::appendLine(std::string_view name, std::string_view line) {
    Bytes bytes(line.begin(), line.end());
    bytes.push_back('\r');
    bytes.push_back('\n');
    append(name, bytes);
}
