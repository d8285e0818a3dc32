#include "framework/widgets/SaveFailureNotice.h"

#include "framework/behaviour/SmartScene.h"
#include "framework/documents/mlUserData.h"
#include "framework/loader/xmlLoader.h"
#include "framework/widgets/DialogConfirm.h"

NS_CC_BEGIN

namespace {

const int kNoticeListenerId = 0x5A7E;
const char* const kNoticeFile = "ini/dialogs/dialog_save_failed.xml";
const char* const kNoticeName = "dialog_save_failed";
const char* const kFolderMacro = "save_folder";

}  // namespace

void watchSaveFailures() {
    mlUserData::saveFailureListeners().add(kNoticeListenerId,
                                           [] { showSaveFailureNotice(mlUserData::saveFolder()); });
}

void stopWatchingSaveFailures() {
    mlUserData::saveFailureListeners().remove(kNoticeListenerId);
}

IntrusivePtr<DialogConfirm> showSaveFailureNotice(const std::string& folder) {
    auto* scene = dynamic_cast<SmartScene*>(Director::getInstance()->getRunningScene());
    if (!scene) {
        log("SaveFailureNotice: no screen to tell of the failed save in [%s]", folder.c_str());
        return {};
    }
    xmlLoader::set_macro(kFolderMacro, folder);
    IntrusivePtr<DialogConfirm> notice = DialogConfirm::create(kNoticeFile, kNoticeName, false);
    xmlLoader::erase_macro(kFolderMacro);
    if (!notice) return {};
    scene->pushLayer(IntrusivePtr<Layer>(notice.get()), true);
    return notice;
}

NS_CC_END
