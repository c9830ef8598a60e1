#pragma once
// The recorder's library-wide object. Of its state the file manager uses only
// the journal kind, read by every journal operation that does not name a kind.
#include "Records.h"

class CHookHandler {
public:
    virtual ~CHookHandler() = default;

    // 1 selects message-record journals (.rif); any other value input-record journals (.iof).
    int journalKind = kJournalKindInput;

    bool IsMessageKind() const { return journalKind == kJournalKindMessage; }
};
