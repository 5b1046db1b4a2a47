#pragma once

#include <QAbstractListModel>
#include <QColor>

#include <cstdint>
#include <vector>

#include "messaging/contactlist.h"
#include "messaging/contacttextcache.h"

namespace talmor {

// The rows of the contact list: for each group in array order its header, then, while it is
// expanded, one row per member in member order. It keeps the one selected row (a group header
// or a contact) by what it shows, so the selection stays on its group or contact when the rows
// change. The view learns of members that come or go in one group as rows inserted or removed
// at the end of its block, so that a list of 10,000 contacts is not laid out anew per change; a
// change of the groups themselves, or of many groups at once, resets it.
class ContactRowModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        HeaderRole = Qt::UserRole + 1, // bool: a group header
        ContactIdRole,                 // uint: the contact of a contact row
        GroupIndexRole,                // int: the group's array position
        StatusRole,                    // uint: the contact's status
        SelectedRole,                  // bool
    };

    static inline const QColor kText{0, 0, 117};
    static inline const QColor kOnlineNick{0, 0, 0};
    static inline const QColor kOfflineNick{129, 129, 129};
    static inline const QColor kSelected{231, 239, 253};
    static inline const QColor kBackground{255, 255, 255};

    explicit ContactRowModel(const ContactList& list, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The capacity of the cache of decoded nicks and headers: some screens of rows.
    static constexpr std::size_t kCachedTexts = 2048;

    // The list changed (in group `groupId`, or anywhere for 0): a group whose size or expansion
    // changed gains or loses rows at its end, the groups concerned repaint; a new, gone or
    // reordered group, or several groups changing size at once, resets the rows.
    void refresh(ContactList::Change change, uint32_t groupId);

    bool isHeader(int row) const;
    // The group array position of a row (header or member), or -1.
    int groupAt(int row) const;
    // The contact of a contact row, or 0.
    uint32_t contactAt(int row) const;
    // The row of a contact that is shown, or -1.
    int rowOfContact(uint32_t contactId) const;
    // The header row of group position `index`, or -1.
    int headerRow(int index) const;

    // Selects the row (a header selects its group); -1 or a row outside the list selects
    // nothing.
    void select(int row);
    // The selected group's array position, or -1 while no header is selected.
    int selectedGroup() const;
    // The selected contact, or 0.
    uint32_t selectedContact() const { return selectedContact_; }

private:
    // A group as the view knows it: its id, the row of its header and the member rows under it.
    struct Block {
        uint32_t groupId;
        int header;
        int members;
    };
    struct Place {
        int group;
        int member; // -1 for the header
    };
    Place placeOf(int row) const;
    void rebuild();
    // Whether the view knows the list's groups, in the list's order.
    bool sameGroups() const;
    // How many groups' size or expansion differ from their blocks (the groups being the same).
    int groupsToReshape() const;
    // Brings each block to its group's size and expansion by rows inserted or removed at its
    // end; returns the positions of the groups whose rows changed so.
    std::vector<int> reshape();
    // The rows of the group blocks from `first` to `last` (positions) repaint.
    void repaintGroups(int first, int last);
    // A group or contact that went is no longer selected.
    void dropGoneSelection();
    void repaintRow(int row);

    const ContactList& list_;
    std::vector<Block> blocks_;
    int rowCount_ = 0;
    mutable ContactTextCache nicks_{kCachedTexts};
    mutable ContactTextCache headers_{kCachedTexts};
    uint32_t selectedGroupId_ = 0;
    uint32_t selectedContact_ = 0;
};

} // namespace talmor
