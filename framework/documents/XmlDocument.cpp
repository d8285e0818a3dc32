#include "framework/documents/XmlDocument.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <sstream>
#include <unordered_map>

#include "cocos2d.h"
#include "framework/documents/AtomicFile.h"
#include "framework/documents/DatFile.h"
#include "framework/foundations/ResourceFiles.h"
#include "platform/FileTimes.h"

namespace cocos2d {

namespace {

// A time that cannot be read counts as stale: the XML file is there to rebuild from.
bool cacheIsStale(const std::string& xmlFullPath, const std::string& cacheFullPath) {
    std::optional<std::int64_t> xmlTime = platform::fileLastWriteTime(xmlFullPath);
    std::optional<std::int64_t> cacheTime = platform::fileLastWriteTime(cacheFullPath);
    if (!xmlTime || !cacheTime) return true;
    return *xmlTime > *cacheTime;
}

// Writes the cache of `xmlPath` from the XML; false when the XML does not parse, in which case no cache
// is written (a cache of the part that parsed would hide the fault from every later start) and `source`
// holds what parsed.
bool rebuildCache(const std::string& cachePath, const std::string& xmlPath, pugi::xml_document& source) {
    FileUtils* files = FileUtils::getInstance();
    if (!files->isDirectoryExist("dat")) return true;
    size_t slash = cachePath.find_last_of('/');
    if (slash != std::string::npos && slash > 0) files->createDirectory(cachePath.substr(0, slash));
    if (!loadXmlFile(source, xmlPath)) return false;
    saveXmlDocument(cachePath, xmlPath, source);
    return true;
}

std::string documentText(const pugi::xml_document& doc, const char* indent, unsigned int flags,
                         pugi::xml_encoding encoding) {
    std::ostringstream text;
    doc.save(text, indent, flags, encoding);
    return text.str();
}

// The pair recorded for `xmlPath` in the container at `datPath`, parsed into `doc`; false when there is
// none or it does not parse.
bool parseContainer(pugi::xml_document& doc, const std::string& datPath, const std::string& xmlPath,
                    DatFileState& state) {
    std::string text = readDatFile(datPath, xmlPath, state);
    return !text.empty() &&
           doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8).status ==
               pugi::status_ok;
}
bool parseContainer(pugi::xml_document& doc, const std::string& datPath, const std::string& xmlPath) {
    DatFileState state = DatFileState::Read;
    return parseContainer(doc, datPath, xmlPath, state);
}

}  // namespace

std::string cachePathForXml(const std::string& xmlPath) {
    if (xmlPath.size() < 8 || xmlPath.compare(0, 4, "ini/") != 0) return std::string();
    // "ini/../x.xml" would put its cache beside "dat", not in it.
    const std::string stem = xmlPath.substr(4, xmlPath.size() - 8);
    if (!staysInFolder(stem)) return std::string();
    return "dat/" + stem + ".dat";
}

namespace {

// `parsed` tells whether the whole document was read: a file that did not parse gives what did.
XmlDocumentPtr readXmlDocument(const std::string& datPath, const std::string& xmlPath, bool& parsed) {
    parsed = false;
    const std::string cachePath = datPath.empty() ? cachePathForXml(xmlPath) : datPath;
    auto doc = std::make_shared<pugi::xml_document>();
    if (!checkResourceName(xmlPath) || !checkResourceName(cachePath)) return doc;
    FileUtils* files = FileUtils::getInstance();

    if (!cachePath.empty() && files->isFileExist(xmlPath)) {
        const std::string xmlFullPath = files->fullPathForFilename(xmlPath);
        bool rebuild = files->isFileExist(cachePath)
                           ? cacheIsStale(xmlFullPath, files->fullPathForFilename(cachePath))
                           : xmlFullPath.find("Resources/ini") != std::string::npos;
        if (rebuild && !rebuildCache(cachePath, xmlPath, *doc)) return doc;
    }

    if (!cachePath.empty() && parseContainer(*doc, cachePath, xmlPath)) {
        parsed = true;
        return doc;
    }
    parsed = static_cast<bool>(loadXmlFile(*doc, xmlPath));
    return doc;
}

}  // namespace

XmlDocumentPtr loadXmlDocument(const std::string& datPath, const std::string& xmlPath) {
    bool parsed = false;
    return readXmlDocument(datPath, xmlPath, parsed);
}

