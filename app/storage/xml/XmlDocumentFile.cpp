/*
 * Moves an XML document between its in-memory wide text and a file, in either direction, through
 * one XmlFileState that lives for a single load or save. A load reads the bytes, works out their
 * encoding from a byte-order mark, a declaration or a test of the bytes, converts them to wide
 * text and hands that to Parse. A save picks the encoding from the flags or the text's own
 * declaration, writes mark and body, and commits only if each write succeeded. Both gather
 * findings in the state's m_result and pass them to the caller on success and on failure.
 */
#include "app/storage/xml/XmlDocument.h"

#include "app/storage/xml/XmlEncodingDetection.h"
#include "app/storage/xml/XmlTextConverter.h"
#include "platform/base/SystemMessage.h"
#include "platform/base/WinError.h"
#include "platform/files/FileSystem.h"
#include "platform/files/ReplacingFile.h"
#include "platform/text/CodePage.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace {

// ReadBit and WriteBit mark the direction inside one call only. Both are masked off before the
// flags go back to the document or the caller, so they must not overlap the byte-order bits.
constexpr int ReadBit = 0x10000;
constexpr int WriteBit = 0x20000;
constexpr int ByteOrderBits = XmlDocument::BomUtf8 | XmlDocument::BomUtf16LE | XmlDocument::BomUtf16BE;
constexpr size_t ProbeSize = 1024;
constexpr DWORD MaxMessageLength = 99;
constexpr UINT Utf16LittleEndian = 1200;

struct ByteOrderMark {
    int flag;
    std::string_view bytes;
    const wchar_t* encoding;
    int unitSize;
};

// Order matters to SaveFile, which takes the first entry whose flag is set: with both BomUtf8 and
// BomUtf16LE given, UTF-8 wins. No mark contains a zero byte, so the views built from the literals
// have their full lengths of 3, 2 and 2.
constexpr ByteOrderMark ByteOrderMarks[] = {
    { XmlDocument::BomUtf8, "\xEF\xBB\xBF", L"UTF-8", 1 },
    { XmlDocument::BomUtf16LE, "\xFF\xFE", L"UTF-16LE", 2 },
    { XmlDocument::BomUtf16BE, "\xFE\xFF", L"UTF-16BE", 2 },
};

// What one load or save knows about its file, for the length of the call.
class XmlFileState {
public:
    explicit XmlFileState(int flags)
        : m_flags(flags)
    {
    }

    // The file is written beside its place and put there whole by Close; only a regular file, or a new one, is
    // taken, and the check never waits on what is there.
    bool Open(LPCWSTR fileName)
    {
        if (!fileName || !*fileName) {
            // RecordFileError takes its code from GetLastError, so a missing name has to set one
            // first or an unrelated earlier error would be reported.
            SetLastError(ERROR_PATH_NOT_FOUND);
            RecordFileError();
            return false;
        }
        if (!m_file.Open(platform::NativePath(fileName))) {
            RecordFileError();
            return false;
        }
        return true;
    }

    // The whole file when it is a regular file within the limit; a FIFO or a device is refused without waiting.
    std::optional<std::string> Read(LPCWSTR fileName, long maxBytes)
    {
        if (!fileName || !*fileName) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            RecordFileError();
            return std::nullopt;
        }
        auto bytes = platform::ReadRegularFile(platform::NativePath(fileName), static_cast<size_t>(maxBytes));
        if (!bytes)
            RecordFileError();
        return bytes;
    }

    // Puts the written file in its place; without written, leaves whatever was there as it was.
    void Close(bool written)
    {
        if (written && !m_file.Commit()) {
            RecordFileError();
            // Kept apart from the write result because SaveFile reads it after Close to decide its
            // return value.
            m_closeFailed = true;
        }
    }

    void RecordFileError()
    {
        // Fetched before any other call, since later system calls may overwrite the thread's last
        // error.
        DWORD code = GetLastError();
        wchar_t message[MaxMessageLength + 1] = {};
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, message,
            MaxMessageLength + 1, nullptr);
        std::wstring_view text(message);
        // System messages usually end in a line break; the text is cut at the first one. Without
        // one, find_first_of gives npos and the whole message stays. If FormatMessageW fails, the
        // zeroed buffer gives an empty text and the code is still recorded.
        text = text.substr(0, text.find_first_of(L"\r\n"));
        m_result.Add(L"file_error", { .msg = CString(text), .n = code });
    }

    bool Write(std::string_view bytes)
    {
        if (m_file.Write(bytes))
            return true;
        RecordFileError();
        return false;
    }

    platform::ReplacingFile m_file;
    int m_flags;
    long m_bytesToRead = 0;
    long m_fileSize = 0;
    long m_position = 0;
    int m_unitSize = 1;
    long m_units = 0;
    XmlResultText m_result;
    CString m_encoding;
    bool m_closeFailed = false;
};

