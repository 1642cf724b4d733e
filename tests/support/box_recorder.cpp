/*
 * Routes message boxes into the caller's containers, which the hook refers to without copying.
 */
#include "box_recorder.h"

namespace tolvane::test {

void RecordMessageBoxes(std::vector<BoxRequest>& boxes, std::deque<BoxAnswer>* answers) {
    SetMessageBoxHook([&boxes, answers](const BoxRequest& r) {
        boxes.push_back(r);
        if (answers != nullptr && !answers->empty()) {
            // Copied out first, because pop_front destroys the element that front refers to.
            const BoxAnswer a = answers->front();
            answers->pop_front();
            return a;
        }
        return r.buttons == BoxButtons::Ok ? BoxAnswer::Ok : BoxAnswer::No;
    });
}

}  // namespace tolvane::test
