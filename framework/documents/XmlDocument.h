// Every data file is read through loadXmlDocument: from its "dat/" cache while that is current, else
// from the XML file, which then refreshes the cache.
#pragma once

#include <memory>
#include <string>

#include <pugixml.hpp>

#include "framework/documents/DatFile.h"

namespace cocos2d {

using XmlDocumentPtr = std::shared_ptr<pugi::xml_document>;

// Always a new document; a file that cannot be read, or a name that leaves the resource folders (logged),
// gives a document without nodes.
XmlDocumentPtr loadXmlDocument(const std::string& datPath, const std::string& xmlPath);
XmlDocumentPtr loadXmlDocument(const std::string& xmlPath);
// A description read again and again (a unit's for every unit made, a bullet's for every shot): one
// document, only for reading, shared by every reader until its file changes (its time or size), the
// search paths change or the engine's file cache is purged. As loadXmlDocument otherwise.
using SharedXmlDocument = std::shared_ptr<const pugi::xml_document>;
SharedXmlDocument loadSharedXmlDocument(const std::string& xmlPath);

// Only the container at `datPath` (a save): no search paths, no freshness test, no XML file to fall back
// on; a document without nodes when it holds no readable pair for `xmlPath`.
XmlDocumentPtr loadXmlContainer(const std::string& datPath, const std::string& xmlPath);
// As above, telling how the file stood.
XmlDocumentPtr loadXmlContainer(const std::string& datPath, const std::string& xmlPath, DatFileState& state);

// With a cache path, writes the document's text as a container recording `xmlPath` as its source;
// without, writes a plain XML file at the engine's full path for `xmlPath`. False when nothing was written.
bool saveXmlDocument(const std::string& datPath, const std::string& xmlPath, const pugi::xml_document& doc);

// "ini/a/b.xml" -> "dat/a/b.dat"; a path outside "ini/", or one whose cache would land outside "dat/"
// ("ini/../x.xml"), has no cache (empty result).
std::string cachePathForXml(const std::string& xmlPath);

// The document's by-name load and save, with names resolved by the engine's search paths.
// A missing file logs "cannot load xmlfile by path [%s]" and gives status_file_not_found; a file that
// does not parse logs "cannot parse xmlfile [%s]" with the reason and keeps what parsed.
pugi::xml_parse_result loadXmlFile(pugi::xml_document& doc, const std::string& path,
                                   unsigned int options = pugi::parse_default,
                                   pugi::xml_encoding encoding = pugi::encoding_auto);
bool saveXmlFile(const pugi::xml_document& doc, const std::string& path, const char* indent = "\t",
                 unsigned int flags = pugi::format_default,
                 pugi::xml_encoding encoding = pugi::encoding_auto);

// The flags every cache and save is written with: one line, no declaration, special characters escaped.
constexpr unsigned int kXmlSaveFlags = pugi::format_raw | pugi::format_no_declaration;

}  // namespace cocos2d
