/*
 * Reads stored JSON files through a capped read, parses them with comments allowed and a nesting
 * limit, and writes values back in the styled CR LF form, either atomically or through the
 * user-file writer. readBytes feeds both readjsonFile and loadJsonFile. loadJsonFile turns the
 * read status into a JsonFileStatus before it parses anything. writeJson renders the text once and
 * refuses empty or oversized text before any file is touched. loadJsonDocumentForRewrite builds on
 * loadJsonFile to decide whether a file may be replaced whole, and moves an unusable file aside
 * first.
 */
#include "core/profiles/json_file.h"

#include "core/platform/debug_log.h"
#include "core/platform/file_io.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>

namespace v38 {

namespace {

// Deep nesting costs stack in the parser and in every copy, compare and write of the value.
constexpr int kMaxJsonDepth = 128;

std::string readBytes(const std::string& path, FileReadStatus& status) {
    std::string bytes;
    // errno is cleared before the read so that the logged number belongs to this read; a
    // successful read logs 0 instead of errno.
    errno = 0;
    status = readFileCapped(path, kMaxJsonFileSize, bytes);
    if (debugOutputEnabled())
        debugOutput("readjsonFile 错误吗：：" + std::to_string(status == FileReadStatus::Ok ? 0 : errno));
    if (status != FileReadStatus::Ok)
        return {};
    // Bytes from the first NUL on are dropped, so a file holding "{}" followed by a NUL and more
    // bytes reads as "{}". A file whose first byte is NUL reads as empty text, which loadJsonFile
    // reports as Empty.
    if (size_t nul = bytes.find('\0'); nul != std::string::npos)
        bytes.resize(nul);
    return bytes;
}

} // namespace

std::string readjsonFile(const std::string& path) {
    FileReadStatus status;
    return readBytes(path, status);
}

// value is set to null first and only replaced by a complete parse result, so a parse that returns
// false or throws leaves it null. stackLimit makes nesting deeper than kMaxJsonDepth fail to
// parse.
bool parseJsonText(std::string_view text, Json::Value& value) {
    value = Json::Value();
    try {
        Json::CharReaderBuilder builder;
        builder["allowComments"] = true;
        // Comments are accepted in the text but not kept in the parsed value.
        builder["collectComments"] = false;
        builder["stackLimit"] = kMaxJsonDepth;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        Json::Value parsed;
        std::string errors;
        if (!reader->parse(text.data(), text.data() + text.size(), &parsed, &errors))
            return false;
        value = std::move(parsed);
        return true;
    } catch (const std::exception&) {
        value = Json::Value();
        return false;
    }
}

// value is cleared first, so every status other than Parsed leaves it null. A read that succeeds
// with no text before a NUL logs the path and gives Empty instead of handing empty text to the
// parser.
JsonFileStatus loadJsonFile(const std::string& path, Json::Value& value) {
    value = Json::Value();
    FileReadStatus status;
    std::string text = readBytes(path, status);
    switch (status) {
    case FileReadStatus::Missing:
        return JsonFileStatus::Missing;
    case FileReadStatus::Unreadable:
        return JsonFileStatus::Unreadable;
    case FileReadStatus::TooLarge:
        return JsonFileStatus::TooLarge;
    case FileReadStatus::Ok:
        break;
    }
    if (text.empty()) {
        debugOutput(path);
        return JsonFileStatus::Empty;
    }
    return parseJsonText(text, value) ? JsonFileStatus::Parsed : JsonFileStatus::Unparsable;
}

// The status is dropped, so a missing file and a broken one give the same null value; callers that
// must tell them apart use the two-argument form.
Json::Value loadJsonFile(const std::string& path) {
    Json::Value value;
    loadJsonFile(path, value);
    return value;
}

// If the writer throws, the result is empty text, which writeJson refuses to write. The reserve
// leaves room for one '\r' per 16 bytes of text, so 1600 bytes of styled text reserve 1700.
std::string styledJsonText(const Json::Value& value) {
    std::string text;
    try {
        Json::StyledWriter writer;
        text = writer.write(value);
    } catch (const std::exception&) {
        return {};
    }
    // Strings are written escaped, so every '\n' here is a line end.
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            out.push_back('\r');
        out.push_back(c);
    }
    return out;
}

namespace {

// The size check runs on the CR LF text, which is exactly what would land on disk, so a file that
// passes it can be read back by readBytes. The MiB figure in the message is kMaxJsonFileSize
// divided by 1 MiB, which is 16 for the current limit. Every failure is logged with the path,
// including one reported by the file writer.
bool writeJson(const std::string& path, const Json::Value& value, std::string* error, bool userFile) {
    std::string text = styledJsonText(value);
    bool ok = false;
    if (text.empty()) {
        if (error)
            *error = "cannot write " + path + ": the document cannot be written as text";
    } else if (text.size() > kMaxJsonFileSize) {
        if (error)
            *error = "cannot write " + path + ": it would be larger than " +
                     std::to_string(kMaxJsonFileSize / (1024 * 1024)) + " MiB";
    } else {
        ok = userFile ? writeUserFile(path, text, error) : writeFileAtomically(path, text, error);
    }
    if (!ok)
        debugOutput("writeJsonFile failed: " + path);
    return ok;
}

} // namespace

bool writeJsonFile(const std::string& path, const Json::Value& value, std::string* error) {
    return writeJson(path, value, error, false);
}

bool writeJsonToUserFile(const std::string& path, const Json::Value& value, std::string* error) {
    return writeJson(path, value, error, true);
}

// Unreadable is the only status that gives false; the document is then null and error says why, so
// the caller leaves the file alone. Missing gives true and a null document. An unusable file gives
// true and a null document even when setFileAside does not move it.
bool loadJsonDocumentForRewrite(const std::string& path, Json::Value& document, std::string* error) {
    JsonFileStatus status = loadJsonFile(path, document);
    if (status == JsonFileStatus::Unreadable) {
        document = Json::Value();
        if (error)
            *error = "cannot read " + path + ": " + unreadableReason(path);
        return false;
    }
    bool unusable = status == JsonFileStatus::Unparsable || status == JsonFileStatus::TooLarge ||
                    status == JsonFileStatus::Empty ||
                    (status == JsonFileStatus::Parsed && !document.isObject());
    if (unusable) {
        if (setFileAside(path))
            debugOutput("unusable file moved aside: " + path);
        document = Json::Value();
        return true;
    }
    // Only a missing file (already null) or a parsed object gets here, so the document is always
    // null or an object on return.
    if (!document.isObject())
        document = Json::Value();
    return true;
}

} // namespace v38
