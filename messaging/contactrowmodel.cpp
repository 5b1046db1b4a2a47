#include "messaging/contactrowmodel.h"

#include <algorithm>

#include "messaging/contactpictures.h"

namespace talmor {

ContactRowModel::ContactRowModel(const ContactList& list, QObject* parent)
    : QAbstractListModel(parent), list_(list) {
    rebuild();
}

int ContactRowModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rowCount_;
}

QVariant ContactRowModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const Place place = placeOf(index.row());
    // The rows follow every change of the list at once; until then nothing is read beyond what
    // the list holds.
    if (place.group >= list_.groupCount()) {
        return {};
    }
    const ContactGroup& group = list_.groups()[static_cast<std::size_t>(place.group)];
    const bool header = place.member < 0;
    if (!header && place.member >= group.memberCount()) {
        return {};
    }
    const uint32_t contactId = header ? 0 : group.members[static_cast<std::size_t>(place.member)];
    const ContactRecord* record = header ? nullptr : list_.findRecord(contactId);
    const uint32_t status = record != nullptr ? record->status : kStatusOffline;
    const bool selected =
        header ? group.id == selectedGroupId_ : contactId != 0 && contactId == selectedContact_;
    switch (role) {
    case Qt::DisplayRole:
        if (header) {
            return headers_.text(group.id, HeaderText(group));
        }
        return record != nullptr ? nicks_.text(contactId, record->nick) : QString();
    case Qt::ForegroundRole:
        if (header) {
            return kText;
        }
        return status == kStatusOffline ? kOfflineNick : kOnlineNick;
    case Qt::BackgroundRole:
        return selected ? kSelected : kBackground;
    case Qt::DecorationRole:
        return header ? ExpandPicture(group.expanded != 0) : StatusPicture(status);
    case HeaderRole:
        return header;
    case ContactIdRole:
        return contactId;
    case GroupIndexRole:
        return place.group;
    case StatusRole:
        return status;
    case SelectedRole:
        return selected;
    default:
        return {};
    }
}

void ContactRowModel::refresh(ContactList::Change change, uint32_t groupId) {
    // Many groups changing at once (a contact-list datagram files members in every group) cost
    // the view less as one reset than as a layout per group.
    if (change == ContactList::Change::Rows && (!sameGroups() || groupsToReshape() > 1)) {
        beginResetModel();
        rebuild();
        endResetModel();
        return;
    }
    const std::vector<int> reshaped =
        change == ContactList::Change::Rows ? reshape() : std::vector<int>();
    dropGoneSelection();
    if (groupId == 0) {
        repaintGroups(0, static_cast<int>(blocks_.size()) - 1);
        return;
    }
    // Members that moved within a group or went from it shift the rows under them: the group
    // named and every group that changed size repaint, in one span.
    int first = list_.indexOfGroup(groupId);
    int last = first;
    for (int group : reshaped) {
        first = first < 0 ? group : std::min(first, group);
        last = std::max(last, group);
    }
    if (first >= 0) {
        repaintGroups(first, last);
    }
}

ContactRowModel::Place ContactRowModel::placeOf(int row) const {
    const auto after = std::upper_bound(blocks_.begin(), blocks_.end(), row,
                                        [](int r, const Block& block) { return r < block.header; });
    const Block& block = *(after - 1);
    return {static_cast<int>(after - 1 - blocks_.begin()), row - block.header - 1};
}

bool ContactRowModel::sameGroups() const {
    const auto& groups = list_.groups();
    if (groups.size() != blocks_.size()) {
        return false;
    }
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (groups[g].id != blocks_[g].groupId) {
            return false;
        }
    }
    return true;
}

int ContactRowModel::groupsToReshape() const {
    const auto& groups = list_.groups();
    int count = 0;
    for (std::size_t g = 0; g < blocks_.size(); ++g) {
        const int wanted = groups[g].expanded != 0 ? groups[g].memberCount() : 0;
        count += wanted != blocks_[g].members ? 1 : 0;
    }
    return count;
}