XmlDocumentPtr loadXmlContainer(const std::string& datPath, const std::string& xmlPath) {
    DatFileState state = DatFileState::Read;
    return loadXmlContainer(datPath, xmlPath, state);
}

XmlDocumentPtr loadXmlContainer(const std::string& datPath, const std::string& xmlPath, DatFileState& state) {
    auto doc = std::make_shared<pugi::xml_document>();
    if (!parseContainer(*doc, datPath, xmlPath, state)) doc->reset();
    return doc;
}

XmlDocumentPtr loadXmlDocument(const std::string& xmlPath) {
    return loadXmlDocument(std::string(), xmlPath);
}

namespace {

struct SharedDocument {
    std::string fullPath;
    std::int64_t writeTime = 0;
    std::uintmax_t size = 0;
    SharedXmlDocument document;
};

struct SharedDocuments {
    std::mutex mutex;
    unsigned generation = 0;
    std::unordered_map<std::string, SharedDocument> byName;
};

SharedDocuments& sharedDocuments() {
    static SharedDocuments documents;
    return documents;
}

// Enough for every description of a battle; past it the memo starts again rather than grow.
constexpr size_t kMaxSharedDocuments = 512;

}  // namespace

SharedXmlDocument loadSharedXmlDocument(const std::string& xmlPath) {
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(xmlPath);
    std::error_code error;
    const std::uintmax_t size = fullPath.empty() ? 0 : std::filesystem::file_size(fullPath, error);
    const std::optional<std::int64_t> writeTime =
        fullPath.empty() || error ? std::nullopt : platform::fileLastWriteTime(fullPath);
    // Only a file found as it stands is shared: a name read from a container alone is read each time.
    if (!writeTime) return loadXmlDocument(xmlPath);

    SharedDocuments& shared = sharedDocuments();
    const unsigned generation = files->getCacheGeneration();
    {
        std::lock_guard<std::mutex> lock(shared.mutex);
        if (shared.generation != generation) {
            shared.byName.clear();
            shared.generation = generation;
        }
        auto found = shared.byName.find(xmlPath);
        if (found != shared.byName.end() && found->second.fullPath == fullPath &&
            found->second.writeTime == *writeTime && found->second.size == size)
            return found->second.document;
    }
    bool parsed = false;
    SharedXmlDocument document = readXmlDocument(std::string(), xmlPath, parsed);
    // A file that did not parse is not kept: its fault is logged at every read, as before.
    if (!parsed) return document;
    std::lock_guard<std::mutex> lock(shared.mutex);
    if (shared.generation != generation) return document;
    if (shared.byName.size() >= kMaxSharedDocuments) shared.byName.clear();
    shared.byName[xmlPath] = SharedDocument{fullPath, *writeTime, size, document};
    return document;
}

bool saveXmlDocument(const std::string& datPath, const std::string& xmlPath, const pugi::xml_document& doc) {
    if (datPath.empty()) return saveXmlFile(doc, xmlPath, "", kXmlSaveFlags, pugi::encoding_auto);
    return writeDatFile(datPath, xmlPath,
                        stringToBytes(documentText(doc, "", kXmlSaveFlags, pugi::encoding_auto)));
}

pugi::xml_parse_result loadXmlFile(pugi::xml_document& doc, const std::string& path, unsigned int options,
                                   pugi::xml_encoding encoding) {
    doc.reset();
    ssize_t size = 0;
    unsigned char* bytes = FileUtils::getInstance()->getFileData(path, "r", &size);
    if (!bytes) {
        log("cannot load xmlfile by path [%s]", path.c_str());
        pugi::xml_parse_result missing;
        missing.status = pugi::status_file_not_found;
        missing.offset = 0;
        return missing;
    }
    pugi::xml_parse_result result = doc.load_buffer(bytes, static_cast<size_t>(size), options, encoding);
    std::free(bytes);
    if (!result)
        log("cannot parse xmlfile [%s]: %s at offset [%d]", path.c_str(), result.description(),
            static_cast<int>(result.offset));
    return result;
}

bool saveXmlFile(const pugi::xml_document& doc, const std::string& path, const char* indent,
                 unsigned int flags, pugi::xml_encoding encoding) {
    // A file that does not exist yet has no full path; it is then written where it is named.
    std::string target = FileUtils::getInstance()->fullPathForFilename(path);
    if (target.empty()) target = path;
    return writeFileAtomically(target, documentText(doc, indent, flags, encoding));
}

}  // namespace cocos2d
