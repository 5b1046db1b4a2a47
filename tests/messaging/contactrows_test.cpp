// The contact pane's rows follow the list by rows inserted or removed at the end of each group's
// block rather than by a reset per change. After any run of the list's operations they must
// show what rows built afresh from the same list show, and every insertion or removal must
// agree with the row counts the view is told.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QPixmap>

#include <random>
#include <string>
#include <vector>

#include "messaging/contactlist.h"
#include "messaging/contactrowmodel.h"
#include "support/qtapp.h"

namespace talmor {
namespace {

// Every role of every row, one line per row.
std::vector<QString> Shown(const ContactRowModel& rows) {
    std::vector<QString> lines;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QModelIndex index = rows.index(row);
        lines.push_back(QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                            .arg(index.data(Qt::DisplayRole).toString())
                            .arg(index.data(ContactRowModel::HeaderRole).toBool())
                            .arg(index.data(ContactRowModel::ContactIdRole).toUInt())
                            .arg(index.data(ContactRowModel::GroupIndexRole).toInt())
                            .arg(index.data(ContactRowModel::StatusRole).toUInt())
                            .arg(index.data(ContactRowModel::SelectedRole).toBool())
                            .arg(index.data(Qt::ForegroundRole).value<QColor>().name())
                            .arg(index.data(Qt::DecorationRole).value<QPixmap>().cacheKey()));
    }
    return lines;
}

// Rows built from the list as it is now, with the same selection.
std::vector<QString> ShownAfresh(const ContactList& list, const ContactRowModel& kept) {
    ContactRowModel fresh(list);
    if (kept.selectedContact() != 0) {
        fresh.select(fresh.rowOfContact(kept.selectedContact()));
    } else if (kept.selectedGroup() >= 0) {
        fresh.select(fresh.headerRow(kept.selectedGroup()));
    }
    return Shown(fresh);
}

class ContactRowsFollowTheList : public ::testing::Test {
protected:
    void SetUp() override {
        testing::EnsureApplication();
        previousHandler = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext& context, const QString& text) {
                if (QLatin1String(context.category) == QLatin1String("qt.modeltest")) {
                    complaints().push_back(text);
                }
            });
        complaints().clear();
        list.setRedraw(
            [this](ContactList::Change change, uint32_t group) { rows.refresh(change, group); });
    }
    void TearDown() override { qInstallMessageHandler(previousHandler); }

    static std::vector<QString>& complaints() {
        static std::vector<QString> lines;
        return lines;
    }

    // A contact-list datagram: the records are stored first, as the main window does.
    void contacts(const std::vector<std::pair<uint32_t, uint32_t>>& entries) {
        std::vector<ContactEntry> datagram;
        for (const auto& [id, group] : entries) {
            ContactEntry entry;
            entry.id = id;
            entry.groupId = group;
            entry.nick = "n" + std::to_string(id);
            datagram.push_back(entry);
            store.add(ContactRecord::fromEntry(entry));
        }
        list.applyContactEntries(datagram);
    }
    void login() {
        list.applyGroupList({{1, "A"}, {2, "B"}, {3, "C"}, {4, "D"}});
        std::vector<std::pair<uint32_t, uint32_t>> entries;
        for (uint32_t id = 10; id < 50; ++id) {
            entries.push_back({id, id % 6}); // 0 files in the default group, 5 in none
        }
        contacts(entries);
    }

    ContactStore store;
    ContactList list{store};
    ContactRowModel rows{list};
    QAbstractItemModelTester tester{&rows, QAbstractItemModelTester::FailureReportingMode::Warning};
    QtMessageHandler previousHandler = nullptr;
};

