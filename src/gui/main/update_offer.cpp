#include "gui/main/update_offer.h"

#include "core/platform/text_codec.h"
#include "gui/platform/message_box.h"
#include "gui/platform/url_opener.h"

namespace tolvane {

bool OfferUpdate(QWidget* owner, const UpdateNotice& notice, UrlOpener& opener,
                 const std::function<void()>& endProgram) {
    if (ShowMessageBox(owner, NativeToQString(notice.updateMsg), kCaptionProgram,
                       BoxButtons::YesNo) != BoxAnswer::Yes)
        return false;
    // The program ends even when the address cannot be opened.
    opener.Open(NativeToQString(notice.dl));
    endProgram();
    return true;
}

}  // namespace tolvane
