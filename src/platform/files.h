// Record files and text files of the working directory. Every failed operation ends the
// program with the run-time error report: one line on standard error naming the operation,
// the file and the reason, then ProgramExit with a non-zero code. Tests inject failures.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using Bytes = std::vector<uint8_t>;

class Files {
public:
    explicit Files(std::string workDir);
    ~Files();
    // A copy works in the same directory and opens its own files.
    Files(const Files& other);
    Files& operator=(const Files& other);

    const std::string& workDir() const { return dir_; }

    // Names in the working directory matching a DOS wildcard such as "KVA.*" (case-sensitive).
    std::vector<std::string> list(std::string_view wildcard) const;
    bool exists(std::string_view name) const;

    // Reads a whole record file; its length must be a whole number of records.
    Bytes readRecords(std::string_view name, std::size_t recordSize);
    // Creates (or empties) a file.
    void create(std::string_view name);
    // Writes a whole file anew.
    void writeAll(std::string_view name, const Bytes& bytes);
    // Writes a whole file anew through a temporary file beside it, renamed over it once it is
    // complete on disk, so that the file is either the old one or the new one. Returns the
    // reason when it failed (the old file then stands), empty when it worked; it never ends
    // the program, for a failed save is no reason to lose the run.
    std::string replace(std::string_view name, const Bytes& bytes);
    // Appends bytes at the end of an existing file.
    void append(std::string_view name, const Bytes& bytes);
    // Appends one text line ended by CR LF to an existing text file.
    void appendLine(std::string_view name, std::string_view line);

    // The next operation of that kind ("open", "read", "create", "write") on that file fails
    // as if the disk had refused it. For tests of the error paths.
    void injectFailure(std::string op, std::string name);

    // Reports a failed operation and ends the program with exit code 1. The report names the
    // file by its path, so that it can be found when the run works in another directory.
    [[noreturn]] void fail(std::string_view op, std::string_view name, std::string_view reason) const;

private:
    bool injected(std::string_view op, std::string_view name);
    std::string path(std::string_view name) const;
    // The descriptor an append writes through, opened at the first append to the file and kept:
    // the protocol takes a record at nearly every move of a train, and opening the file for each
    // cost more than all the simulation of a quiet minute.
    int appendDescriptor(std::string_view name);
    void forget(std::string_view name);
    void forgetAll();

    struct OpenForAppend {
        std::string name;
        int fd;
    };

    std::string dir_;
    std::vector<std::pair<std::string, std::string>> failures_;
    std::vector<OpenForAppend> open_;
};
