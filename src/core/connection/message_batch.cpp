#include "core/connection/message_batch.h"

#include "core/connection/dispatch.h"

namespace tolvane {

namespace {
// Slots are kept for the next batch only after batches of ordinary messages:
// a few catalogues of megabytes are let go as soon as they have been handled.
constexpr std::size_t kKeepSlotsUpToBytes = 1024 * 1024;
}  // namespace

void MessageBatch::Add(std::uint8_t* payload, std::size_t length) {
    m_bytes += length;
    if (m_count == m_slots.size()) m_slots.emplace_back();
    if (ParsePayload(payload, length, m_slots[m_count])) ++m_count;
}

void MessageBatch::Clear() {
    if (m_bytes > kKeepSlotsUpToBytes) std::vector<Json::Value>().swap(m_slots);
    m_count = 0;
    m_bytes = 0;
}

}  // namespace tolvane
