// Fuzzes the cache container reader and the document loader. The first byte picks the path:
//   0: the container reader on the bytes as they stand;
//   1: the bytes as a cache file whose XML is absent, then as the main save of a starting store;
//   2: the bytes as an XML file that is cached: the document read back from its new cache must be the
//      document parsed directly (so every text survives the cache).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cocos2d.h"
#include "framework/DatFile.h"
#include "framework/XmlDocument.h"
#include "framework/mlUserData.h"

using namespace cocos2d;

namespace {

struct ProgramFolder {
    std::filesystem::path root;
    ProgramFolder() {
        std::filesystem::path base =
            std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string pattern = (base / "kav-documents-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        root = pattern;
        std::filesystem::create_directories(root / "Resources/ini");
        std::filesystem::create_directories(root / "dat");
        std::filesystem::create_directories(root / "save");
        std::filesystem::current_path(root);
        FileUtils* files = FileUtils::getInstance();
        files->setDefaultResourceRootPath(root.string() + "/");
        files->setSearchPaths({"Resources/"});
        files->setWritablePath(root.string() + "/save/");
        setLogSink([](const std::string&) {});
    }
    ~ProgramFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    void write(const std::string& relative, const uint8_t* data, size_t size) const {
        std::ofstream(root / relative, std::ios::binary).write(reinterpret_cast<const char*>(data), size);
    }
    void remove(const std::string& relative) const {
        std::error_code ignored;
        std::filesystem::remove(root / relative, ignored);
    }
};

std::string textOf(const pugi::xml_document& doc) {
    std::ostringstream text;
    doc.save(text, "", kXmlSaveFlags);
    return text.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ProgramFolder folder;
    if (size == 0) return 0;
    const uint8_t* payload = data + 1;
    const size_t length = size - 1;

    switch (data[0] % 3) {
        case 0: {
            DatBytes container(payload, payload + length);
            findDatText(container, "savedata.xml");
            findDatText(container, "ini/doc.xml");
            decodeDatBlock(container);
            break;
        }
        case 1: {
            folder.remove("Resources/ini/doc.xml");
            folder.write("dat/doc.dat", payload, length);
            loadXmlDocument("ini/doc.xml");
            folder.write("save/savedata.dat", payload, length);
            folder.remove("save/savedata2.dat");
            mlUserData::unload();
            mlUserData store;
            store.get("gold");
            mlUserData::unload();
            break;
        }
        default: {
            folder.write("Resources/ini/doc.xml", payload, length);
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
