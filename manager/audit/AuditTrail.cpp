/*
 * Forwards each event to the process's writer, remembering a failed write so that
 * TakeFailureNotice reports it just once.
 */
#include "AuditTrail.h"

namespace audit {

void Trail::Record(const Event& event) {
    if (writer_ && !writer_->Write(event)) failed_ = true;
}

bool Trail::TakeFailureNotice() {
    if (!failed_ || told_) return false;
    told_ = true;
    return true;
}

Trail& Current() {
    static Trail trail;
    return trail;
}

} // namespace audit
