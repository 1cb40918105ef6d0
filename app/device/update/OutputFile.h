#pragma once

// A new file in place of whatever had its name, never written through a symbolic link, never executable.
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <cstddef>

class OutputFile {
public:
    // Read-only files get no write permission for anyone.
    OutputFile(const CString& path, bool readOnly = false);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool IsOpen() const { return m_descriptor >= 0; }
    // False when not every byte was written (a full disk, a size limit, an error).
    bool WriteAll(const void* data, size_t length);
    // Closes the file; false when closing reported a write error.
    bool Close();
    // The system's error code of the last failure to create, write or close the file.
    DWORD LastError() const { return m_error; }

private:
    void Failed(int error);

    int m_descriptor = -1;
    DWORD m_error = 0;
};

// Removes a file (or a link, never what it points to); true when nothing of that name is left.
bool RemoveFile(const CString& path);
