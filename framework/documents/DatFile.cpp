#include "framework/documents/DatFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>

#include "cocos2d.h"
#include "framework/documents/AtomicFile.h"

namespace cocos2d {

namespace {

constexpr size_t kHeaderSize = 5;
constexpr int kModeCount = 4;

using ByteMap = std::array<unsigned char, 256>;

constexpr unsigned char rotateLeft(unsigned char b, int bits) {
    return static_cast<unsigned char>((b << bits) | (b >> (8 - bits)));
}

// The four maps are constants of the file format: changing one makes every cache and save unreadable.
constexpr unsigned char mapByte(int mode, unsigned char b) {
    switch (mode) {
        case 1:
            return static_cast<unsigned char>(b * 167 + 83);
        case 2:
            return static_cast<unsigned char>(rotateLeft(b, 3) ^ 0xA5);
        case 3:
            return static_cast<unsigned char>((255 - b) ^ 0x3C);
        default:
            return static_cast<unsigned char>(rotateLeft(b ^ 0x96, 5) * 59 + 17);
    }
}

struct ByteMaps {
    std::array<ByteMap, kModeCount> forward{};
    std::array<ByteMap, kModeCount> inverse{};
    constexpr ByteMaps() {
        for (int mode = 1; mode <= kModeCount; ++mode) {
            for (int b = 0; b < 256; ++b) {
                unsigned char mapped = mapByte(mode, static_cast<unsigned char>(b));
                forward[mode - 1][b] = mapped;
                inverse[mode - 1][mapped] = static_cast<unsigned char>(b);
            }
        }
    }
};

constexpr ByteMaps kMaps;

void appendInt32(DatBytes& out, int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

int32_t readInt32(const unsigned char* p) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(p[i]) << (8 * i);
    return static_cast<int32_t>(v);
}

// Decodes the block held in [begin, begin + length) into a byte container (a DatBytes or a text);
// false when its count does not fit.
template <typename Out>
bool decodeBlock(const unsigned char* begin, size_t length, Out& out) {
    out.clear();
    if (length < kHeaderSize) return true;
    int mode = begin[0];
    int32_t count = readInt32(begin + 1);
    if (count < 0 || static_cast<size_t>(count) > length - kHeaderSize) return false;
    const unsigned char* text = begin + kHeaderSize;
    out.resize(static_cast<size_t>(count));
    if (mode >= 1 && mode <= kModeCount) {
        const ByteMap& inverse = kMaps.inverse[mode - 1];
        for (int32_t i = 0; i < count; ++i)
            out[i] = static_cast<typename Out::value_type>(inverse[text[i]]);
    } else if (count > 0) {
        std::memcpy(out.data(), text, static_cast<size_t>(count));
    }
    return true;
}

// A decoded text ends at its first zero byte.
void cutAtZero(std::string& text) {
    size_t zero = text.find('\0');
    if (zero != std::string::npos) text.resize(zero);
}

// Reads one length field at `pos` and checks that the bytes it announces are there.
std::optional<size_t> readLength(const DatBytes& container, size_t& pos) {
    if (container.size() - pos < 4) return std::nullopt;
    int32_t length = readInt32(container.data() + pos);
    pos += 4;
    if (length < 0 || static_cast<size_t>(length) > container.size() - pos) return std::nullopt;
    return static_cast<size_t>(length);
}

}  // namespace

DatBytes stringToBytes(const std::string& text) {
    return DatBytes(text.begin(), text.end());
}

std::string bytesToString(const DatBytes& bytes) {
    std::string text(bytes.begin(), bytes.end());
    cutAtZero(text);
    return text;
}

DatBytes encodeDatBlock(const DatBytes& bytes) {
    // A mode of its own drawing: any mode decodes alike, and a save or a cache written in the middle of a
    // battle must not move the game's random sequence, or the battle would depend on what the disk held.
    static std::minstd_rand modes{std::random_device{}()};
    const int mode = static_cast<int>(modes() % kModeCount) + 1;
    DatBytes out;
    out.reserve(bytes.size() + kHeaderSize);
    out.push_back(static_cast<unsigned char>(mode));
    appendInt32(out, static_cast<int32_t>(bytes.size()));
    const ByteMap& forward = kMaps.forward[mode - 1];
    for (unsigned char b : bytes)
        out.push_back(forward[b]);
    return out;
}

DatBytes decodeDatBlock(const DatBytes& bytes) {
    DatBytes decoded;
    if (!decodeBlock(bytes.data(), bytes.size(), decoded)) decoded.clear();
    return decoded;
}

std::string findDatText(const DatBytes& container, const std::string& xmlPath) {
    size_t pos = 0;
    std::string path;
    while (pos < container.size()) {
        std::optional<size_t> pathLength = readLength(container, pos);
        if (!pathLength) return std::string();
        if (!decodeBlock(container.data() + pos, *pathLength, path)) return std::string();
        cutAtZero(path);
        pos += *pathLength;

        std::optional<size_t> textLength = readLength(container, pos);
        if (!textLength) return std::string();
        if (path == xmlPath) {
            std::string text;
            if (!decodeBlock(container.data() + pos, *textLength, text)) return std::string();
            cutAtZero(text);
            return text;
        }
        pos += *textLength;
    }
    return std::string();
}

std::string readDatFile(const std::string& datPath, const std::string& xmlPath) {
    DatFileState state = DatFileState::Read;
    return readDatFile(datPath, xmlPath, state);
}

std::string readDatFile(const std::string& datPath, const std::string& xmlPath, DatFileState& state) {
    // Regular files only: a folder named like a cache or save has no size to read, and opening a pipe
    // blocks until someone writes to it (non-blocking here, then refused by its type).
    int fd = ::open(datPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        state = errno == ENOENT || errno == ENOTDIR ? DatFileState::Missing : DatFileState::Unopenable;
        return std::string();
    }
    struct stat st {};
    DatBytes container;
    state = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? DatFileState::Read : DatFileState::Unopenable;
    if (state == DatFileState::Read && static_cast<unsigned long long>(st.st_size) > kLargestDatFile)
        state = DatFileState::TooLarge;
    if (state == DatFileState::Read) {
        container.resize(static_cast<size_t>(st.st_size));
        size_t done = 0;
        while (done < container.size()) {
            ssize_t n = ::read(fd, container.data() + done, container.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        // A file that shrank while it was read is read as far as it goes.
        container.resize(done);
    }
    ::close(fd);
    return state == DatFileState::Read ? findDatText(container, xmlPath) : std::string();
}

bool writeDatFile(const std::string& datPath, const std::string& xmlPath, const DatBytes& bytes) {
    // What could not be read back is not written.
    constexpr size_t kLargest = kLargestDatFile - 2 * (4 + kHeaderSize);
    if (bytes.size() + xmlPath.size() > kLargest) {
        log("cannot write file [%s]", datPath.c_str());
        return false;
    }
    DatBytes text = encodeDatBlock(bytes);
    DatBytes path = encodeDatBlock(stringToBytes(xmlPath));
    DatBytes container;
    container.reserve(8 + path.size() + text.size());
    appendInt32(container, static_cast<int32_t>(path.size()));
    container.insert(container.end(), path.begin(), path.end());
    appendInt32(container, static_cast<int32_t>(text.size()));
    container.insert(container.end(), text.begin(), text.end());
    return writeFileAtomically(datPath, std::string(container.begin(), container.end()));
}

}  // namespace cocos2d
