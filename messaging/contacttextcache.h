#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace talmor {

// The texts of the contact pane's rows, decoded from GBK once per text rather than once per
// paint of their row. A text is kept under a key (a contact or group id) with the GBK bytes it
// came from, so a changed nick or header is decoded again. Bounded: when full it starts empty
// again, and the rows on screen fill it at their next paint.
class ContactTextCache {
public:
    explicit ContactTextCache(std::size_t capacity) : capacity_(capacity) {}

    QString text(uint32_t key, const std::string& gbk);
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::string gbk;
        QString text;
    };
    std::size_t capacity_;
    std::unordered_map<uint32_t, Entry> entries_;
};

} // namespace talmor
