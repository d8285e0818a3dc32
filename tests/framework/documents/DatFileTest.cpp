/*
 * Checks the .dat format from the inside out: single blocks, then containers built by hand, then
 * files written and read back. A block is a mode byte, a four-byte little-endian count and the
 * text's bytes; a container is a run of pairs, each a path block and a text block with its own
 * length in front. The encoder draws its mode from the random generator, so tests call crtSrand
 * first to make the modes repeatable. Damaged input is expected to give an empty result, not an
 * error.
 */
#include "framework/documents/DatFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "DocumentsFixture.h"
#include "cocos2d.h"

using namespace cocos2d;

namespace {

// 256 bytes also make the count need its second byte: it is stored as 0, 1, 0, 0.
DatBytes allByteValues() {
    DatBytes bytes;
    for (int i = 0; i < 256; ++i)
        bytes.push_back(static_cast<unsigned char>(i));
    return bytes;
}

// The cast to unsigned comes before the shift, so negative values give their two's complement
// bytes: -6 becomes FA FF FF FF.
void appendInt32(DatBytes& out, int32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(static_cast<uint32_t>(value) >> (8 * i)));
}

// The text goes in unencoded whatever the mode says. Mode 0 therefore reads back as it stands,
// while a mode from 1 to 4 makes the decoder turn it into something else. rawBlock("abc") is eight
// bytes: 0, then 3 0 0 0, then the letters.
DatBytes rawBlock(const std::string& text, unsigned char mode = 0) {
    DatBytes block{mode};
    appendInt32(block, static_cast<int32_t>(text.size()));
    block.insert(block.end(), text.begin(), text.end());
    return block;
}

// The length in front of each block covers its five-byte header too, so it is five more than the
// count inside the block.
DatBytes pair(const DatBytes& pathBlock, const DatBytes& textBlock) {
    DatBytes out;
    appendInt32(out, static_cast<int32_t>(pathBlock.size()));
    out.insert(out.end(), pathBlock.begin(), pathBlock.end());
    appendInt32(out, static_cast<int32_t>(textBlock.size()));
    out.insert(out.end(), textBlock.begin(), textBlock.end());
    return out;
}

