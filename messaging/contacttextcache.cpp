#include "messaging/contacttextcache.h"

#include "kit/gbktext.h"

namespace talmor {

QString ContactTextCache::text(uint32_t key, const std::string& gbk) {
    const auto found = entries_.find(key);
    if (found != entries_.end() && found->second.gbk == gbk) {
        return found->second.text;
    }
    QString decoded = FromGbk(gbk);
    if (found != entries_.end()) {
        found->second = {gbk, decoded};
        return decoded;
    }
    if (entries_.size() >= capacity_) {
        entries_.clear();
    }
    entries_.emplace(key, Entry{gbk, decoded});
    return decoded;
}

} // namespace talmor
