// The rules of the battle's extras: item boxes and shops list their items before the children that call
// back by them; every per-level row of an item's balance section holds a value for each of its levels;
// an item page is left by clearing "activeitem"; a chest can pay something; every tutorial the events
// name is listed, has its file, and puts itself on screen; every decoration of a level has its kind's
// file; every hint's speaker is a node of the loading scene; and a layer's "disappearance" list takes
// the layer away (an action of the layer ending in "RemoveSelf"), or a closed window would stay.
#include <pugixml.hpp>

#include <set>
#include <sstream>

#include "contentcheck/ContentChecker.h"

namespace kav::check {

namespace {

// Rows of an item section that are read at index 0 only.
const std::set<std::string> kSingleRows = {"maxlevel", "cost5", "cost10"};

size_t countNumbers(const std::string& text) {
    std::istringstream in(text);
    size_t count = 0;
    double v;
    while (in >> v)
        ++count;
    return count;
}

// A "setproperty" of the list that sets "activeitem" to the empty text.
bool hasNodeNamed(const pugi::xml_node& root, const std::string& name) {
    return root.find_node([&](const pugi::xml_node& node) { return name == node.attribute("name").value(); });
}

// Windows and dialogs: loaded as layers that leave through their "disappearance".
bool isLayerFile(const std::string& path, const pugi::xml_node& root) {
    for (const char* folder : {"ini/layers/", "ini/dialogs/", "ini/unitinfo/", "ini/quests/"})
        if (path.rfind(folder, 0) == 0) return true;
    return std::string(root.attribute("type").value()) == "layerext";
}

// A "runaction" of the layer itself whose action, named or written in place, removes its node.
bool removesItself(const pugi::xml_node& root, const pugi::xml_node& list) {
    for (pugi::xml_node event : list.children("runaction")) {
        const std::string target = event.attribute("target").value();
        if (!target.empty() && target != ".") continue;
        std::string action = event.attribute("value").value();
        const std::string name = event.attribute("action").value();
        for (pugi::xml_node named : root.child("actions").children())
            if (!name.empty() && name == named.attribute("name").value())
                action = named.attribute("value").value();
        if (action.find("RemoveSelf") != std::string::npos) return true;
    }
    return false;
}

bool clearsActiveItem(const pugi::xml_node& list) {
    for (pugi::xml_node event : list.children("setproperty"))
        if (std::string(event.attribute("property").value()) == "activeitem" &&
            std::string(event.attribute("value").value()).empty())
            return true;
    return false;
}

}  // namespace

bool isItemSection(const std::string& name) {
    return name.rfind("bonusitem_", 0) == 0;
}

std::vector<Finding> ContentChecker::checkItemsData() const {
    std::vector<Finding> out;
    auto report = [&](const std::string& file, const std::string& message) {
        out.push_back({file, message});
    };

    std::set<std::string> listedItems;
    for (const auto& doc : documents_) {
        const pugi::xml_node root = doc.xml->document_element();
        const pugi::xml_node items = root.child("boxitems");
        if (!items) continue;
        // The children's callbacks are answered by the item list, so it must be read first.
        for (pugi::xml_node sibling = root.first_child(); sibling && sibling != items;
             sibling = sibling.next_sibling())
            if (std::string(sibling.name()) == "children")
                report(doc.path, "\"boxitems\" stands after the children that call back by the items' names");
        for (pugi::xml_node item : items.children())
            listedItems.insert(item.attribute("name").value());
        // A shop with item pages: leaving a page must clear "activeitem", or the shop never closes.
        for (pugi::xml_node list : root.child("events").children())
            if (std::string(list.attribute("name").value()) == "show_select" && !clearsActiveItem(list))
                report(doc.path, "its \"show_select\" does not set \"activeitem\" to the empty text");
    }

    if (const Document* db = find("ini/database.xml")) {
        for (pugi::xml_node section : db->xml->document_element().children()) {
            const std::string name = section.name();
            if (!isItemSection(name) && listedItems.count(name) == 0) continue;
            const int levels = section.child("maxlevel").text().as_int(0);
            if (levels <= 0) {
                report("ini/database.xml", "item [" + name + "] has no positive maxlevel");
                continue;
            }
            for (pugi::xml_node row : section.children()) {
                if (kSingleRows.count(row.name())) continue;
                const size_t count = countNumbers(row.text().get());
                if (count != static_cast<size_t>(levels))
                    report("ini/database.xml", "item [" + name + "] row [" + row.name() + "] holds " +
                                                   std::to_string(count) + " values for maxlevel " +
                                                   std::to_string(levels));
            }
        }
    }

    if (const Document* chest = find("ini/chest.xml")) {
        const pugi::xml_node awards = chest->xml->document_element().child("awards");
        double total = 0;
        for (pugi::xml_node award : awards.children())
            total += award.attribute("probability").as_double();
        if (awards && awards.first_child() && !(total > 0))
            report("ini/chest.xml", "every award weighs 0, so a chest can never pay");
    }

    if (const Document* tutorials = find("ini/tutorial/tutorials.xml")) {
        const pugi::xml_node root = tutorials->xml->document_element();
        std::set<std::string> listed;
        for (pugi::xml_node entry : root.child("list").children()) {
            listed.insert(entry.name());
            const std::string file = entry.attribute("filename").value();
            const Document* drawn = find(file);
            if (!drawn) {
                report(tutorials->path,
                       "tutorial [" + std::string(entry.name()) + "] has no file [" + file + "]");
                continue;
            }
            const pugi::xml_node top = drawn->xml->document_element();
            // Without either it stays off screen and the next event closes it unseen.
            if (top.attribute("parent").empty() && top.attribute("asblockinglayer").empty())
                report(file, "tutorial [" + std::string(entry.name()) +
                                 "] shows through neither \"parent\" nor \"asblockinglayer\"");
        }
        for (const char* kind : {"run", "close"})
            for (pugi::xml_node binding : root.child("events").child(kind).children()) {
                const std::string name = binding.attribute("value").value();
                if (!listed.count(name))
                    report(tutorials->path, std::string("event [") + binding.name() + "] of \"" + kind +
                                                "\" names tutorial [" + name + "], which the list lacks");
            }
    }
    for (const auto& doc : documents_) {
        if (doc.path.rfind("ini/maps/map", 0) != 0) continue;
        for (pugi::xml_node decoration : doc.xml->document_element().child("decorations").children()) {
            const std::string kind = decoration.name();
            if (!find("ini/maps/animations/" + kind + ".xml"))
                report(doc.path,
                       "decoration [" + kind + "] has no file ini/maps/animations/" + kind + ".xml");
        }
    }

    for (const auto& doc : documents_) {
        const pugi::xml_node root = doc.xml->document_element();
        if (!isLayerFile(doc.path, root)) continue;
        for (pugi::xml_node list : root.child("events").children())
            if (std::string(list.attribute("name").value()) == "disappearance" && !removesItself(root, list))
                report(doc.path,
                       "its \"disappearance\" never removes the layer (no action of it ends in RemoveSelf)");
    }

    if (const Document* loading = find("ini/levelloadingscene.xml")) {
        const pugi::xml_node root = loading->xml->document_element();
        for (pugi::xml_node param : root.child("paramcollection").children()) {
            if (std::string(param.name()).rfind("character", 0) != 0) continue;
            const std::string speaker = param.attribute("value").value();
            if (!hasNodeNamed(root, speaker))
                report(loading->path, std::string("hint speaker [") + speaker + "] of [" + param.name() +
                                          "] is no node of the scene");
        }
    }
    return out;
}

}  // namespace kav::check