DatBytes concat(DatBytes a, const DatBytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST(DatBlock, EveryModeRoundTripsEveryByteAndObscuresTheText) {
    const DatBytes text = allByteValues();
    std::set<int> modes;
    // The mode cannot be asked for, so seeds are tried until all four have turned up; the cap of
    // 199 seeds keeps a mode that never comes from looping for ever.
    for (unsigned seed = 1; seed < 200 && modes.size() < 4; ++seed) {
        crtSrand(seed);
        DatBytes block = encodeDatBlock(text);
        ASSERT_EQ(block.size(), text.size() + 5);
        ASSERT_GE(block[0], 1);
        ASSERT_LE(block[0], 4);
        modes.insert(block[0]);
        EXPECT_EQ(block[1], 0);  // 256 little-endian
        EXPECT_EQ(block[2], 1);
        // Without this check, a mode that stored the text unchanged would still pass the round
        // trip.
        EXPECT_NE(DatBytes(block.begin() + 5, block.end()), text) << "mode " << int(block[0]);
        EXPECT_EQ(decodeDatBlock(block), text) << "mode " << int(block[0]);
    }
    EXPECT_EQ(modes.size(), 4u);
}

TEST(DatBlock, EdgeInputs) {
    EXPECT_EQ(encodeDatBlock({}).size(), 5u);
    EXPECT_TRUE(decodeDatBlock(encodeDatBlock({})).empty());
    EXPECT_TRUE(decodeDatBlock({1, 0, 0, 0}).empty());                        // shorter than a header
    EXPECT_TRUE(decodeDatBlock(rawBlock("abc", 9)) == stringToBytes("abc"));  // unknown mode: as stored
    DatBytes overlong = rawBlock("abc", 2);
    overlong[1] = 4;  // announces one byte more than follows
    EXPECT_TRUE(decodeDatBlock(overlong).empty());
    DatBytes negative = rawBlock("abc", 2);
    // Index 4 is the top byte of the count, so setting its high bit turns 3 into a negative
    // number.
    negative[4] = 0x80;
    EXPECT_TRUE(decodeDatBlock(negative).empty());
}

// Inputs the fuzzer found.
TEST(DatBlock, FuzzRegressions) {
    // A stored-as-is block with no bytes copied nothing into an empty buffer.
    EXPECT_TRUE(decodeDatBlock({0, 0, 0, 0, 0, 0, 0, 0x82}).empty());
    // Read as a container, the same bytes are a path length of 0 and a text length whose top byte
    // is 0x82, which is negative.
    EXPECT_EQ(findDatText({0, 0, 0, 0, 0, 0, 0, 0x82}, ""), "");
}

TEST(DatBlock, TextsStopAtTheFirstZeroByte) {
    EXPECT_EQ(bytesToString({'a', 'b', 0, 'c'}), "ab");
    EXPECT_EQ(stringToBytes("ab"), (DatBytes{'a', 'b'}));
}

TEST(DatContainer, FirstPairForThePathWins) {
    DatBytes container = concat(concat(pair(rawBlock("ini/other.xml"), rawBlock("<other/>")),
                                       pair(rawBlock("ini/a.xml", 3), rawBlock("<first/>"))),
                                pair(rawBlock("ini/a.xml"), rawBlock("<second/>")));
    // Mode 3 path block: the raw text is not its decoded form, so it does not match.
    EXPECT_EQ(findDatText(container, "ini/a.xml"), "<second/>");
    EXPECT_EQ(findDatText(container, "ini/other.xml"), "<other/>");
    EXPECT_EQ(findDatText(container, "ini/none.xml"), "");
    // A path that is only the beginning of a stored one must not match.
    EXPECT_EQ(findDatText(container, "ini/a.xm"), "");
    EXPECT_EQ(findDatText({}, "ini/a.xml"), "");
}

TEST(DatContainer, LengthFieldsAreCheckedAgainstTheFile) {
    // The offsets in the table follow from this pair: path length at 0, path block at 4 with its
    // count at 5 and "p" at 9, text length at 10, text block at 14 with its count at 15 and the
    // text from 19 to 22.
    const DatBytes good = pair(rawBlock("p"), rawBlock("<r/>"));
    ASSERT_EQ(findDatText(good, "p"), "<r/>");
    struct Case {
        const char* name;
        size_t offset;
        int32_t value;
    } cases[] = {
        {"path length past the end", 0, 1000},  {"negative path length", 0, -6},
        {"path count past its block", 5, 2},    {"text length past the end", 10, 100},
        {"negative text length", 10, -1},       {"text count past its block", 15, 5},
        {"text count negative", 15, INT32_MIN},
    };
    for (const Case& c : cases) {
        // Each case damages one field of a fresh copy, so an empty result can only come from that
        // field.
        DatBytes bad = good;
        for (int i = 0; i < 4; ++i)
            bad[c.offset + i] = static_cast<unsigned char>(static_cast<uint32_t>(c.value) >> (8 * i));
        EXPECT_EQ(findDatText(bad, "p"), "") << c.name;
    }
    // A pair that does not match but whose text length runs past the end ends the search too.
    DatBytes tail = concat(pair(rawBlock("q"), rawBlock("x")), good);
    // The "q" pair's text length also sits at offset 10. At 200 it runs past the 43 bytes of the
    // container, so the good pair behind it must not be reached.
    tail[10] = 200;
    EXPECT_EQ(findDatText(tail, "p"), "");
}

TEST(DatContainer, TruncatedOrFlippedContainersNeverReadPastTheEnd) {
    crtSrand(7);
    DatBytes text = stringToBytes("<root><device id=\"x\"/><gold value=\"15\"/></root>");
    DatBytes full = pair(encodeDatBlock(stringToBytes("savedata.xml")), encodeDatBlock(text));
    ASSERT_EQ(findDatText(full, "savedata.xml"), bytesToString(text));
    for (size_t size = 0; size < full.size(); ++size) {
        // Each cut is a fresh allocation of exactly that size, so the sanitizer sees any overrun.
        DatBytes cut(full.begin(), full.begin() + size);
        EXPECT_EQ(findDatText(cut, "savedata.xml"), "") << "cut at " << size;
    }
    for (size_t offset = 0; offset < full.size(); ++offset) {
        // The masks flip the lowest bit, the highest bit and all bits. On the top byte of a
        // length, 0x80 makes it negative.
        for (unsigned char mask : {0x01, 0x80, 0xFF}) {
            DatBytes flipped = full;
            flipped[offset] ^= mask;
            std::string found = findDatText(flipped, "savedata.xml");
            // A flip may still leave a text to be found, so only its size is held: it must not
            // grow beyond what was stored.
            EXPECT_LE(found.size(), text.size()) << "flip at " << offset;
        }
    }
}

class DatFileTest : public DocumentsTest {};

TEST_F(DatFileTest, ContainerRoundTripInEveryMode) {
    const DatBytes bytes = allByteValues();
    // Zero is left out because a text read back as a string ends at the first zero byte.
    const std::string text(bytes.begin() + 1, bytes.end());  // every byte but zero
    std::set<int> pathModes, textModes;
    for (unsigned seed = 1; seed < 200 && (pathModes.size() < 4 || textModes.size() < 4); ++seed) {
        crtSrand(seed);
        ASSERT_TRUE(writeDatFile("cache.dat", "ini/a.xml", stringToBytes(text)));
        DatBytes container = readBytes("cache.dat");
        ASSERT_EQ(container.size(), 4 + 5 + 9 + 4 + 5 + text.size());
        // The path block starts at 4, after its length. It is 14 bytes long, 5 of header and 9 of
        // "ini/a.xml", and the text's length takes 4 more, so the text's mode byte is at 22.
        pathModes.insert(container[4]);
        textModes.insert(container[4 + 14 + 4]);
        EXPECT_EQ(readDatFile("cache.dat", "ini/a.xml"), text) << "seed " << seed;
    }
    EXPECT_EQ(pathModes.size(), 4u);
    EXPECT_EQ(textModes.size(), 4u);
}

TEST_F(DatFileTest, WriteThenReadAtTheNamedPath) {
    ASSERT_TRUE(writeDatFile("cache.dat", "ini/a.xml", stringToBytes("<a/>")));
    EXPECT_EQ(readDatFile("cache.dat", "ini/a.xml"), "<a/>");
    // A bare name and the full path lead to the same file.
    EXPECT_EQ(readDatFile(path("cache.dat"), "ini/a.xml"), "<a/>");
    EXPECT_EQ(readDatFile("cache.dat", "ini/b.xml"), "");
    EXPECT_EQ(readDatFile("missing.dat", "ini/a.xml"), "");
    EXPECT_FALSE(exists("cache.dat.tmp"));
}

TEST_F(DatFileTest, UnwritableTargetIsLoggedWithItsPath) {
    EXPECT_FALSE(writeDatFile("no/such/folder/cache.dat", "ini/a.xml", stringToBytes("<a/>")));
    EXPECT_TRUE(logged("[no/such/folder/cache.dat]"));
}

TEST_F(DatFileTest, OnlyRegularFilesAreRead) {
    // A folder or a pipe where a cache or save is expected reads as no container: no throw, no wait.
    std::filesystem::create_directories(path("folder.dat"));
    // Opening a pipe for reading normally waits for a writer, so a reader that did not check the
    // file's type would hang the test.
    ASSERT_EQ(::mkfifo(path("pipe.dat").c_str(), 0600), 0);
    EXPECT_EQ(readDatFile("folder.dat", "ini/a.xml"), "");
    EXPECT_EQ(readDatFile(path("pipe.dat"), "ini/a.xml"), "");

    // A regular file beside them still reads, so the empty results above come from the kind of
    // file and not from the folder.
    ASSERT_TRUE(writeDatFile("cache.dat", "ini/a.xml", stringToBytes("<a/>")));
    EXPECT_EQ(readDatFile("cache.dat", "ini/a.xml"), "<a/>");
}
