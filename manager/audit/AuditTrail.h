#pragma once
// Where the events go: one writer for the process, and who acts. Writing an
// event never stops an action: a failed write is remembered so that the
// administrator is told once, and the action goes on.
#include "AuditEvents.h"

namespace audit {

class EventWriter {
public:
    virtual ~EventWriter() = default;
    // false when the event could not be written.
    virtual bool Write(const Event& event) = 0;
};

// The events kept in memory: for tests and the benchmark.
class MemoryWriter final : public EventWriter {
public:
    bool Write(const Event& event) override {
        if (fail) return false;
        events.push_back(event);
        return true;
    }
    std::vector<Event> events;
    bool fail = false;
};

class Trail {
public:
    // null: nothing is written (and nothing fails).
    void SetWriter(EventWriter* writer) { writer_ = writer; }
    EventWriter* Writer() const { return writer_; }
    Actor& Who() { return actor_; }
    const Actor& Who() const { return actor_; }

    void Record(const Event& event);
    // True once, the first time it is asked after a write failed.
    bool TakeFailureNotice();

private:
    EventWriter* writer_ = nullptr;
    Actor actor_;
    bool failed_ = false, told_ = false;
};

// The process's trail: the manager runs on one thread.
Trail& Current();

} // namespace audit