// Drops units that are zero in every byte and counts them in removed. The unit size matters: in
// UTF-16LE the letter A is 41 00, which stays, while 00 00 goes. Working byte by byte there would
// destroy ordinary text.
std::string RemoveNulUnits(const std::string& bytes, int unitSize, long& removed)
{
    std::string kept;
    kept.reserve(bytes.size());
    for (size_t i = 0; i + static_cast<size_t>(unitSize) <= bytes.size(); i += static_cast<size_t>(unitSize)) {
        std::string_view unit(bytes.data() + i, static_cast<size_t>(unitSize));
        if (unit.find_first_not_of('\0') == std::string_view::npos)
            ++removed;
        else
            kept.append(unit);
    }
    return kept;
}

// Swapping is its own inverse, so load and save share it: 00 41 becomes 41 00 and back. An odd
// last byte stays where it is.
void SwapUnitBytes(std::string& bytes)
{
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
}

}

bool XmlDocument::LoadFile(LPCWSTR fileName)
{
    // The old content goes before the file is read, so a failed load leaves an empty text, while
    // m_docFlags keeps its earlier value.
    m_text.Empty();
    ClearIndex();
    // Only the mark of this file counts, not one of a file loaded before.
    XmlFileState state((m_docFlags & ~ByteOrderBits) | ReadBit);
    auto fail = [&]() {
        m_result.Set(state.m_result.Text());
        return false;
    };
    const std::optional<std::string> file = state.Read(fileName, MaxFileSize);
    if (!file)
        return fail();
    state.m_fileSize = static_cast<long>(file->size());

    const std::string_view probe = std::string_view(*file).substr(0, ProbeSize);
    size_t markLength = 0;
    const ByteOrderMark* found = nullptr;
    for (const auto& mark : ByteOrderMarks) {
        if (probe.starts_with(mark.bytes)) {
            found = &mark;
            state.m_flags |= mark.flag;
            state.m_unitSize = mark.unitSize;
            state.m_encoding = mark.encoding;
            markLength = mark.bytes.size();
            state.m_result.Add(L"bom");
            break;
        }
    }
    // Without a mark, only the first 1024 bytes are searched for a declaration. If there is none,
    // a leading '<' settles on UTF-8; otherwise the encoding stays empty and is decided below from
    // the whole content.
    if (!markLength) {
        state.m_encoding = FindDeclaredEncoding(platform::FromUtf8(probe));
        if (state.m_encoding.IsEmpty() && probe.starts_with('<'))
            state.m_encoding = L"UTF-8";
    }

    state.m_position = static_cast<long>(markLength);
    state.m_bytesToRead = state.m_fileSize - state.m_position;
    std::string bytes = file->substr(markLength);
    // A trailing half unit cannot be decoded, so 7 bytes after the mark count as 3 units.
    if (state.m_unitSize == 2 && bytes.size() % 2)
        bytes.pop_back();
    state.m_units = static_cast<long>(bytes.size()) / state.m_unitSize;
    state.m_result.Add(L"read", { .encoding = state.m_encoding, .length = state.m_units });
    long removed = 0;
    bytes = RemoveNulUnits(bytes, state.m_unitSize, removed);
    if (removed)
        state.m_result.Add(L"nulls_removed", { .count = removed });
    // Decoding below expects little-endian units, so big-endian content is turned round first.
    // Zero units look the same in both orders, so removing them earlier does no harm.
    if (found && found->flag == BomUtf16BE) {
        SwapUnitBytes(bytes);
        state.m_result.Add(L"endian_swap");
    }

    CString text;
    if (state.m_unitSize == 2) {
        // A lone surrogate cannot be held as a character.
        text = CString(std::wstring_view(platform::DecodeBytes(Utf16LittleEndian, bytes, L'?')));
    } else {
        // The test runs over all the bytes, not the probe, which could end in the middle of a
        // character. If it fails, the encoding name goes to the converter still empty.
        if (state.m_encoding.IsEmpty()) {
            if (PassesUtf8Test(bytes)) {
                state.m_encoding = L"UTF-8";
                state.m_result.Add(L"read", { .encoding = state.m_encoding }, true);
            }
            state.m_result.Add(L"utf8_detection");
        }
        text = XmlTextConverter(L"UTF-16", state.m_encoding).ToWide(bytes);
        state.m_result.Add(L"converted_to", { .encoding = L"UTF-16", .length = text.GetLength() });
    }
    // A file that began with the UTF-8 mark carries 0x10004 here, and the document keeps 0x4,
    // which it can pass to SaveFile to write the same mark again.
    m_docFlags = state.m_flags & ~(ReadBit | WriteBit);
    m_text = text;
    m_result.Set(state.m_result.Text());
    return Parse();
}

