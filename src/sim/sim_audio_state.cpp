/*
 * Keeps a virtual audio layer's stored properties in a tab-separated text file between runs.
 * keepAudioState reads and parses the file once and replays each line into the library. It then
 * installs a write listener that rewrites the whole file after each property write. Reading is
 * bounded by file size, line count and field length. The listener holds only a weak pointer, so it
 * does nothing once the library is gone.
 */
#include "sim/sim_audio_state.h"

#include "core/platform/debug_log.h"
#include "core/platform/file_io.h"

#include <sstream>

namespace v38::sim {

namespace {

// The file is untrusted: its size, its line count and every field are bounded.
constexpr size_t kMaxFileBytes = 256 * 1024;
constexpr size_t kMaxProperties = 1024;
constexpr size_t kMaxFieldLength = 256;

// Accepts flow "0" or "1" and channel "-1", "0" or "1" exactly, with a non-empty name. The text
// may be empty, and because the last getline reads to the end of the line it may contain tabs. For
// example "1\t-1\tgain\t50" gives Recording, channel -1.
bool parseLine(const std::string& line, VirtualAudioConfLib::StoredProperty& property) {
    // "flow<TAB>channel<TAB>name<TAB>text"
    std::istringstream in(line);
    std::string flow, channel, name, text;
    if (!std::getline(in, flow, '\t') || !std::getline(in, channel, '\t') || !std::getline(in, name, '\t'))
        return false;
    std::getline(in, text);
    if ((flow != "0" && flow != "1") || (channel != "-1" && channel != "0" && channel != "1") ||
        name.empty() || name.size() > kMaxFieldLength || text.size() > kMaxFieldLength)
        return false;
    property.flow = flow == "0" ? AudioFlow::Playback : AudioFlow::Recording;
    property.channel = std::stoi(channel);
    property.name = name;
    property.text = text;
    return true;
}

// Rewrites the whole file on every call; a failed write is only logged.
void save(const std::string& path, const VirtualAudioConfLib& library) {
    std::string bytes;
    for (const VirtualAudioConfLib::StoredProperty& p : library.storedProperties())
        bytes += std::to_string(static_cast<int>(p.flow)) + '\t' + std::to_string(p.channel) + '\t' + p.name +
                 '\t' + p.text + '\n';
    std::string error;
    if (!writeFileAtomically(path, bytes, &error))
        debugOutput("sim audio state: " + path + " not written: " + error);
}

} // namespace

bool keepAudioState(const std::string& folder, const std::shared_ptr<VirtualAudioConfLib>& library,
                    std::string& error) {
    const std::string path = folder + "/" + kAudioStateFileName;
    std::string bytes;
    const FileReadStatus status = readFileCapped(path, kMaxFileBytes, bytes);
    // A missing file goes on with no bytes, so nothing is loaded but the listener is still
    // installed.
    if (status != FileReadStatus::Ok && status != FileReadStatus::Missing) {
        error = path + " cannot be read";
        return false;
    }
    std::istringstream in(bytes);
    std::string line;
    size_t count = 0;
    // Lines past the 1024th are ignored rather than refused, and an empty line inside the file
    // fails as a bad name.
    while (std::getline(in, line) && count < kMaxProperties) {
        VirtualAudioConfLib::StoredProperty property;
        if (!parseLine(line, property)) {
            error = path + " is not an audio state file";
            return false;
        }
        library->setProperty(property.flow, property.name, property.text, property.channel);
        ++count;
    }
    // The listener is set only after loading, so replaying the file does not save through it.
    std::weak_ptr<VirtualAudioConfLib> weak = library;
    library->setWriteListener([weak, path] {
        if (std::shared_ptr<VirtualAudioConfLib> layer = weak.lock())
            save(path, *layer);
    });
    return true;
}

} // namespace v38::sim
