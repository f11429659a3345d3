// The device file of a device stand-in, read again only when it changed.
// Header-only, so each stand-in library keeps its own copy.
#pragma once

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

// What was last read of a device file.
struct SimulationFile
{
    std::string name;
    bool seen = false;
    bool exists = false;
    struct stat status{};
    std::string content;

    // Reads the named file (empty name or a missing file: no content) when
    // forced, at the first call, or when its name or its look (inode, size,
    // time) changed; true when the name or the content differ from the last
    // read.
    bool Refresh(const std::string& fileName, bool force)
    {
        struct stat now{};
        const bool present = !fileName.empty() && ::stat(fileName.c_str(), &now) == 0;
        if (!force && seen && fileName == name && present && exists && SameLook(now, status))
            return false;
        std::string text;
        if (present)
        {
            std::ifstream in(fileName, std::ios::binary);
            std::ostringstream read;
            read << in.rdbuf();
            text = read.str();
        }
        const bool changed = !seen || fileName != name || text != content;
        name = fileName;
        seen = true;
        exists = present;
        status = now;
        content = text;
        return changed;
    }

private:
    static bool SameLook(const struct stat& a, const struct stat& b)
    {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
               a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
    }
};

// Calls visit(number, line, first word, fields after it) for each line of a
// device file that holds a word and is not a comment ("#"); a CR before the
// line end is dropped.
template <class Visit> void ForEachSimulationLine(const std::string& content, Visit visit)
{
    std::istringstream lines(content);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream fields(line);
        std::string first;
        if (!(fields >> first) || first[0] == '#')
            continue;
        visit(number, line, first, fields);
    }
}
