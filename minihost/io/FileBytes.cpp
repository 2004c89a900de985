#include "io/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace minihost::io {

namespace {

[[noreturn]] void fail(const std::string& file, const std::string& what, int error)
{
    throw FileError(file + ": " + what + ": " + std::strerror(error) + "; nothing was written");
}

// Closes (when still open) and removes the temporary file, then reports.
[[noreturn]] void abandon(int fd, const std::string& tmp, const std::string& file, const std::string& what)
{
    int error = errno;
    if (fd >= 0)
        ::close(fd);
    ::unlink(tmp.c_str());
    fail(file, what, error);
}

} // namespace

std::string readFileBytes(const std::filesystem::path& file)
{
    const std::string name = file.string();
    int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw FileError(name + ": cannot open: " + std::strerror(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        throw FileError(name + ": cannot read: " + std::strerror(errno));
    if (S_ISDIR(st.st_mode))
        throw FileError(name + ": cannot read: " + std::strerror(EISDIR));
    std::string bytes;
    if (S_ISREG(st.st_mode) && st.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[1 << 16];
    while (true) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw FileError(name + ": cannot read: " + std::strerror(errno));
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

void writeFileAtomically(const std::filesystem::path& file, std::string_view bytes, const char* what)
{
    const std::string name = file.string();
    const std::string cannotWrite = what ? std::string("cannot write ") + what : std::string("cannot write");
    // A temporary file beside the target, so that the final rename stays within one file system. Its name
    // starts with the target's (shortened so that it fits the longest name a folder takes).
    std::filesystem::path dir = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    // Appended, not "." + temporary: g++ -O3 sees a possible overlapping copy in that operator+ (-Wrestrict).
    std::string tmp = (dir / std::string(".").append(file.filename().string(), 0, 200).append(".XXXXXX")).string();
    int fd = ::mkstemp(tmp.data());
    if (fd < 0)
        fail(name, cannotWrite, errno);
    // Keep the permissions of a file being replaced; a new file gets the usual ones.
    struct stat st {};
    mode_t mode;
    if (::stat(name.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd, mode) != 0)
        abandon(fd, tmp, name, "cannot set permissions");
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            abandon(fd, tmp, name, cannotWrite);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0)
        abandon(-1, tmp, name, cannotWrite);
    if (std::rename(tmp.c_str(), name.c_str()) != 0)
        abandon(-1, tmp, name, what ? std::string("cannot replace ") + what : "cannot replace");
}

} // namespace minihost::io
