#pragma once

#include <QString>

namespace eira::platform {

// The program's own files and directories give no access to other users: a
// dataset holds tenants, bank accounts and password hashes, and what guards
// them is the permissions of its directories. The group keeps its access, so
// that a dataset shared by a group of users goes on working. What an
// existing file or directory allows is left as it is.
struct Permissions {
    static constexpr unsigned file = 0660;
    static constexpr unsigned directory = 0770;

    // Makes the directory, its parent being there; true when it is there now.
    // `error` holds the system's error number when not.
    static bool makeDirectory(const QString& path, int& error);
    // Makes the directory and every missing level above it.
    static bool makePath(const QString& path);
    // Makes an empty file unless there is one; true when it is there now.
    static bool makeFile(const QString& path, int& error);
};

} // namespace eira::platform