TEST_F(ContactRowsFollowTheList, EveryOperationLeavesTheRowsAsIfBuiltAfresh) {
    login();
    std::mt19937 random(32);
    const auto pick = [&](uint32_t from, uint32_t to) {
        return from + static_cast<uint32_t>(random() % (to - from + 1));
    };
    uint32_t nextId = 50;
    uint32_t nextGroup = 5;
    for (int step = 0; step < 3000; ++step) {
        const uint32_t contact = pick(10, nextId);
        const uint32_t group = pick(1, nextGroup);
        const uint32_t operation = pick(0, 13);
        std::string done;
        switch (operation) {
        case 0:
        case 1:
            done = "online " + std::to_string(contact);
            list.contactOnline(contact, pick(0, 1) == 0 ? kStatusOnline : kStatusAway);
            break;
        case 2:
            done = "status " + std::to_string(contact);
            if (ContactRecord* record = store.find(contact)) {
                record->status = pick(0, 1) == 0 ? kStatusOnline : kStatusAway;
                list.contactStatus(contact, record->status);
            }
            break;
        case 3:
        case 4:
            done = "offline " + std::to_string(contact);
            list.contactOffline(contact);
            break;
        case 5:
            done = "move " + std::to_string(contact) + " to " + std::to_string(group);
            list.moveMember(group, contact);
            break;
        case 6:
            done = "toggle " + std::to_string(group);
            list.toggleExpanded(static_cast<int>(group) - 1);
            break;
        case 7:
            done = "delete " + std::to_string(contact);
            list.deleteContact(contact);
            break;
        case 8:
            done = "add " + std::to_string(nextId);
            list.addNewContact(nextId++);
            break;
        case 9:
            done = "profile " + std::to_string(contact);
            if (ContactRecord* record = store.find(contact)) {
                record->nick = "p" + std::to_string(step);
                list.profileChanged(contact);
            }
            break;
        case 10:
            done = "select";
            rows.select(static_cast<int>(pick(0, static_cast<uint32_t>(rows.rowCount()))));
            break;
        case 11:
            done = "rename " + std::to_string(group);
            list.renameGroup(group, "g" + std::to_string(step));
            break;
        case 12:
            done = "datagram";
            contacts({{nextId, group}, {nextId + 1, 0}, {contact, group}});
            nextId += 2;
            break;
        default:
            // Now and then a group comes or goes, or the operator logs out and in again.
            if (step % 5 == 0) {
                done = "new group";
                list.addGroup("new", ++nextGroup);
            } else if (step % 5 == 1 && list.groupCount() > 4) {
                done = "remove group";
                list.removeGroup(list.groupIdAt(0));
            } else if (step % 5 == 2) {
                done = "logout";
                list.allOffline();
                login();
                nextGroup = 5;
            }
            break;
        }
        ASSERT_EQ(Shown(rows), ShownAfresh(list, rows)) << "step " << step << ": " << done;
        ASSERT_TRUE(complaints().empty())
            << "step " << step << ": " << done << ": " << complaints().front().toStdString();
    }
}

TEST_F(ContactRowsFollowTheList, MembersComingAndGoingAreInsertedAndRemovedNotReset) {
    login();
    int resets = 0;
    QObject::connect(&rows, &QAbstractItemModel::modelReset, [&] { ++resets; });
    std::vector<std::pair<int, int>> inserted;
    QObject::connect(&rows, &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex&, int first, int last) {
                         inserted.push_back({first, last});
                     });
    const int headerOfB = rows.headerRow(list.indexOfGroup(2));
    const int membersOfB =
        list.groups()[static_cast<std::size_t>(list.indexOfGroup(2))].memberCount();
    contacts({{100, 2}, {101, 2}});
    EXPECT_EQ(inserted, (std::vector<std::pair<int, int>>{
                            {headerOfB + 1 + membersOfB, headerOfB + 2 + membersOfB}}));
    list.toggleExpanded(list.indexOfGroup(2));
    list.deleteContact(10);
    EXPECT_EQ(resets, 0);
    // A new group changes the groups themselves.
    list.addGroup("E", 9);
    EXPECT_EQ(resets, 1);
}

} // namespace
} // namespace talmor
