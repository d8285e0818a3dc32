/*
 * Turns a failed save into a confirm dialog on the running scene and brings it up again on later
 * scenes until it is answered. The same listener id is used in the save-failure list, the
 * scene-enter list and the dialog's answer list. g_unanswered ties them together: showing a dialog
 * raises it, an answer or the end of watching lowers it, and the scene-enter callback acts on it.
 */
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

// A notice shown and not yet answered. A failure at start-up is told on the splash, which goes a moment
// later: the notice then comes again on each screen that enters until the player answers it.
bool g_unanswered = false;

bool holdsNotice(Node* scene) {
    for (Node* child : scene->getChildren())
        if (auto* dialog = dynamic_cast<DialogConfirm*>(child); dialog && dialog->getName() == kNoticeName)
            return true;
    return false;
}

}  // namespace

void watchSaveFailures() {
    mlUserData::saveFailureListeners().add(kNoticeListenerId,
                                           [] { showSaveFailureNotice(mlUserData::saveFolder()); });
    SmartScene::enterListeners().add(kNoticeListenerId, [](SmartScene* scene) {
        if (g_unanswered && !holdsNotice(scene)) showSaveFailureNotice(mlUserData::saveFolder());
    });
}

void stopWatchingSaveFailures() {
    mlUserData::saveFailureListeners().remove(kNoticeListenerId);
    SmartScene::enterListeners().remove(kNoticeListenerId);
    g_unanswered = false;
}

IntrusivePtr<DialogConfirm> showSaveFailureNotice(const std::string& folder) {
    auto* scene = dynamic_cast<SmartScene*>(Director::getInstance()->getRunningScene());
    if (!scene) {
        log("SaveFailureNotice: no screen to tell of the failed save in [%s]", folder.c_str());
        return {};
    }
    // The macro exists only while the dialog's description is loaded. It is erased before the null
    // check, so a failed creation does not leave the folder behind for later descriptions.
    xmlLoader::set_macro(kFolderMacro, folder);
    IntrusivePtr<DialogConfirm> notice = DialogConfirm::create(kNoticeFile, kNoticeName, false);
    xmlLoader::erase_macro(kFolderMacro);
    if (!notice) return {};
    // Raised only once a dialog exists: one that could not be built does not itself ask for
    // another try on the next scene.
    g_unanswered = true;
    notice->getAnswerListeners().add(kNoticeListenerId, [](int) {
        g_unanswered = false;
        return true;
    });
    scene->pushLayer(IntrusivePtr<Layer>(notice.get()), true);
    return notice;
}

NS_CC_END
