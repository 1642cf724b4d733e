// The clients the server keeps filters for: shared by an id's connections,
// and bounded when ids keep coming.
#include "client_directory.h"
#include "alert_kinds.h"
#include "market_board.h"
#include "settings_store.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <cstdint>
#include <set>
#include <string>

namespace tolvane::test {
namespace {

using namespace tolvane::server;

constexpr std::int64_t kDay = 19877;

TEST(ClientDirectoryTest, PastTheBoundOnlyConnectedClientsKeepTheirFilters) {
    QTemporaryDir dir;
    SettingsStore store(dir.filePath("state.json"));
    ClientDirectory clients(store, 3);
    const std::string ids[] = {"0000000A", "0000000B", "0000000C", "0000000D", "0000000E"};
    for (const std::string& id : ids) {
        ASSERT_TRUE(clients.Gate(id).Admit(kRapidRise, Board::kShanghaiA, "600000", kDay));
        if (clients.gateCount() == 3) {
            // Within the bound nothing is forgotten, connected or not.
            EXPECT_FALSE(clients.NeedsTrim());
            clients.Trim({});
            EXPECT_EQ(clients.gateCount(), 3u);
        }
    }
    EXPECT_EQ(clients.gateCount(), 5u);
    ASSERT_TRUE(clients.NeedsTrim());

    clients.Trim({"0000000B", "0000000E"});
    EXPECT_EQ(clients.gateCount(), 2u);
    EXPECT_FALSE(clients.NeedsTrim());
    // The connected keep the day's counts; a forgotten one starts afresh.
    EXPECT_EQ(clients.Gate("0000000B").CountToday("600000"), 1);
    EXPECT_EQ(clients.Gate("0000000E").CountToday("600000"), 1);
    EXPECT_EQ(clients.Gate("0000000A").CountToday("600000"), 0);
}

}  // namespace
}  // namespace tolvane::test
