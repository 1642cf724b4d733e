#pragma once
// The messages of one hand-over from the connection's worker to the thread
// that handles them, parsed on the worker as their frames are cut out.
#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tolvane {

// The slots of a batch are used again by the next batch the worker fills in
// it: parsing a message into a slot frees the message it held, on the
// worker's thread, and the parse takes that memory straight back. Freeing a
// whole batch at once, or on the handlers' thread, costs a burst of alerts
// more than parsing it does.
class MessageBatch {
public:
    // Parses one payload (still masked; unmasked in place) and keeps it when
    // it is a JSON object. Its bytes count toward bytes() either way.
    void Add(std::uint8_t* payload, std::size_t length);
    // Starts the next batch. Messages stay in their slots until overwritten,
    // except after a batch large enough that keeping it would hold memory
    // for nothing.
    void Clear();

    // The messages kept, in arrival order.
    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    const Json::Value& operator[](std::size_t i) const { return m_slots[i]; }
    // Payload bytes added since the last Clear().
    std::size_t bytes() const { return m_bytes; }

private:
    std::vector<Json::Value> m_slots;
    std::size_t m_count = 0;
    std::size_t m_bytes = 0;
};

}  // namespace tolvane
