/*
 * Picks the directory a run works in and, when that is the user's own, fills it. The working
 * directory, environment and program path are gathered first into a DataDirInputs, so the choice
 * itself depends only on them and on the files it finds. chooseDataDir returns at the first step
 * that settles the matter, with either a directory in dir or an empty dir and the reason in error.
 * chooseWorkDir joins the two halves and prints the outcome.
 */
#include "data_dir.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "common/data_files.h"

namespace fs = std::filesystem;

namespace {


const char* const otherDirHint = "stavadlo: -C DIR names another directory to work in\n";

bool isFile(const fs::path& p) {
    std::error_code ec;
    // With an error_code a missing or unreachable path gives false instead of an exception, so
    // both count as no file.
    return fs::is_regular_file(p, ec);
}

int countDataFiles(const fs::path& dir) {
    int n = 0;
    for (const char* f : dataFiles::railway) n += isFile(dir / f);
    return n;
}

std::optional<std::string> env(const char* name) {
    if (const char* v = std::getenv(name)) return std::string(v);
    return std::nullopt;
}

// An empty or relative XDG_DATA_HOME counts as unset, as the base directory convention says.
std::optional<fs::path> userDir(const DataDirInputs& in) {
    // With XDG_DATA_HOME=/srv/d the result is /srv/d/stavadlo; with the relative value d, HOME
    // decides instead.
    if (in.xdgDataHome && !in.xdgDataHome->empty() && fs::path(*in.xdgDataHome).is_absolute())
        return fs::path(*in.xdgDataHome) / "stavadlo";
    if (in.home && !in.home->empty()) return fs::path(*in.home) / ".local" / "share" / "stavadlo";
    return std::nullopt;
}

// Copies through a temporary name, so that a copy cut short never passes for a data file.
bool copyInto(const fs::path& from, const fs::path& to, std::string& error) {
    const fs::path part = to.string() + ".part";
    std::error_code ec;
    // The temporary file lies beside its target, so the rename stays within one directory. A .part
    // file left by an interrupted run is simply overwritten.
    if (fs::copy_file(from, part, fs::copy_options::overwrite_existing, ec)) fs::rename(part, to, ec);
    if (ec) {
        fs::remove(part, ec);
        error = "stavadlo: cannot copy " + from.string() + " to " + to.string() + ": " + ec.message() + "\n";
        return false;
    }
    return true;
}

}  // namespace

DataDirInputs dataDirInputsHere(const char* argv0) {
    DataDirInputs in;
    std::error_code ec;
    in.cwd = fs::current_path(ec);
    if (ec) in.cwd = ".";
    in.xdgDataHome = env("XDG_DATA_HOME");
    in.home = env("HOME");
    in.executable = fs::read_symlink("/proc/self/exe", ec);
    // Without a readable /proc/self/exe the path comes from argv[0]; if that is null too,
    // executable stays empty.
    if (ec && argv0) in.executable = fs::absolute(argv0, ec);
    return in;
}

std::vector<fs::path> installedDataDirs(const fs::path& executable) {
    // For /usr/bin/stavadlo the candidates are /usr/share/stavadlo, then /usr/bin/share/stavadlo.
    const fs::path bin = executable.parent_path();
    return {(bin / ".." / "share" / "stavadlo").lexically_normal(), bin / "share" / "stavadlo"};
}

DataDirChoice chooseDataDir(const DataDirInputs& in) {
    DataDirChoice out;
    if (countDataFiles(in.cwd) > 0) {
        out.dir = in.cwd.string();
        return out;
    }

    const std::optional<fs::path> user = userDir(in);
    if (!user) {
        out.error = "stavadlo: the working directory holds no railway data, and without HOME or XDG_DATA_HOME "
                    "there is no directory of your own to work in; -C DIR names one\n";
        return out;
    }
    // Unlike the working directory, this one must hold the full set; a partial one goes on to be
    // completed. The 6 here and below must match the length of dataFiles::railway.
    if (countDataFiles(*user) == 6) {
        out.dir = user->string();
        return out;
    }

    std::optional<fs::path> installed;
    const std::vector<fs::path> candidates = installedDataDirs(in.executable);
    for (const fs::path& c : candidates)
        if (countDataFiles(c) == 6) {
            installed = c;
            break;
        }
    if (!installed) {
        out.error = "stavadlo: the working directory " + in.cwd.string() + " holds no railway data (KVA.STU, "
                    "KVA.TRU, KVA.NAV, KVA.DOK, KVA.ZTB, KVA.GVD), and the installed data to fill " +
                    user->string() + " with are missing: looked in";
        for (const fs::path& c : candidates) out.error += " " + c.string();
        out.error += "\nstavadlo: reinstall the program, or name a directory with the data files by -C DIR\n";
        return out;
    }

    std::error_code ec;
    fs::create_directories(*user, ec);
    if (ec) {
        out.error = "stavadlo: cannot create " + user->string() + ": " + ec.message() + "\n" + otherDirHint;
        return out;
    }
    // After a failed copy the files already placed stay, and the next run finds fewer than 6 and
    // copies only the rest.
    for (const char* f : dataFiles::railway)
        if (!isFile(*user / f) && !copyInto(*installed / f, *user / f, out.error)) {
            out.error += otherDirHint;
            return out;
        }
    out.dir = user->string();
    out.notice = "stavadlo: working in " + out.dir + ", filled with the railway data from " + installed->string() +
                 "\n";
    return out;
}

bool chooseWorkDir(std::string& workDir, const char* argv0) {
    const DataDirChoice c = chooseDataDir(dataDirInputsHere(argv0));
    // An empty dir marks failure; on success the notice may be empty, and then nothing is printed.
    std::fputs(c.dir.empty() ? c.error.c_str() : c.notice.c_str(), stderr);
    if (c.dir.empty()) return false;
    workDir = c.dir;
    return true;
}
