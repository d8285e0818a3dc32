// Fuzzes the cache container reader and the document loader. The first byte picks the path:
//   0: the container reader on the bytes as they stand;
//   1: the bytes as a cache file whose XML is absent, then as the main save of a starting store;
//   2: the bytes as an XML file that is cached: the document read back from its new cache must be the
//      document parsed directly (so every text survives the cache);
//   3: the bytes as the plain save of a start without a container, and the stars and the launch mode
//      read from it as the map and the launch dialog read them, the level results as the difficulty
//      reads them and the counters as a start reads them.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "app/data/Collection.h"
#include "app/data/ScoreCounter.h"
#include "cocos2d.h"
#include "framework/documents/DatFile.h"
#include "framework/documents/XmlDocument.h"
#include "framework/documents/mlUserData.h"
#include "framework/support/LogLines.h"
#include "framework/support/ProgramFolder.h"

using namespace cocos2d;

namespace {

// The folders the document loader reads and writes, the saves among them.
struct Program {
    kavtest::ProgramFolder folder{"documents-fuzz", {.enter = true, .savesInside = true, .inMemory = true}};
    Program() {
        if (!folder.ok()) std::abort();
        folder.makeFolder("Resources/ini");
        folder.makeFolder("dat");
        kavtest::silenceLog();
    }
};

std::string textOf(const pugi::xml_document& doc) {
    std::ostringstream text;
    doc.save(text, "", kXmlSaveFlags);
    return text.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Program program;
    const kavtest::ProgramFolder& folder = program.folder;
    if (size == 0) return 0;
    const uint8_t* payload = data + 1;
    const size_t length = size - 1;
    const std::string_view bytes(reinterpret_cast<const char*>(payload), length);

    switch (data[0] % 4) {
        case 0: {
            DatBytes container(payload, payload + length);
            findDatText(container, "savedata.xml");
            findDatText(container, "ini/doc.xml");
            decodeDatBlock(container);
            break;
        }
        case 1: {
            folder.remove("Resources/ini/doc.xml");
            folder.writeFile("dat/doc.dat", bytes);
            loadXmlDocument("ini/doc.xml");
            folder.writeFile("save/savedata.dat", bytes);
            folder.remove("save/savedata2.dat");
            mlUserData::unload();
            mlUserData store;
            store.get("gold");
            mlUserData::unload();
            break;
        }
        case 3: {
            folder.remove("save/savedata.dat");
            folder.remove("save/savedata2.dat");
            folder.writeFile("save/savedata.xml", bytes);
            mlUserData::unload();
            mlUserData store;
            for (int level = 0; level < 3; ++level) {
                for (int mode = 0; mode < 2; ++mode) {
                    const int stars = store.getLevelStars(level, mode);
                    if (stars < 0 || stars > 3) __builtin_trap();
                }
            }
            const int mode = store.getLaunchMode();
            if (mode != 0 && mode != 1) __builtin_trap();
            Collection::getInstance()->load();
            for (const auto& [level, stars] : Collection::getInstance()->results())
                if (stars < 0 || stars > 3) __builtin_trap();
            ScoreCounter::getInstance()->reload();
            mlUserData::unload();
            folder.remove("save/savedata.xml");
            break;
        }
        default: {
            folder.writeFile("Resources/ini/doc.xml", bytes);
            folder.remove("dat/doc.dat");
            XmlDocumentPtr cached = loadXmlDocument("ini/doc.xml");
            pugi::xml_document direct;
            loadXmlFile(direct, "ini/doc.xml");
            if (textOf(*cached) != textOf(direct)) __builtin_trap();
            break;
        }
    }
    return 0;
}
