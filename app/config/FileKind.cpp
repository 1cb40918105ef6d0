/*
 * Classifies what a path leads to, so that a failed load can be explained. Links are followed, so
 * a link whose target is gone counts as Missing.
 */
#include "app/config/FileKind.h"

#include "platform/text/CodePage.h"

#include <filesystem>
#include <system_error>

FileKind FileKindAt(const CString& path)
{
    // With an error code status does not throw; a failed query yields a type that ends in the
    // default case.
    std::error_code error;
    switch (std::filesystem::status(platform::ToUtf8(path.GetString()), error).type()) {
    case std::filesystem::file_type::not_found:
        return FileKind::Missing;
    case std::filesystem::file_type::regular:
        return FileKind::File;
    case std::filesystem::file_type::directory:
        return FileKind::Folder;
    case std::filesystem::file_type::fifo:
        return FileKind::Pipe;
    case std::filesystem::file_type::character:
    case std::filesystem::file_type::block:
        return FileKind::Device;
    case std::filesystem::file_type::socket:
        return FileKind::Socket;
    default:
        return FileKind::Unknown;
    }
}
