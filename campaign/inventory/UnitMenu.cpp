/*
 * Builds one menu item per tower type from an XML template, and on a click tells the listeners the
 * type's name and moves the "selected" mark. The static name set by addUnit is how getCallback,
 * asked while the template loads, learns which type the click stands for.
 */
#include "campaign/inventory/UnitMenu.h"

#include "framework/foundations/Macroses.h"
#include "framework/loader/xmlLoader.h"

NS_CC_BEGIN

std::string UnitMenu::unitBeingAdded;

void UnitMenu::addUnit(const std::string& name) {
    unitBeingAdded = name;
    IntrusivePtr<mlMenuItem> item = createItem(name);
    if (item) {
        addItem(item);
        align(getCols());
    }
    unitBeingAdded.clear();
}

IntrusivePtr<mlMenuItem> UnitMenu::createItem(const std::string& name) {
    const std::string path = getParamCollection().get("itemtemplate", "");
    if (path.empty()) {
        log("UnitMenu: no [itemtemplate] for the item of [%s]", name.c_str());
        return {};
    }
    xmlLoader::set_macro("image", "uniticons::" + name + ".png");
    retain();  // the loading stack releases it on pop
    xmlLoader::push_loading_stack(this);
    IntrusivePtr<mlMenuItem> item = xmlLoader::load_node<mlMenuItem>(path);
    // The name by which select later finds the item to mark.
    if (item) item->setName(name);
    xmlLoader::pop_loading_stack();
    xmlLoader::erase_macro("image");
    if (!item) log("UnitMenu: the item template [%s] gives no menu item", path.c_str());
    return item;
}

ccMenuCallback UnitMenu::getCallback(const std::string& description) {
    if (description != "selectunit") return NodeExt::getCallback(description);
    LifeToken::Watch alive = _life.watch();
    // Copied into the closure, because the static is cleared as soon as addUnit ends, before a
    // click can come.
    const std::string name = unitBeingAdded;
    return [alive, this, name](Ref* sender) {
        if (!alive.expired()) select(sender, name);
    };
}

void UnitMenu::select(Ref*, const std::string& name) {
    _unitSelected.notify(name);
    for (const IntrusivePtr<mlMenuItem>& item : _items) {
        Node* normal = item->getNormalImage();
        // An item without a normal image or a "selected" child is passed over.
        Node* mark = normal ? normal->getChildByName("selected") : nullptr;
        if (mark) mark->setVisible(item->getName() == name);
    }
}

NS_CC_END
