#include "gui/main/update_offer.h"

#include "platform/core/text_codec.h"
#include "platform/gui/message_box.h"
#include "platform/gui/url_opener.h"

namespace tolvane {

bool OfferUpdate(QWidget* owner, const UpdateNotice& notice, UrlOpener& opener,
                 const std::function<void()>& endProgram) {
    if (ShowMessageBox(owner, AnsiToQString(notice.updateMsg), kCaptionProgram,
                       BoxButtons::YesNo) != BoxAnswer::Yes)
        return false;
    // The program ends even when the address cannot be opened.
    opener.Open(AnsiToQString(notice.dl));
    endProgram();
    return true;
}

}  // namespace tolvane
