// The binary container of the "dat/" cache and the save files: pairs of a source path and a document
// text, each stored as an encoded block (a mode byte, a 32-bit little-endian count, the mapped bytes).
#pragma once

#include <string>
#include <vector>

namespace cocos2d {

using DatBytes = std::vector<unsigned char>;

// The bytes of a text, and a text from bytes that stops at the first zero byte.
DatBytes stringToBytes(const std::string& text);
std::string bytesToString(const DatBytes& bytes);

// A block in one of the four modes, drawn from the 15-bit random source; five header bytes plus the text.
DatBytes encodeDatBlock(const DatBytes& bytes);
// Nothing for an input shorter than five bytes or a count that exceeds what follows the header.
DatBytes decodeDatBlock(const DatBytes& bytes);

// The text of the first pair recorded for `xmlPath` in a whole container; empty when there is none, or
// when a length field reaches past the end, in which case the rest of the container is not trusted.
std::string findDatText(const DatBytes& container, const std::string& xmlPath);

// The largest container read or written: far above any save or cache the game writes, so that a file
// grown huge by a fault reads as damaged instead of asking for its whole size in memory.
constexpr size_t kLargestDatFile = size_t{64} << 20;

// How a container file stood when it was read.
enum class DatFileState {
    Read,        // opened and read (its pair may still be missing or damaged)
    Missing,     // no file of that name
    Unopenable,  // there, but it cannot be opened or is no regular file: not ours to judge or replace
    TooLarge,    // larger than kLargestDatFile: damaged
};

// Reads the container at `datPath` (opened as named, not through the search paths).
std::string readDatFile(const std::string& datPath, const std::string& xmlPath);
std::string readDatFile(const std::string& datPath, const std::string& xmlPath, DatFileState& state);
// Replaces the container at `datPath` with one pair; false, with a log line, when it cannot be written.
bool writeDatFile(const std::string& datPath, const std::string& xmlPath, const DatBytes& bytes);

}  // namespace cocos2d