std::vector<int> ContactRowModel::reshape() {
    std::vector<int> reshaped;
    const auto& groups = list_.groups();
    // From the last group up, so that the blocks above keep their rows while one changes.
    for (std::size_t g = blocks_.size(); g-- > 0;) {
        const int wanted = groups[g].expanded != 0 ? groups[g].memberCount() : 0;
        Block& block = blocks_[g];
        const int shown = block.members;
        if (wanted == shown) {
            continue;
        }
        reshaped.push_back(static_cast<int>(g));
        const int end = block.header + 1 + shown;
        if (wanted > shown) {
            beginInsertRows(QModelIndex(), end, end + wanted - shown - 1);
        } else {
            beginRemoveRows(QModelIndex(), block.header + 1 + wanted, end - 1);
        }
        block.members = wanted;
        for (std::size_t below = g + 1; below < blocks_.size(); ++below) {
            blocks_[below].header += wanted - shown;
        }
        rowCount_ += wanted - shown;
        if (wanted > shown) {
            endInsertRows();
        } else {
            endRemoveRows();
        }
    }
    return reshaped;
}

void ContactRowModel::repaintGroups(int first, int last) {
    if (first < 0 || last < first || last >= static_cast<int>(blocks_.size())) {
        return;
    }
    const Block& end = blocks_[static_cast<std::size_t>(last)];
    emit dataChanged(index(blocks_[static_cast<std::size_t>(first)].header),
                     index(end.header + end.members));
}

void ContactRowModel::rebuild() {
    blocks_.clear();
    rowCount_ = 0;
    for (const ContactGroup& group : list_.groups()) {
        const int members = group.expanded != 0 ? group.memberCount() : 0;
        blocks_.push_back({group.id, rowCount_, members});
        rowCount_ += 1 + members;
    }
    dropGoneSelection();
}

void ContactRowModel::dropGoneSelection() {
    // A group or contact that went is no longer selected. Nothing selected costs no look-up:
    // this runs with every change of the list.
    if (selectedGroupId_ != 0 && list_.indexOfGroup(selectedGroupId_) < 0) {
        selectedGroupId_ = 0;
    }
    if (selectedContact_ != 0 && list_.groupOf(selectedContact_) < 0) {
        selectedContact_ = 0;
    }
}

bool ContactRowModel::isHeader(int row) const {
    return row >= 0 && row < rowCount() && placeOf(row).member < 0;
}

int ContactRowModel::groupAt(int row) const {
    return row >= 0 && row < rowCount() ? placeOf(row).group : -1;
}

uint32_t ContactRowModel::contactAt(int row) const {
    if (row < 0 || row >= rowCount()) {
        return 0;
    }
    const Place place = placeOf(row);
    if (place.member < 0 || place.group >= list_.groupCount()) {
        return 0;
    }
    const auto& members = list_.groups()[static_cast<std::size_t>(place.group)].members;
    return place.member < static_cast<int>(members.size())
               ? members[static_cast<std::size_t>(place.member)]
               : 0;
}

int ContactRowModel::rowOfContact(uint32_t contactId) const {
    const int group = list_.groupOf(contactId);
    if (group < 0 || group >= static_cast<int>(blocks_.size())) {
        return -1;
    }
    const auto& members = list_.groups()[static_cast<std::size_t>(group)].members;
    const int member =
        static_cast<int>(std::find(members.begin(), members.end(), contactId) - members.begin());
    const Block& block = blocks_[static_cast<std::size_t>(group)];
    return member < block.members ? block.header + 1 + member : -1;
}

int ContactRowModel::headerRow(int index) const {
    if (index < 0 || index >= static_cast<int>(blocks_.size())) {
        return -1;
    }
    return blocks_[static_cast<std::size_t>(index)].header;
}

void ContactRowModel::select(int row) {
    const int before = selectedContact_ != 0 ? rowOfContact(selectedContact_)
                                             : headerRow(list_.indexOfGroup(selectedGroupId_));
    selectedGroupId_ = isHeader(row) ? list_.groupIdAt(groupAt(row)) : 0;
    selectedContact_ = contactAt(row);
    repaintRow(before);
    repaintRow(row);
}

int ContactRowModel::selectedGroup() const {
    return selectedGroupId_ == 0 ? -1 : list_.indexOfGroup(selectedGroupId_);
}

void ContactRowModel::repaintRow(int row) {
    if (row >= 0 && row < rowCount()) {
        emit dataChanged(index(row), index(row));
    }
}

} // namespace talmor