bool XmlDocument::SaveFile(LPCWSTR text, CString& result, LPCWSTR fileName, int& flags)
{
    XmlFileState state(flags | WriteBit);
    // When the file cannot be opened, flags is left as the caller passed it; past this point it is
    // rewritten even if a write fails.
    if (!state.Open(fileName)) {
        result = state.m_result.Text();
        return false;
    }
    const CString source(text ? text : L"");
    bool written = true;
    const ByteOrderMark* chosen = nullptr;
    for (const auto& mark : ByteOrderMarks) {
        if (state.m_flags & mark.flag) {
            chosen = &mark;
            written = state.Write(mark.bytes);
            state.m_encoding = mark.encoding;
            state.m_unitSize = mark.unitSize;
            state.m_result.Add(L"bom");
            break;
        }
    }
    // Without a mark the text's own declaration chooses the bytes, so that file and declaration
    // agree; UTF-8 is the fallback.
    if (state.m_encoding.IsEmpty() && !source.IsEmpty()) {
        state.m_encoding = FindDeclaredEncoding(source.Str());
        if (state.m_encoding.IsEmpty())
            state.m_encoding = L"UTF-8";
    }

    // An empty text is not an error: the file ends up with the mark alone, or with nothing in it.
    if (written && source.IsEmpty()) {
        state.m_result.Add(L"write", { .length = 0 });
    } else if (written && state.m_unitSize == 2) {
        std::string bytes = platform::EncodeText(Utf16LittleEndian, source.Str());
        if (chosen && chosen->flag == BomUtf16BE) {
            SwapUnitBytes(bytes);
            state.m_result.Add(L"endian_swap");
        }
        state.m_units = static_cast<long>(bytes.size() / 2);
        state.m_result.Add(L"write", { .length = state.m_units });
        written = state.Write(bytes);
    } else if (written) {
        XmlTextConverter converter(state.m_encoding, L"UTF-16");
        std::string bytes = converter.FromWide(source);
        state.m_result.Add(L"converted_from", { .encoding = L"UTF-16", .length = source.GetLength() });
        if (converter.CharactersLost())
            state.m_result.Add(L"conversion_loss");
        state.m_units = static_cast<long>(bytes.size());
        state.m_result.Add(L"write", { .encoding = state.m_encoding, .length = state.m_units });
        written = state.Write(bytes);
    }
    // Runs after a failed write too, where it skips the commit. It must come before the results
    // are copied, since a failed commit adds its own finding.
    state.Close(written);
    result = state.m_result.Text();
    flags = state.m_flags & ~(ReadBit | WriteBit);
    // The bytes reach the disk at the close: a failed close is a failed save.
    return written && !state.m_closeFailed;
}
